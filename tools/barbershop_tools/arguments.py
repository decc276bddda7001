# SPDX-License-Identifier: MIT
"""What the two commands share up to an accepted report: argparse that says
bad usage in one line with exit status 2 and writes --help as any output
is written (streams.py), and reading the checked report from a file or
standard input, which ends the command the same way when the report cannot
be read or is not whole and consistent.
"""

import argparse
import sys
from typing import Any, NoReturn, Optional

from .model import Report
from .printed import ReportError
from .report import read_report
from .streams import fail, say, write_output

__all__ = ["ArgumentParser", "cannot_write", "fail", "folder"]


class ArgumentParser(argparse.ArgumentParser):
    """argparse with the commands' settings: no shortened option names, the
    help text as written, and bad usage in one line (argparse's own error
    writes the whole usage and the message on lines of their own). The help
    and every message go through streams.py: a help that cannot be written
    ends the command with status 1, never a traceback."""

    def __init__(self, prog: str, usage: str, description: str, epilog: str) -> None:
        super().__init__(prog=prog, usage=usage, description=description, epilog=epilog,
                         formatter_class=argparse.RawDescriptionHelpFormatter,
                         allow_abbrev=False)

    # Any: typeshed, which mypy brings, has declared this stream as IO[str]
    # (Debian 12's) and as any object with write() (Debian 13's).
    def print_help(self, file: Any = None) -> None:
        if file is not None:
            super().print_help(file)
            return
        status = write_output(self.prog, self.format_help(), "the help")
        if status:
            self.exit(status)

    def exit(self, status: int = 0, message: Optional[str] = None) -> NoReturn:
        if message:
            say(message.rstrip("\n"))
        sys.exit(status)

    def error(self, message: str) -> NoReturn:
        self.exit(2, f"{self.prog}: {message} (usage: {self.usage})")

    def read(self, source: Optional[str]) -> Report:
        """The checked report from the file source, or standard input for
        None or "-"; exit 2 with one line if it cannot be read or is refused."""
        try:
            if source is None or source == "-":
                source = "standard input"
                if sys.stdin is None:   # started with standard input closed
                    self.exit(2, f"{self.prog}: cannot read standard input: it is closed")
                return read_report(sys.stdin.buffer)
            with open(source, "rb") as stream:
                return read_report(stream)
        except OSError as e:
            self.exit(2, f"{self.prog}: cannot read {source}: {e.strerror}")
        except ReportError as e:
            self.exit(2, f"{self.prog}: {e}")


def cannot_write(prog: str, what: str, error: OSError, output_dir: str) -> int:
    """Say that what could not be written (to the file named in the error,
    else output_dir); the exit status for it, 1."""
    target = error.filename if error.filename else output_dir
    return fail(prog, f"cannot write {what} to {target}: {error.strerror}", 1)


def folder(value: str) -> str:
    """An --output-dir value: any name but the empty one."""
    if not value:
        raise argparse.ArgumentTypeError("needs a folder name")
    return value

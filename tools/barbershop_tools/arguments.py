# SPDX-License-Identifier: MIT
"""What the two commands share up to an accepted report: argparse that says
bad usage in one line with exit status 2, and reading the checked report
from a file or standard input, which ends the command the same way when
the report cannot be read or is not whole and consistent.
"""

import argparse
import sys
from typing import NoReturn, Optional

from .model import Report
from .printed import ReportError
from .report import read_report


class ArgumentParser(argparse.ArgumentParser):
    """argparse with the commands' settings: no shortened option names, the
    help text as written, and bad usage in one line (argparse's own error
    writes the whole usage and the message on lines of their own)."""

    def __init__(self, prog: str, usage: str, description: str, epilog: str) -> None:
        super().__init__(prog=prog, usage=usage, description=description, epilog=epilog,
                         formatter_class=argparse.RawDescriptionHelpFormatter,
                         allow_abbrev=False)

    def error(self, message: str) -> NoReturn:
        self.exit(2, f"{self.prog}: {message} (usage: {self.usage})\n")

    def read(self, source: Optional[str]) -> Report:
        """The checked report from the file source, or standard input for
        None or "-"; exit 2 with one line if it cannot be read or is refused."""
        try:
            if source is None or source == "-":
                source = "standard input"
                return read_report(sys.stdin.buffer)
            with open(source, "rb") as stream:
                return read_report(stream)
        except OSError as e:
            self.exit(2, f"{self.prog}: cannot read {source}: {e.strerror}\n")
        except ReportError as e:
            self.exit(2, f"{self.prog}: {e}\n")


def folder(value: str) -> str:
    """An --output-dir value: any name but the empty one."""
    if not value:
        raise argparse.ArgumentTypeError("needs a folder name")
    return value


def fail(prog: str, message: str, status: int) -> int:
    """Write a command's one-line message to standard error; status."""
    sys.stderr.write(f"{prog}: {message}\n")
    return status

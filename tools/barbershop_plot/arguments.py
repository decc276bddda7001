"""What the two commands share up to an accepted report: argparse that says
bad usage in one line (exit 2), at most one REPORT operand, and reading the
report from a file or standard input; fail() writes a command's one-line
message to standard error.
"""

import argparse
import sys
from typing import Callable, NoReturn, Optional, Sequence

from .model import Report
from .printed import ReportError
from .report import read_report


class UsageError(Exception):
    """Bad arguments or an unreadable REPORT (exit 2); show_usage adds the usage line."""

    def __init__(self, message: str, show_usage: bool = True) -> None:
        super().__init__(message)
        self.show_usage = show_usage


class Finished(Exception):
    """The command ends here with status, its message (if any) already written."""

    def __init__(self, status: int) -> None:
        super().__init__(status)
        self.status = status


class ArgumentParser(argparse.ArgumentParser):
    """argparse with the commands' settings (no shortened option names, the
    help text as written), and bad usage raised as UsageError."""

    def __init__(self, prog: str, usage: str, description: str, epilog: str) -> None:
        super().__init__(prog=prog, usage=usage, description=description, epilog=epilog,
                         formatter_class=argparse.RawDescriptionHelpFormatter,
                         allow_abbrev=False)

    def error(self, message: str) -> NoReturn:
        raise UsageError(message)


def folder(value: str) -> str:
    if not value:
        raise argparse.ArgumentTypeError("needs a folder name")
    return value


def one_report(operands: Sequence[str]) -> Optional[str]:
    """The REPORT operand among operands (None: standard input); more than one is bad usage."""
    if len(operands) > 1:
        raise UsageError(f"more than one REPORT given ({operands[0]!r} and {operands[1]!r})")
    return operands[0] if operands else None


def load(source: Optional[str]) -> Report:
    """The checked report from the file source, or standard input for None or "-"."""
    try:
        if source is None or source == "-":
            source = "standard input"
            return read_report(sys.stdin.buffer)
        with open(source, "rb") as stream:
            return read_report(stream)
    except OSError as e:
        raise UsageError(f"cannot read {source}: {e.strerror}", show_usage=False) from None


def fail(prog: str, message: str, status: int) -> int:
    sys.stderr.write(f"{prog}: {message}\n")
    return status


def accept(parser: ArgumentParser, argv: Optional[Sequence[str]],
           source: Callable[[argparse.Namespace], Optional[str]]) -> tuple[argparse.Namespace,
                                                                          Report]:
    """The parsed arguments and the checked report read from source(arguments),
    which may raise UsageError. Finished once --help is shown (0), or after a
    one-line message for bad usage, an unreadable REPORT or a bad report (2)."""
    try:
        try:
            args = parser.parse_args(argv)
        except SystemExit as e:   # after --help
            raise Finished(int(e.code or 0)) from None
        return args, load(source(args))
    except UsageError as e:
        message = f"{e} (usage: {parser.usage})" if e.show_usage else str(e)
    except ReportError as e:
        message = str(e)
    raise Finished(fail(parser.prog, message, 2))

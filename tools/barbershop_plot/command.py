"""The command: its arguments, reading the report, and writing the pictures
atomically (all three into temporary files in the output folder, renamed
into place only once all three exist); main() gives the exit status.
"""

import argparse
import errno
import os
import sys
import tempfile
from typing import NoReturn, Optional, Sequence

from .model import REPLICATIONS, Report
from .printed import ReportError
from .report import read_report

PROG = "barbershop-plot"
FORMATS = ("svg", "png")
USAGE = f"{PROG} [--format svg|png] [--output-dir DIR] [REPORT]"
DESCRIPTION = f"""\
Draw three pictures from a barbershop report (the output of `barbershop`):
  timeline   every customer of the {REPLICATIONS} days on one minute axis
  usage      the barber's busy share and the customers waiting, over the day
  days       per day: customers, waiters, mean wait, idle share, with
             95 % intervals across the days beside the report's own

REPORT is a saved report; without it, or with `-`, the report is read from
standard input. Line ends may be LF or CR LF."""
EPILOG = """\
exit status: 0 pictures written; 1 the pictures could not be drawn (no
matplotlib) or written; 2 bad usage or a report that is not whole and
consistent (nothing written)."""


class UsageError(Exception):
    """Bad arguments or an unreadable REPORT (exit 2); show_usage adds the usage line."""

    def __init__(self, message: str, show_usage: bool = True) -> None:
        super().__init__(message)
        self.show_usage = show_usage


class ArgumentParser(argparse.ArgumentParser):
    """argparse, with bad usage raised as UsageError: main() says it in one line."""

    def error(self, message: str) -> NoReturn:
        raise UsageError(message)


def folder(value: str) -> str:
    if not value:
        raise argparse.ArgumentTypeError("needs a folder name")
    return value


def make_parser() -> ArgumentParser:
    parser = ArgumentParser(prog=PROG, usage=USAGE, description=DESCRIPTION, epilog=EPILOG,
                            formatter_class=argparse.RawDescriptionHelpFormatter,
                            allow_abbrev=False)
    parser.add_argument("--format", choices=FORMATS, default="svg",
                        help="picture format (default svg)")
    parser.add_argument("--output-dir", type=folder, default=".", metavar="DIR",
                        help="folder for timeline.FMT, usage.FMT and days.FMT "
                             "(default: the current folder; created if missing)")
    # Any number, so that a second one gets its own message.
    parser.add_argument("report", nargs="*", metavar="REPORT", help=argparse.SUPPRESS)
    return parser


def write_pictures(report: Report, fmt: str, output_dir: str) -> None:
    """Draw all three pictures into temporary files in output_dir and rename
    them into place only when all three have been written."""
    # matplotlib is loaded here, once the report has been accepted.
    from .pictures import PICTURES
    os.makedirs(output_dir, exist_ok=True)
    pictures = [(name, draw, os.path.join(output_dir, f"{name}.{fmt}"))
                for name, draw in PICTURES]
    # A folder in a picture's place would stop its rename after others had
    # been renamed already: refuse before anything is written.
    for _, _, final in pictures:
        if os.path.isdir(final):
            raise IsADirectoryError(errno.EISDIR, os.strerror(errno.EISDIR), final)
    # No date: the same report gives the same bytes.
    metadata = {"Date": None} if fmt == "svg" else {}
    mode = 0o666 & ~current_umask()
    done: list[tuple[str, str]] = []
    try:
        for name, draw, final in pictures:
            fig = draw(report)
            handle, temp = tempfile.mkstemp(prefix=f".{name}.", suffix=f".{fmt}.part",
                                            dir=output_dir)
            done.append((temp, final))
            with os.fdopen(handle, "wb") as out:
                fig.savefig(out, format=fmt, metadata=metadata, dpi=100)
        for temp, final in done:
            os.chmod(temp, mode)
            os.replace(temp, final)
        done = []
    finally:
        for temp, _ in done:
            try:
                os.unlink(temp)
            except OSError:
                pass


def current_umask() -> int:
    mask = os.umask(0)
    os.umask(mask)
    return mask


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


def fail(message: str, status: int) -> int:
    sys.stderr.write(f"{PROG}: {message}\n")
    return status


def main(argv: Optional[Sequence[str]] = None) -> int:
    parser = make_parser()
    try:
        try:
            args = parser.parse_args(argv)
        except SystemExit as e:   # after --help
            return int(e.code or 0)
        if len(args.report) > 1:
            parser.error(f"more than one REPORT given ({args.report[0]!r} and "
                         f"{args.report[1]!r})")
        report = load(args.report[0] if args.report else None)
    except UsageError as e:
        return fail(f"{e} (usage: {USAGE})" if e.show_usage else str(e), 2)
    except ReportError as e:
        return fail(str(e), 2)
    try:
        write_pictures(report, args.format, args.output_dir)
    except ModuleNotFoundError as e:
        if e.name is None or e.name.partition(".")[0] != "matplotlib":
            raise
        return fail(f"cannot draw: {sys.executable} has no matplotlib "
                    f"(on Debian: apt install python3-matplotlib)", 1)
    except OSError as e:
        target = e.filename if e.filename else args.output_dir
        return fail(f"cannot write the pictures to {target}: {e.strerror}", 1)
    return 0

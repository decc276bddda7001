"""The command: its arguments, reading the report, and writing the pictures
atomically (all three into temporary files in the output folder, renamed
into place only once all three exist); main() gives the exit status.
"""

import errno
import os
import sys
import tempfile

from .pictures import PICTURES, setup_matplotlib
from .printed import ReportError
from .report import parse_report

PROG = "barbershop-plot"
USAGE = f"usage: {PROG} [--format svg|png] [--output-dir DIR] [REPORT]"
HELP = f"""{USAGE}

Draw three pictures from a barbershop report (the output of `barbershop`):
  timeline   every customer of the 20 days on one minute axis
  usage      the barber's busy share and the customers waiting, over the day
  days       per day: customers, waiters, mean wait, idle share, with
             95 % intervals across the days beside the report's own

REPORT is a saved report; without it, or with `-`, the report is read from
standard input. Line ends may be LF or CR LF.

options:
  --format svg|png   picture format (default svg)
  --output-dir DIR   folder for timeline.FMT, usage.FMT and days.FMT
                     (default: the current folder; created if missing)
  -h, --help         show this help and exit

exit status: 0 pictures written; 1 the pictures could not be written;
2 bad usage or a report that is not whole and consistent (nothing written).
"""


class UsageError(Exception):
    """Bad arguments or an unreadable REPORT; show_usage adds the usage line."""

    def __init__(self, message, show_usage=True):
        super().__init__(message)
        self.show_usage = show_usage


def write_pictures(report, fmt, output_dir):
    """Draw all three pictures into temporary files in output_dir and rename
    them into place only when all three have been written."""
    Figure = setup_matplotlib()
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
    done = []
    try:
        for name, draw, final in pictures:
            fig = draw(Figure, report)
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


def current_umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def parse_arguments(argv):
    fmt, output_dir, report = "svg", ".", None
    args = list(argv)
    only_operands = False
    while args:
        arg = args.pop(0)
        if only_operands or arg == "-" or not arg.startswith("-"):
            if report is not None:
                raise UsageError(f"more than one REPORT given ({report!r} and {arg!r})")
            report = arg
            continue
        if arg == "--":
            only_operands = True
            continue
        if arg in ("-h", "--help"):
            return None
        name, eq, value = arg.partition("=")
        if name not in ("--format", "--output-dir"):
            raise UsageError(f"unknown option {arg!r}")
        if not eq:
            if not args:
                raise UsageError(f"option {name} needs a value")
            value = args.pop(0)
        if name == "--format":
            if value not in ("svg", "png"):
                raise UsageError(f"--format must be svg or png, not {value!r}")
            fmt = value
        else:
            if not value:
                raise UsageError("--output-dir needs a folder name")
            output_dir = value
    return fmt, output_dir, report


def read_input(report):
    if report is None or report == "-":
        return sys.stdin.buffer.read()
    try:
        with open(report, "rb") as f:
            return f.read()
    except OSError as e:
        raise UsageError(f"cannot read {report}: {e.strerror}", show_usage=False) from None


def fail(message, status):
    sys.stderr.write(f"{PROG}: {message}\n")
    return status


def main(argv):
    try:
        arguments = parse_arguments(argv)
        if arguments is None:
            sys.stdout.write(HELP)
            return 0
        fmt, output_dir, source = arguments
        data = read_input(source)
        report = parse_report(data)
    except UsageError as e:
        return fail(f"{e} ({USAGE})" if e.show_usage else str(e), 2)
    except ReportError as e:
        return fail(str(e), 2)
    try:
        write_pictures(report, fmt, output_dir)
    except OSError as e:
        target = e.filename if e.filename else output_dir
        return fail(f"cannot write the pictures to {target}: {e.strerror}", 1)
    return 0

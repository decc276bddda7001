# SPDX-License-Identifier: MIT
"""barbershop-plot: a checked report drawn as three pictures (pictures.py),
written into a folder all three or none (atomic.py). main() gives the exit
status; `python3 -m barbershop_tools.plot` runs it too.
"""

import argparse
import sys
from typing import Any, Callable, Optional, Sequence

from .arguments import ArgumentParser, fail, folder
from .atomic import Writer, write_all
from .model import REPLICATIONS, Report

PROG = "barbershop-plot"
FORMATS = ("svg", "png")
USAGE = f"{PROG} [--format svg|png] [--output-dir DIR] [REPORT]"
DESCRIPTION = f"""\
Draw three pictures from a barbershop report (the output of `barbershop`):
  timeline   every customer of the {REPLICATIONS} days on one minute axis
  usage      the barber's busy share and the customers waiting, over the day
  days       six measures of the run day by day (customers, share who
             waited, minutes queued per customer, time-average number
             waiting, idle share, most waiting at once), each with its
             mean over the days and 95 % interval, beside the program's
             interval report on a like figure where there is one,
             labelled with what it is computed from (the last day's
             figures; the queue-length one, the most who waited on any
             day)

REPORT is a saved report; without it, or with `-`, the report is read from
standard input. Lines end in LF or CR LF."""
EPILOG = """\
exit status: 0 pictures written; 1 the pictures could not be drawn (no
matplotlib) or written, or this help could not be written (quietly when
its reader has gone); 2 bad usage, or a report that cannot be read or is
not whole and consistent (nothing written)."""


def make_parser() -> ArgumentParser:
    parser = ArgumentParser(PROG, USAGE, DESCRIPTION, EPILOG)
    parser.add_argument("--format", choices=FORMATS, default="svg",
                        help="picture format (default svg)")
    parser.add_argument("--output-dir", type=folder, default=".", metavar="DIR",
                        help="folder for timeline.FMT, usage.FMT and days.FMT "
                             "(default: the current folder; created if missing), all "
                             "three or none")
    parser.add_argument("report", nargs="?", metavar="REPORT", help=argparse.SUPPRESS)
    return parser


def write_pictures(report: Report, fmt: str, output_dir: str) -> None:
    """Draw all three pictures into output_dir, all or nothing."""
    # matplotlib is loaded here, once the report has been accepted.
    from .pictures import PICTURES
    # No date: the same report gives the same bytes.
    metadata = {"Date": None} if fmt == "svg" else {}

    def writer(draw: Callable[[Report], Any]) -> Writer:
        return lambda out: draw(report).savefig(out, format=fmt, metadata=metadata, dpi=100)

    write_all(output_dir, [(f"{name}.{fmt}", writer(draw)) for name, draw in PICTURES])


def main(argv: Optional[Sequence[str]] = None) -> int:
    """The command; bad usage, --help and a refused report end it through
    SystemExit, as argparse ends a command."""
    parser = make_parser()
    args = parser.parse_args(argv)
    report = parser.read(args.report)
    try:
        write_pictures(report, args.format, args.output_dir)
    except ModuleNotFoundError as e:
        if e.name is None or e.name.partition(".")[0] != "matplotlib":
            raise
        return fail(PROG, f"cannot draw: {sys.executable} has no matplotlib "
                    f"(on Debian: apt install python3-matplotlib)", 1)
    except OSError as e:
        target = e.filename if e.filename else args.output_dir
        return fail(PROG, f"cannot write the pictures to {target}: {e.strerror}", 1)
    return 0


if __name__ == "__main__":
    sys.exit(main())

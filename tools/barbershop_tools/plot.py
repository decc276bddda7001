# SPDX-License-Identifier: MIT
"""barbershop-plot: a checked report drawn as three pictures (pictures.py),
written into a folder all three or none (atomic.py). main() gives the exit
status; `python3 -m barbershop_tools.plot` runs it too.
"""

import argparse
import functools
import sys
from typing import Any, Callable, Optional, Sequence

from .arguments import ArgumentParser, fail, folder
from .atomic import Writer, write_all
from .model import REPLICATIONS, Report
from .study import Study, StudyError, read_study

PROG = "barbershop-plot"
FORMATS = ("svg", "png")
USAGE = f"{PROG} [--format svg|png] [--output-dir DIR] [REPORT | --study STUDY_DIR]"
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
standard input. Lines end in LF or CR LF.

With --study, one picture instead, study.FMT, of the simulation study in
STUDY_DIR (performance.csv and runs.csv, as barbershop-study writes them):
for each measure and method a zip plot, each run's interval a horizontal
segment, ranked from the bottom by |estimate - truth| / half-width, in one
colour if it holds the truth and in another if it misses it, with the
truth, the nominal 95 % and the coverage with its Monte-Carlo band
(coverage -/+ 1.96 MC SE); and a panel of each method's coverage (-/+ 1.96
MC SE) and mean width. At most 3000 runs are drawn in a zip plot, spread
evenly over the ranks. Both tables are checked first, and must agree."""
EPILOG = """\
exit status: 0 pictures written; 1 the pictures could not be drawn (no
matplotlib) or written, or this help could not be written (quietly when
its reader has gone); 2 bad usage, or a report or study that cannot be read
or is not whole and consistent (nothing written)."""


def make_parser() -> ArgumentParser:
    parser = ArgumentParser(PROG, USAGE, DESCRIPTION, EPILOG)
    parser.add_argument("--format", choices=FORMATS, default="svg",
                        help="picture format (default svg)")
    parser.add_argument("--output-dir", type=folder, default=".", metavar="DIR",
                        help="folder for timeline.FMT, usage.FMT and days.FMT, or "
                             "study.FMT (default: the current folder; created if "
                             "missing), all or none")
    either = parser.add_mutually_exclusive_group()
    either.add_argument("--study", type=folder, metavar="STUDY_DIR",
                        help="draw study.FMT from STUDY_DIR/performance.csv and "
                             "STUDY_DIR/runs.csv instead of a report's three pictures")
    either.add_argument("report", nargs="?", metavar="REPORT", help=argparse.SUPPRESS)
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


def write_study_picture(study: Study, fmt: str, output_dir: str) -> None:
    """Draw the study's picture into output_dir."""
    from .study_pictures import draw_study
    metadata = {"Date": None} if fmt == "svg" else {}
    write_all(output_dir, [(f"study.{fmt}", lambda out: draw_study(study).savefig(
        out, format=fmt, metadata=metadata, dpi=100))])


def main(argv: Optional[Sequence[str]] = None) -> int:
    """The command; bad usage, --help and a refused report end it through
    SystemExit, as argparse ends a command."""
    parser = make_parser()
    args = parser.parse_args(argv)
    if args.study is not None:
        try:
            study = read_study(args.study)
        except StudyError as e:
            parser.exit(2, f"{PROG}: {e}\n")
        write = functools.partial(write_study_picture, study)
    else:
        write = functools.partial(write_pictures, parser.read(args.report))
    try:
        write(args.format, args.output_dir)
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

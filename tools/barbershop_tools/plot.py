# SPDX-License-Identifier: MIT
"""barbershop-plot: a checked report drawn as three pictures (pictures.py),
or the tables of a study or of the days program as theirs, written into a
folder all or none (atomic.py). main() gives the exit
status; `python3 -m barbershop_tools.plot` runs it too.
"""

import argparse
import functools
import math
import sys
from typing import Any, Callable, Optional, Sequence

from .arguments import ArgumentParser, cannot_write, fail, folder
from .atomic import Writer, write_all
from .days_tables import read_days_needed, read_rule
from .model import REPLICATIONS, Report
from .study import DEFAULT_ZIP_DAYS, FEWEST_DAYS, MOST_DAYS, Study, read_study
from .table_input import TableError

PROG = "barbershop-plot"
FORMATS = ("svg", "png")
# The precision the days program looks for unless told otherwise.
DEFAULT_PRECISION = 0.05
USAGE = (f"{PROG} [--format svg|png] [--output-dir DIR] [REPORT | --study STUDY_DIR "
         f"[--days D] | --days-needed DAYS_DIR [--precision P] | --rule RULE_DIR]")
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

Or, from the tables of a companion program, instead:
  --study STUDY_DIR  (barbershop-study's performance.csv and runs.csv)
             study.FMT: the zip plots of the study of D days a run (--days;
             by default the 20-day one, else the first), each run's
             interval a segment ranked by |estimate - truth| / half-width,
             with the truth, the nominal 95 % and the coverage with its 95 %
             Wilson interval; the t intervals' coverage on an axis of its
             own; each method's coverage and mean width. At most 3000 runs
             a zip plot, spread evenly over the ranks. And, when the study
             ran several numbers of days, study-by-days.FMT: per measure and
             method the coverage with its Wilson band and the mean width
             against the days (log axis).
  --days-needed DAYS_DIR  (barbershop-days' days.csv and trace.csv)
             days-needed.FMT: per measure the running mean with its 95 %
             interval over the days (log axis), the band of +/- P x |mean|
             around the rule's answer, P given by --precision (default
             0.05: the tables do not record it), and the day it chose.
  --rule RULE_DIR  (barbershop-days --runs' rule.csv and applications.csv)
             rule.FMT: per measure a histogram of the days the rule used,
             and the coverage of its intervals with 95 % Wilson intervals.
The tables' layout, names and bounds are checked; their figures are drawn
as written."""
EPILOG = """\
exit status: 0 pictures written; 1 the pictures could not be drawn (no
matplotlib) or written, or this help could not be written (quietly when
its reader has gone); 2 bad usage, or a report or tables that cannot be read
or are not what they should be (nothing written)."""


def make_parser() -> ArgumentParser:
    parser = ArgumentParser(PROG, USAGE, DESCRIPTION, EPILOG)
    parser.add_argument("--format", choices=FORMATS, default="svg",
                        help="picture format (default svg)")
    parser.add_argument("--output-dir", type=folder, default=".", metavar="DIR",
                        help="folder for the pictures (default: the current folder; "
                             "created if missing), all or none")
    either = parser.add_mutually_exclusive_group()
    either.add_argument("--study", type=folder, metavar="STUDY_DIR",
                        help="draw study.FMT (and study-by-days.FMT) from STUDY_DIR")
    either.add_argument("--days-needed", type=folder, metavar="DAYS_DIR",
                        help="draw days-needed.FMT from DAYS_DIR")
    either.add_argument("--rule", type=folder, metavar="RULE_DIR",
                        help="draw rule.FMT from RULE_DIR")
    either.add_argument("report", nargs="?", metavar="REPORT", help=argparse.SUPPRESS)
    parser.add_argument("--days", type=days_value, metavar="D",
                        help=f"with --study: the zip plots of the study of D days a run "
                             f"(default {DEFAULT_ZIP_DAYS}, or the study's first D where it "
                             f"has no {DEFAULT_ZIP_DAYS})")
    parser.add_argument("--precision", type=precision_value, metavar="P",
                        help=f"with --days-needed: the precision the rule looked for "
                             f"(default {DEFAULT_PRECISION:g})")
    return parser


def days_value(value: str) -> int:
    if not value.isdigit() or not FEWEST_DAYS <= int(value) <= MOST_DAYS:
        raise argparse.ArgumentTypeError(f"takes a whole number of days from {FEWEST_DAYS} to "
                                         f"{MOST_DAYS}, not {value!r}")
    return int(value)


def precision_value(value: str) -> float:
    try:
        number = float(value)
    except ValueError:
        number = math.nan
    if not 0 < number < 1:
        raise argparse.ArgumentTypeError(f"takes a number between 0 and 1, not {value!r}")
    return number


def write_pictures(report: Report, fmt: str, output_dir: str) -> None:
    """Draw all three pictures into output_dir, all or nothing."""
    # matplotlib is loaded here, once the report has been accepted.
    from .pictures import PICTURES
    # No date: the same report gives the same bytes.
    metadata = {"Date": None} if fmt == "svg" else {}

    def writer(draw: Callable[[Report], Any]) -> Writer:
        return lambda out: draw(report).savefig(out, format=fmt, metadata=metadata, dpi=100)

    write_all(output_dir, [(f"{name}.{fmt}", writer(draw)) for name, draw in PICTURES])


def write_figures(figures: list[tuple[str, Callable[[], Any]]], fmt: str,
                  output_dir: str) -> None:
    """Draw each (name, draw) into output_dir as name.fmt, all or none."""
    metadata = {"Date": None} if fmt == "svg" else {}

    def writer(draw: Callable[[], Any]) -> Writer:
        return lambda out: draw().savefig(out, format=fmt, metadata=metadata, dpi=100)

    write_all(output_dir, [(f"{name}.{fmt}", writer(draw)) for name, draw in figures])


def study_figures(study: Study) -> list[tuple[str, Callable[[], Any]]]:
    from .study_pictures import draw_study
    figures: list[tuple[str, Callable[[], Any]]] = [("study", lambda: draw_study(study))]
    if len(set(study.days)) > 1:
        from .study_days_picture import draw_by_days
        figures.append(("study-by-days", lambda: draw_by_days(study)))
    return figures


def chosen(parser: ArgumentParser, args: argparse.Namespace) -> Callable[[str, str], None]:
    """What the command line asks to draw, its tables read: a function of
    the format and the folder that draws it."""
    if args.days is not None and args.study is None:
        parser.error("argument --days: only with --study")
    if args.precision is not None and args.days_needed is None:
        parser.error("argument --precision: only with --days-needed")
    try:
        if args.study is not None:
            study = read_study(args.study, args.days)
            return lambda fmt, out: write_figures(study_figures(study), fmt, out)
        if args.days_needed is not None:
            needed = read_days_needed(args.days_needed)
            precision = DEFAULT_PRECISION if args.precision is None else args.precision

            def draw_needed() -> Any:
                from .days_pictures import draw_days_needed
                return draw_days_needed(needed, precision)
            return functools.partial(write_figures, [("days-needed", draw_needed)])
        if args.rule is not None:
            rule = read_rule(args.rule)

            def draw() -> Any:
                from .days_pictures import draw_rule
                return draw_rule(rule)
            return functools.partial(write_figures, [("rule", draw)])
    except TableError as e:
        parser.exit(2, f"{PROG}: {e}\n")
    return functools.partial(write_pictures, parser.read(args.report))


def main(argv: Optional[Sequence[str]] = None) -> int:
    """The command; bad usage, --help and a refused report end it through
    SystemExit, as argparse ends a command."""
    parser = make_parser()
    args = parser.parse_args(argv)
    write = chosen(parser, args)
    try:
        write(args.format, args.output_dir)
    except ModuleNotFoundError as e:
        if e.name is None or e.name.partition(".")[0] != "matplotlib":
            raise
        return fail(PROG, f"cannot draw: {sys.executable} has no matplotlib "
                    f"(on Debian: apt install python3-matplotlib)", 1)
    except OSError as e:
        return cannot_write(PROG, "the pictures", e, args.output_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main())

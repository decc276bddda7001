# SPDX-License-Identifier: MIT
"""barbershop-tables: a checked report as CSV tables (csv_tables.py), one
to standard output or all of them into a folder at once (atomic.py).
main() gives the exit status; `python3 -m barbershop_tools.tables` runs it
too.
"""

import argparse
import sys
from typing import Optional, Sequence

from .arguments import ArgumentParser, cannot_write, folder
from .atomic import Writer, write_all
from .csv_tables import TABLES, table_csv
from .model import Report
from .streams import write_output

PROG = "barbershop-tables"
NAMES = ", ".join(TABLES)
USAGE = f"{PROG} ({'|'.join(TABLES)} | --output-dir DIR) [REPORT]"
DESCRIPTION = """\
Turn a barbershop report (the output of `barbershop`) into CSV tables:
  customers   one row per customer: day, number, customer_class, the nine
              columns of its row (waited_printed: the report's waiting
              column, 1 for a customer who did not wait), and
              queued_minutes, the minutes actually queued (start - arrival)
  days        one row per day: the five figures of its summary
  intervals   one row per interval report: its name, lower and upper bound
  summary     one row per measure of the run across its 20 days: mean, sd,
              95 % interval (mean -/+ 2.093 sd / sqrt(20)), and the bounds
              of the report's own interval for it (empty where none)

Name one table to write it to standard output, or give --output-dir to
write all four, as TABLE.csv, into DIR. Printed figures are the report's
own text; computed ones have six significant digits (%g). CSV with a
header row and LF line ends, UTF-8; barbershop-tables(1) gives every
column and its unit.

REPORT is a saved report; without it, or with `-`, the report is read from
standard input. Lines end in LF or CR LF."""
EPILOG = """\
exit status: 0 tables written; 1 the tables or this help could not be
written (quietly when a reader of standard output stops early, as `| head`
does); 2 bad usage, or a report that cannot be read or is not whole and
consistent (nothing written)."""


def make_parser() -> ArgumentParser:
    parser = ArgumentParser(PROG, USAGE, DESCRIPTION, EPILOG)
    parser.add_argument("--output-dir", type=folder, metavar="DIR",
                        help="write customers.csv, days.csv, intervals.csv and summary.csv into "
                             "DIR (created if missing), all four or none")
    # TABLE and REPORT, told apart in operands(): with --output-dir there is
    # no TABLE, which argparse cannot say.
    parser.add_argument("operands", nargs="*", metavar="TABLE", help=argparse.SUPPRESS)
    return parser


def operands(parser: ArgumentParser, args: argparse.Namespace) -> tuple[Optional[str],
                                                                          Optional[str]]:
    """The TABLE (None with --output-dir) and REPORT operands."""
    rest = list(args.operands)
    table = None
    if args.output_dir is None:
        if not rest:
            parser.error(f"name a table ({NAMES}) or give --output-dir")
        table = rest.pop(0)
        if table not in TABLES:
            parser.error(f"no table called {table!r} (there are {NAMES})")
    elif rest and rest[0] in TABLES:
        parser.error(f"--output-dir writes all the tables: no TABLE with it "
                     f"(for a REPORT called {rest[0]!r}, write ./{rest[0]})")
    if len(rest) > 1:
        parser.error(f"unrecognized arguments: {' '.join(rest[1:])}")
    return table, rest[0] if rest else None


def write_tables(report: Report, output_dir: str) -> None:
    """All the tables into output_dir, all or nothing."""
    def writer(data: bytes) -> Writer:
        return lambda out: out.write(data)

    write_all(output_dir, [(f"{name}.csv", writer(table_csv(report, name))) for name in TABLES])


def main(argv: Optional[Sequence[str]] = None) -> int:
    """The command; bad usage, --help and a refused report end it through
    SystemExit, as argparse ends a command."""
    parser = make_parser()
    args = parser.parse_args(argv)
    table, source = operands(parser, args)
    report = parser.read(source)
    if table is not None:
        return write_output(PROG, table_csv(report, table), "the table")
    try:
        write_tables(report, args.output_dir)
    except OSError as e:
        return cannot_write(PROG, "the tables", e, args.output_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""The barbershop-tables command: a checked report as CSV tables (tables.py),
one to standard output or all three into a folder at once (atomic.py);
main() gives the exit status. `python3 -m barbershop_plot.tables_command`
runs it too.
"""

import argparse
import os
import sys
from typing import Optional, Sequence

from .arguments import ArgumentParser, Finished, UsageError, accept, fail, folder, one_report
from .atomic import Writer, write_all
from .model import Report
from .tables import TABLES, table_csv

PROG = "barbershop-tables"
NAMES = ", ".join(TABLES)
USAGE = f"{PROG} ({'|'.join(TABLES)} | --output-dir DIR) [REPORT]"
DESCRIPTION = """\
Turn a barbershop report (the output of `barbershop`) into CSV tables:
  customers   one row per customer: day, number, class, the nine columns
              of its row, and queue_minutes (start - arrival)
  days        one row per day: the five figures of its summary
  intervals   one row per interval report: name, lower, upper bound and
              max_queue_length (the queue-length report only)

Name one table to write it to standard output, or give --output-dir to
write all three, as TABLE.csv, into DIR. Numbers are written as the report
prints them; RFC 4180 CSV (header row, CR LF line ends), UTF-8.

REPORT is a saved report; without it, or with `-`, the report is read from
standard input. Line ends may be LF or CR LF."""
EPILOG = """\
exit status: 0 tables written; 1 the tables could not be written (quietly
when a reader of standard output stops early, as `| head` does);
2 bad usage or a report that is not whole and consistent (nothing written)."""


def make_parser() -> ArgumentParser:
    parser = ArgumentParser(PROG, USAGE, DESCRIPTION, EPILOG)
    parser.add_argument("--output-dir", type=folder, metavar="DIR",
                        help="write customers.csv, days.csv and intervals.csv into DIR "
                             "(created if missing), all three or none")
    # TABLE and REPORT, told apart in operands(): with --output-dir there is no TABLE.
    parser.add_argument("operands", nargs="*", metavar="TABLE", help=argparse.SUPPRESS)
    return parser


def operands(args: argparse.Namespace) -> Optional[str]:
    """Set args.table from the operands (None with --output-dir); the REPORT operand."""
    rest = list(args.operands)
    args.table = None
    if args.output_dir is None:
        if not rest:
            raise UsageError(f"name a table ({NAMES}) or give --output-dir")
        args.table = rest.pop(0)
        if args.table not in TABLES:
            raise UsageError(f"no table called {args.table!r} (there are {NAMES})")
    elif rest and rest[0] in TABLES:
        raise UsageError(f"--output-dir writes all three tables: no TABLE with it "
                         f"(for a REPORT called {rest[0]!r}, write ./{rest[0]})")
    return one_report(rest)


def write_standard_output(data: bytes) -> int:
    """Write data to standard output; the exit status."""
    if sys.stdout is None:   # started with standard output closed
        return fail(PROG, "cannot write the table: standard output is closed", 1)
    try:
        sys.stdout.buffer.write(data)
        sys.stdout.buffer.flush()
    except OSError as e:
        # The interpreter flushes standard output once more on its way out,
        # and the bytes still waiting would fail again with "Exception
        # ignored": standard output becomes the null device first.
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, sys.stdout.fileno())
        os.close(null)
        if isinstance(e, BrokenPipeError):
            return 1   # the reader stopped early: a filter ends quietly
        return fail(PROG, f"cannot write the table to standard output: {e.strerror}", 1)
    return 0


def write_tables(report: Report, output_dir: str) -> None:
    """All three tables into output_dir, all or nothing."""
    def writer(data: bytes) -> Writer:
        return lambda out: out.write(data)

    write_all(output_dir, [(f"{name}.csv", writer(table_csv(report, name))) for name in TABLES])


def main(argv: Optional[Sequence[str]] = None) -> int:
    try:
        args, report = accept(make_parser(), argv, operands)
    except Finished as e:
        return e.status
    if args.table is not None:
        return write_standard_output(table_csv(report, args.table))
    try:
        write_tables(report, args.output_dir)
    except OSError as e:
        target = e.filename if e.filename else args.output_dir
        return fail(PROG, f"cannot write the tables to {target}: {e.strerror}", 1)
    return 0


if __name__ == "__main__":
    sys.exit(main())

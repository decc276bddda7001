# SPDX-License-Identifier: MIT
"""A checked report as CSV tables, for a spreadsheet, R or pandas:

  customers   one row per customer of the run: its day, its number within
              the day, its class, the nine columns of its row (the waiting
              column as printed, 1 for who did not wait), and the minutes it
              actually spent in the queue
  days        one row per day: the five figures its summary printed
  intervals   one row per interval report: its name and its two bounds
  summary     one row per measure of the run across its days (summary.py):
              mean, standard deviation, 95 % interval, and the bounds of the
              program's own interval report for it

Figures the report printed are its own text, never re-rounded; figures
computed here are written with six significant digits, as %g writes them.
Column names say what a column holds and are no reserved word of Python or
R. The tables are written with the csv module: a header row, LF line ends
(what awk, cut, sort and grep expect, and pandas, R and spreadsheets read),
fields quoted only where they need it; in UTF-8.
"""

import csv
import io
from typing import Callable, Iterator, Sequence

from .model import Report
from .summary import summary

Cells = Sequence[str]

CUSTOMER_COLUMNS = ("day", "customer", "customer_class", "gap", "service", "arrival", "start",
                    "end", "waited_printed", "in_shop", "idle", "queued_minutes")
DAY_COLUMNS = ("day", "customers", "waiters", "waited_printed_total", "waited_printed_mean",
               "idle_per_customer_div_100")
INTERVAL_COLUMNS = ("report", "lower", "upper")
SUMMARY_COLUMNS = ("measure", "mean", "sd", "lower_95", "upper_95", "report_lower",
                   "report_upper")


def customer_rows(report: Report) -> Iterator[Cells]:
    for day in report.days:
        for r in day.rows:
            # The row's numbers are whole and printed plainly: str() gives their text.
            yield tuple(map(str, (day.number, r.id, r.customer_class.name, r.gap, r.service,
                                  r.arrival, r.start, r.end, r.waited_printed, r.in_shop, r.idle,
                                  r.queued)))


def day_rows(report: Report) -> Iterator[Cells]:
    for day in report.days:
        s = day.summary
        yield (str(day.number), s.customers.text, s.waiters.text, s.waited_printed_total.text,
               s.waited_printed_mean.text, s.idle.text)


def interval_rows(report: Report) -> Iterator[Cells]:
    # The queue-length report's Max_Qeue_Lentgh line is no bound: it is the
    # largest figure of the days table's waiters column, and it stays there
    # rather than fill one row of a column here.
    for r in report.intervals:
        yield r.key, r.lower.text, r.upper.text


def summary_rows(report: Report) -> Iterator[Cells]:
    for m in summary(report):
        lower, upper = m.interval
        bounds = (m.report.lower.text, m.report.upper.text) if m.report else ("", "")
        yield (m.name, *("%g" % v for v in (m.mean, m.sd, lower, upper)), *bounds)


# name: (header, rows), in the order the tables are listed and written.
TABLES: dict[str, tuple[Cells, Callable[[Report], Iterator[Cells]]]] = {
    "customers": (CUSTOMER_COLUMNS, customer_rows),
    "days": (DAY_COLUMNS, day_rows),
    "intervals": (INTERVAL_COLUMNS, interval_rows),
    "summary": (SUMMARY_COLUMNS, summary_rows),
}


def table_csv(report: Report, name: str) -> bytes:
    """The table called name, as the bytes of a CSV file."""
    header, rows = TABLES[name]
    text = io.StringIO()
    writer = csv.writer(text, lineterminator="\n")
    writer.writerow(header)
    writer.writerows(rows(report))
    return text.getvalue().encode("utf-8")

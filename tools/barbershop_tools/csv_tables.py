"""A checked report as three CSV tables, for a spreadsheet, R or pandas:

  customers   one row per customer of the run: its day, its number within
              the day, its class, the nine columns of its row, and the
              minutes it actually spent in the queue
  days        one row per day: the five figures its summary printed
  intervals   one row per interval report: its name, its two bounds and,
              for the queue-length report only, the largest queue

Every number is the report's own text, never re-rounded. The tables are
written with the csv module as RFC 4180 describes them: a header row, CR LF
line ends, fields quoted only where they need it; in UTF-8.
"""

import csv
import io
from typing import Callable, Iterator, Sequence

from .model import Report

Cells = Sequence[str]

CUSTOMER_COLUMNS = ("day", "customer", "class", "gap", "service", "arrival", "start", "end",
                    "waited", "in_shop", "idle", "queue_minutes")
DAY_COLUMNS = ("day", "customers", "waiters", "wait_total", "wait_mean", "idle_mean_div_100")
INTERVAL_COLUMNS = ("name", "lower", "upper", "max_queue_length")


def customer_rows(report: Report) -> Iterator[Cells]:
    for day in report.days:
        for r in day.rows:
            # The row's numbers are whole and printed plainly: str() gives their text.
            yield tuple(map(str, (day.number, r.id, r.customer_class.name, r.gap, r.service,
                                  r.arrival, r.start, r.end, r.waited, r.in_shop, r.idle,
                                  r.queued)))


def day_rows(report: Report) -> Iterator[Cells]:
    for day in report.days:
        s = day.summary
        yield (str(day.number), s.customers.text, s.waiters.text, s.wait_total.text,
               s.wait_mean.text, s.idle.text)


def interval_rows(report: Report) -> Iterator[Cells]:
    for r in report.intervals:
        yield (r.key, r.lower.text, r.upper.text, r.max_queue.text if r.max_queue else "")


# name: (header, rows), in the order the tables are listed and written.
TABLES: dict[str, tuple[Cells, Callable[[Report], Iterator[Cells]]]] = {
    "customers": (CUSTOMER_COLUMNS, customer_rows),
    "days": (DAY_COLUMNS, day_rows),
    "intervals": (INTERVAL_COLUMNS, interval_rows),
}


def table_csv(report: Report, name: str) -> bytes:
    """The table called name, as the bytes of a CSV file."""
    header, rows = TABLES[name]
    text = io.StringIO()
    writer = csv.writer(text, lineterminator="\r\n")
    writer.writerow(header)
    writer.writerows(rows(report))
    return text.getvalue().encode("utf-8")

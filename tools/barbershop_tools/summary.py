# SPDX-License-Identifier: MIT
"""The run's own figures across its days: six measures, each a value per
day, with the mean over the days, the sample standard deviation and the
95 % Student-t interval of the mean, beside the program's interval report
for the same measure where it prints one.

The report's interval reports are computed from one day's figures, with
the constant 10 where the number of days would be, and the waiting column
they start from counts 1 minute for a customer who did not wait; these
measures use every day and the minutes actually queued (start - arrival).
The summary table and the days picture both take their figures from here;
and so does the usage picture: the barber's day in intervals of a few
minutes, with quartiles over the days.
"""

import math
import statistics
from dataclasses import dataclass
from typing import Callable, Optional, Sequence

from .model import STUDENT_T, Day, IntervalReport, Report


def queued_total(day: Day) -> int:
    """Minutes the day's customers spent in the queue, start - arrival each."""
    return sum(r.queued for r in day.rows)


def most_waiting_at_once(day: Day) -> int:
    """The most customers waiting at the same moment, each from its arrival
    until its start of service (no longer waiting at that minute)."""
    # At one minute a start (-1) sorts before an arrival (+1): a customer
    # whose service starts as another arrives leaves the queue first.
    steps = sorted([(r.arrival, 1) for r in day.rows if r.queued > 0]
                   + [(r.start, -1) for r in day.rows if r.queued > 0])
    waiting = most = 0
    for _, step in steps:
        waiting += step
        most = max(most, waiting)
    return most


@dataclass(frozen=True)
class Definition:
    """A measure: its name in the summary table, a one-line description with
    its unit, the value of a day, and the key of the program's interval
    report about the same figure (None where the program prints none)."""

    name: str
    description: str
    unit: str
    of_day: Callable[[Day], float]
    report_key: Optional[str]


DEFINITIONS = (
    Definition("customers", "customers per day", "customers",
               lambda d: d.customers, None),
    Definition("share_waited", "share of the day's customers who waited", "share",
               lambda d: d.waiters / d.customers, None),
    Definition("queued_minutes_per_customer",
               "minutes queued per customer (start - arrival; 0 for who did not wait)",
               "minutes", lambda d: queued_total(d) / d.customers, "delay"),
    Definition("mean_number_waiting",
               "time-average number waiting (minutes queued / minutes to the last end "
               "of service)", "customers", lambda d: queued_total(d) / d.last_end, "in_queue"),
    Definition("idle_share",
               "barber's idle share (idle minutes / minutes to the last end of service)",
               "share", lambda d: d.idle_share, "idle"),
    Definition("most_waiting_at_once", "most customers waiting at once", "customers",
               most_waiting_at_once, "queue_length"),
)


@dataclass(frozen=True)
class Measure:
    """A measure's value per day, and what the summary says about them."""

    definition: Definition
    values: tuple[float, ...]
    report: Optional[IntervalReport]

    @property
    def name(self) -> str:
        return self.definition.name

    @property
    def mean(self) -> float:
        return statistics.fmean(self.values)

    @property
    def sd(self) -> float:
        """The sample standard deviation over the days."""
        return statistics.stdev(self.values)

    @property
    def half_width(self) -> float:
        """STUDENT_T x sd / sqrt(days): STUDENT_T is the t quantile for 19
        degrees of freedom, the 20 days' own."""
        return STUDENT_T * self.sd / math.sqrt(len(self.values))

    @property
    def interval(self) -> tuple[float, float]:
        return self.mean - self.half_width, self.mean + self.half_width


def summary(report: Report) -> tuple[Measure, ...]:
    """The six measures of the run, in the summary table's order."""
    return tuple(Measure(d, tuple(float(d.of_day(day)) for day in report.days),
                         report.interval(d.report_key) if d.report_key else None)
                 for d in DEFINITIONS)


USAGE_STEP = 15  # minutes: the barber's day is drawn in intervals this long


def usage_profile(days: Sequence[Day], step: int = USAGE_STEP
                  ) -> tuple[list[int], list[list[float]], list[list[float]]]:
    """Per interval of `step` minutes, from opening to the last end of service
    of any day: the busy share and the mean number of customers waiting, for
    each day. Returns (edges, busy, waiting) with busy[d][i], waiting[d][i]."""
    horizon = max(d.last_end for d in days)
    bins = -(-horizon // step)
    edges = [i * step for i in range(bins + 1)]

    def overlap(begin: int, end: int, i: int) -> int:
        return max(0, min(end, edges[i + 1]) - max(begin, edges[i]))

    busy, waiting = [], []
    for day in days:
        b = [0.0] * bins
        w = [0.0] * bins
        for row in day.rows:
            for i in range(row.start // step, min(bins, -(-row.end // step))):
                b[i] += overlap(row.start, row.end, i) / step
            for i in range(row.arrival // step, min(bins, -(-row.start // step))):
                w[i] += overlap(row.arrival, row.start, i) / step
        busy.append(b)
        waiting.append(w)
    return edges, busy, waiting


def quartiles(values: Sequence[float]) -> list[float]:
    """The three quartiles, interpolated linearly between the ordered values
    (as numpy's default percentile)."""
    return statistics.quantiles(values, n=4, method="inclusive")

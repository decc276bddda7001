# SPDX-License-Identifier: MIT
"""The run's own figures across its days: six measures, each a value per
day, with the mean over the days, the sample standard deviation and the
95 % Student-t interval of the mean, beside the program's interval report
for the same measure where it prints one.

The report's interval reports are computed from one day's figures, with
the constant 10 where the number of days would be, and the waiting column
they start from counts 1 minute for a customer who did not wait; these
measures use every day and the minutes actually queued (start - arrival).
The summary table and the days picture both take their figures from here.
"""

import math
import statistics
from dataclasses import dataclass
from typing import Callable, Optional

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

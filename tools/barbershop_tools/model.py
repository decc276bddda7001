# SPDX-License-Identifier: MIT
"""The model a barbershop report comes from, and a parsed report's parts.

One run is REPLICATIONS working days; on each, customers of two classes
alternate (odd customers short, even ones long) and keep arriving until the
clock passes DAY_MINUTES. A Report holds the days, each Day its customer
Rows and the figures its summary printed, and the four interval reports.

The constants carry the names the program gives them, so that a rule can be
looked up on both sides by one name; ranges are written as a minimum and a
number of values, as the program draws them.
"""

from dataclasses import dataclass
from typing import Optional

# --- The run -----------------------------------------------------------------

REPLICATIONS = 20          # working days simulated per run
DAY_MINUTES = 480          # customers keep arriving while the clock is at most this
STUDENT_T = 2.093          # Student t, 95 %, two-sided, 19 degrees of freedom

# Minutes waited written for a customer who did not wait at all.
NO_WAIT_MARK = 1


# --- The two classes of customer --------------------------------------------------

@dataclass(frozen=True)
class CustomerClass:
    """How long after the previous arrival a customer comes, and how long the
    haircut takes: a gap is gap_min plus one of gap_span values; a service is
    service_min plus one of service_span values plus, where extra_span is not
    0, one of extra_span values more."""

    rund: int           # the program's class marker before a customer of this class
    gap_min: int
    gap_span: int
    service_min: int
    service_span: int
    extra_span: int

    @property
    def name(self) -> str:
        return "long" if self.rund else "short"

    @property
    def gap_max(self) -> int:
        return self.gap_min + self.gap_span - 1

    @property
    def service_max(self) -> int:
        return self.service_min + self.service_span - 1 + max(self.extra_span - 1, 0)


# The 1st, 3rd, 5th, ... customer of a day: gap 25..44, service 12..23 minutes.
SHORT_CLASS = CustomerClass(0, 25, 20, 12, 12, 0)
# The 2nd, 4th, 6th, ... customer of a day: gap 40..79, service 20..34 minutes.
LONG_CLASS = CustomerClass(1, 40, 40, 20, 12, 4)

COLUMNS = ("id", "gap", "service", "arrival", "start", "end",
           "waited_printed", "in_shop", "idle")


# --- A parsed report ---------------------------------------------------------------

@dataclass(frozen=True)
class Printed:
    """A number as the report printed it: its exact text, and its value."""

    text: str
    value: float


@dataclass(frozen=True)
class Row:
    """One customer row: the nine columns, and the row's line in the report."""

    id: int
    gap: int
    service: int
    arrival: int
    start: int
    end: int
    waited_printed: int   # the waiting column as printed: 1 for who did not wait
    in_shop: int
    idle: int
    line: int = 0

    @property
    def customer_class(self) -> CustomerClass:
        return LONG_CLASS if self.id % 2 == 0 else SHORT_CLASS

    @property
    def long_class(self) -> bool:
        return self.customer_class is LONG_CLASS

    @property
    def queued(self) -> int:
        """Minutes actually spent in the queue (0 for who did not wait)."""
        return self.start - self.arrival


@dataclass(frozen=True)
class DaySummary:
    """The five figures a day's summary printed, in the report's order."""

    customers: Printed             # Sum Of Customers
    waiters: Printed               # MaxStopInQueue: the customers who waited
    waited_printed_total: Printed  # AvrageTimeStopInQueue: the waiting column's total
    waited_printed_mean: Printed   # AvrageStopInQueue: that total per customer
    idle: Printed                  # AvrageIdleTime: idle minutes per customer / 100


@dataclass(frozen=True)
class Day:
    """One day's rows, and the figures its summary printed."""

    number: int
    rows: tuple[Row, ...]
    summary: DaySummary

    @property
    def customers(self) -> int:
        return len(self.rows)

    @property
    def waiters(self) -> int:
        return sum(1 for r in self.rows if r.start > r.arrival)

    @property
    def idle_total(self) -> int:
        return sum(r.idle for r in self.rows)

    @property
    def last_end(self) -> int:
        return self.rows[-1].end

    @property
    def idle_share(self) -> float:
        """Share of the barber's day (opening to the last end of service) spent idle."""
        return self.idle_total / self.last_end


@dataclass(frozen=True)
class IntervalReport:
    """One of the four interval reports that end a report. key names it in
    the program's terms (queue_length, delay, in_queue, idle); only the
    queue-length report prints a Max_Qeue_Lentgh line (max_queue): the
    most customers who waited on one day, not the longest queue."""

    key: str
    lower: Printed
    upper: Printed
    max_queue: Optional[Printed] = None

    @property
    def bounds(self) -> tuple[float, float]:
        return self.lower.value, self.upper.value


@dataclass(frozen=True)
class Report:
    days: tuple[Day, ...]
    intervals: tuple[IntervalReport, ...]   # in the report's order

    @property
    def customers(self) -> int:
        return sum(d.customers for d in self.days)

    def interval(self, key: str) -> IntervalReport:
        """The interval report called key (see IntervalReport)."""
        for report in self.intervals:
            if report.key == key:
                return report
        raise KeyError(key)

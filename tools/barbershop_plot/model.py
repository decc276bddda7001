"""The model a barbershop report comes from, and a parsed report's parts.

One run is DAYS working days; on each, customers of two classes alternate
(odd customers short, even ones long) and keep arriving until the clock
passes CLOSING. A Report holds the days, each Day its customer Rows and the
figures its summary printed, and the four interval reports.
"""

import math

# The model the report comes from.
DAYS = 20                  # working days (replications) in a run
CLOSING = 480              # customers keep arriving while the clock is at most this
SHORT_GAP = (25, 44)       # odd customers: gap since the previous arrival, minutes
SHORT_SERVICE = (12, 23)   #   and service time
LONG_GAP = (40, 79)        # even customers
LONG_SERVICE = (20, 34)
T_19 = 2.093               # Student t, 95 %, two-sided, 19 degrees of freedom
REPORT_T = T_19            # the factor the interval reports use: the same t
REPORT_ROOT = math.sqrt(10.0)  # the interval reports divide by sqrt(10), not sqrt(20)

COLUMNS = ("id", "gap", "service", "arrival", "start", "end",
           "waited", "in_shop", "idle")


class Row:
    """One customer row: the nine columns, by name."""

    __slots__ = COLUMNS + ("line",)

    def __init__(self, values, line):
        for name, value in zip(COLUMNS, values):
            setattr(self, name, value)
        self.line = line

    @property
    def long_class(self):
        return self.id % 2 == 0


class Day:
    """One day's rows and the figures its summary printed."""

    def __init__(self, number):
        self.number = number
        self.rows = []
        self.summary = {}

    @property
    def customers(self):
        return len(self.rows)

    @property
    def waiters(self):
        return sum(1 for r in self.rows if r.start > r.arrival)

    @property
    def wait_total(self):
        """Total of the waiting column, where a customer who did not wait counts 1."""
        return sum(r.waited for r in self.rows)

    @property
    def mean_wait(self):
        """The report's own mean wait: the waiting column's mean (a non-waiter counts 1)."""
        return self.wait_total / self.customers

    @property
    def idle_total(self):
        return sum(r.idle for r in self.rows)

    @property
    def last_end(self):
        return self.rows[-1].end

    @property
    def idle_share(self):
        """Share of the barber's day (opening to the last end of service) spent idle."""
        return self.idle_total / self.last_end


class Report:
    def __init__(self, days, intervals):
        self.days = days
        # key -> (lower, upper); plus "max_queue" -> the printed integer
        self.intervals = intervals

    @property
    def customers(self):
        return sum(d.customers for d in self.days)


# SPDX-License-Identifier: MIT
"""The program's four interval reports, which end a report: what they must
print, recomputed from the days the way the program computes them, and the
check of the printed ones against that text.
"""

import math
from typing import Optional

from .model import (IDLE_DIVISOR, QUEUE_CENTRE_DIVISOR, REPLICATIONS, ROOT_ARGUMENT,
                    SPREAD_DIVISOR, STUDENT_T, Day, IntervalReport, Printed)
from .printed import (INTERVALS, LOWER_LABEL, MAX_QUEUE_LABEL, ROW_RE, UPPER_LABEL, Lines,
                      ReportError, printed_real, single)

# Every value the program stores is a float32; the arithmetic between two
# stores runs in double. single() marks each store.


def spread(value: float, centre: float) -> float:
    """(value - centre)^2 / SPREAD_DIVISOR, stored."""
    return single((value - centre) * (value - centre) / SPREAD_DIVISOR)


def bounds(centre: float, h: float) -> tuple[float, float]:
    """The stored bounds centre - h and h + centre."""
    return single(centre - h), single(h + centre)


def expected_intervals(days: tuple[Day, ...]) -> tuple[dict[str, tuple[str, str]], int]:
    """The bounds the program prints, from the run-wide largest number of
    waiters and the last day's figures: key -> (lower, upper) as text; and
    that largest number."""
    t = single(STUDENT_T)
    root = math.sqrt(ROOT_ARGUMENT)
    last = days[-1]
    most_waiters = max(d.waiters for d in days)
    # The spread term is (S / root) * t in the first two reports and
    # (t * S) / root in the other two, as the program computes them; each
    # keeps its own order, so the bounds do not move by a rounding.
    queue = float(most_waiters // QUEUE_CENTRE_DIVISOR)
    delay = single(last.waited_printed_mean)
    in_queue = single(last.waiters / last.customers)
    idle = single(last.idle_total / last.customers)
    # The last day's summary has cleared the idle total, so its spread value
    # is that of 0 around the mean; the bounds are printed as shares.
    idle_lower, idle_upper = bounds(idle, t * spread(0, idle) / root)
    computed = {
        "queue_length": bounds(queue, spread(most_waiters, queue) / root * t),
        "delay": bounds(delay, spread(last.waited_printed_total, delay) / root * t),
        "in_queue": bounds(in_queue, t * spread(last.waiters, in_queue) / root),
        "idle": (single(idle_lower / IDLE_DIVISOR), single(idle_upper / IDLE_DIVISOR)),
    }
    return {key: (printed_real(lower), printed_real(upper))
            for key, (lower, upper) in computed.items()}, most_waiters


def misplaced_row(line: str, what: str) -> Optional[str]:
    """The message for a customer row where an interval-report line should be."""
    if ROW_RE.fullmatch(line):
        return (f"a customer row where {what} should follow day {REPLICATIONS}: "
                f"a report has {REPLICATIONS} days")
    return None


def parse_intervals(lines: list[str], pos: int,
                    days: tuple[Day, ...]) -> tuple[tuple[IntervalReport, ...], int]:
    """Read and check the interval reports from lines[pos]; return them and
    the index of the line after them."""
    expected, most_waiters = expected_intervals(days)
    reports = []
    reader = Lines(lines, pos, cut_short="the interval reports are cut short",
                   misplaced=misplaced_row)
    for key, header, has_max, name in INTERVALS:
        reader.take_alone(header, f"the {name} report", f"the {name} report's header")
        max_queue = None
        if has_max:
            max_queue, line_no = reader.take_integer(MAX_QUEUE_LABEL,
                                                    "the Max_Qeue_Lentgh line")
            if max_queue.value != most_waiters:
                raise ReportError(f"{MAX_QUEUE_LABEL[:-1]} {max_queue.text} is not the largest "
                                  f"number of customers who waited on one day, {most_waiters}",
                                  line_no)
        printed: list[Printed] = []
        for label, side, text in ((LOWER_LABEL, "lower", expected[key][0]),
                                  (UPPER_LABEL, "upper", expected[key][1])):
            value, line_no = reader.take_real(label, f"the {side} bound of the {name} report")
            if value.text != text:
                raise ReportError(f"{side} bound {value.text} of the {name} report does not "
                                  f"follow from the last day and the most customers who waited "
                                  f"on one day; it should be {text}", line_no)
            printed.append(value)
        reports.append(IntervalReport(key, printed[0], printed[1], max_queue))
    return tuple(reports), reader.pos

"""The program's four interval reports, which end a report: what they must
say, recomputed from the days the way the program computes them, and the
check of the printed ones against that.
"""

from .model import DAYS, REPORT_ROOT, REPORT_T
from .printed import (INTERVALS, LOWER_LABEL, MAX_QUEUE_LABEL, ROW_RE, UPPER_LABEL, Lines,
                      ReportError, printed_agrees)


def around(centre, h, unit=1.0):
    """An interval report's (lower, upper, scale) for centre ± h, in units of
    `unit` (the idle share is printed / 100; dividing by 1.0 changes nothing)."""
    return (centre - h) / unit, (centre + h) / unit, (abs(centre) + h) / unit


def expected_intervals(days):
    """The four intervals the program computes, from the run-wide largest
    number of waiters and the last day's figures: key -> (lower, upper, scale)."""
    last = days[-1]
    n = last.customers
    longest = max(d.waiters for d in days)
    queue = float(longest // 10)
    delay = last.mean_wait
    in_queue = last.waiters / n
    idle = last.idle_total / n
    # The half-widths are not all computed in the same order (t last or
    # first); each keeps its own, so the results do not move by a rounding.
    result = {
        "queue_length": around(queue, (longest - queue) ** 2 / 19.0 / REPORT_ROOT * REPORT_T),
        "delay": around(delay, (last.wait_total - delay) ** 2 / 19.0 / REPORT_ROOT * REPORT_T),
        "in_queue": around(in_queue,
                           REPORT_T * ((last.waiters - in_queue) ** 2 / 19.0) / REPORT_ROOT),
        "idle": around(idle, REPORT_T * (idle * idle / 19.0) / REPORT_ROOT, 100.0),
    }
    return result, longest


def misplaced_row(line, what):
    """The message for a customer row where an interval-report line should be."""
    if ROW_RE.fullmatch(line):
        return f"a customer row where {what} should follow day {DAYS}: a report has {DAYS} days"
    return None


def parse_intervals(lines, pos, days):
    """Read and check the interval reports from lines[pos]; return
    (key -> bounds, plus "max_queue"; the index of the line after them)."""
    expected, longest = expected_intervals(days)
    intervals = {}
    reader = Lines(lines, pos, cut_short="the interval reports are cut short",
                   misplaced=misplaced_row)
    for key, header, has_max, name in INTERVALS:
        reader.take_alone(header, f"the {name} report", f"the {name} report's header")
        if has_max:
            value, line_no = reader.take_integer(MAX_QUEUE_LABEL, "the largest queue length")
            if int(value) != longest:
                raise ReportError(f"{MAX_QUEUE_LABEL[:-1]} {value} is not the largest number of "
                                  f"customers who waited on one day, {longest}", line_no)
            intervals["max_queue"] = int(value)
        bounds = []
        for label, side, exact in ((LOWER_LABEL, "lower", expected[key][0]),
                                   (UPPER_LABEL, "upper", expected[key][1])):
            value, line_no = reader.take_real(label, f"the {side} bound of the {name} report")
            if not printed_agrees(value, exact, expected[key][2]):
                raise ReportError(f"{side} bound {value} of the {name} report does not follow "
                                  f"from the last day and the largest queue; it should be "
                                  f"{exact:.6g}", line_no)
            bounds.append(float(value))
        intervals[key] = tuple(bounds)
    return intervals, reader.pos

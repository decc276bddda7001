"""The program's four interval reports, which end a report: what they must
say, recomputed from the days the way the program computes them, and the
check of the printed ones against that.
"""

from .model import DAYS, REPORT_ROOT, REPORT_T
from .printed import INTEGER_RE, INTERVALS, REAL_RE, ROW_RE, ReportError, describe, printed_agrees


def expected_intervals(days):
    """The four intervals the program computes, from the run-wide largest
    number of waiters and the last day's figures: key -> (lower, upper, scale)."""
    last = days[-1]
    n = last.customers
    longest = max(d.waiters for d in days)

    centre = float(longest // 10)
    h = (longest - centre) ** 2 / 19.0 / REPORT_ROOT * REPORT_T
    result = {"queue_length": (centre - h, centre + h, abs(centre) + h)}

    centre = last.wait_total / n
    h = (last.wait_total - centre) ** 2 / 19.0 / REPORT_ROOT * REPORT_T
    result["delay"] = (centre - h, centre + h, abs(centre) + h)

    centre = last.waiters / n
    h = REPORT_T * ((last.waiters - centre) ** 2 / 19.0) / REPORT_ROOT
    result["in_queue"] = (centre - h, centre + h, abs(centre) + h)

    centre = last.idle_total / n
    h = REPORT_T * (centre * centre / 19.0) / REPORT_ROOT
    result["idle"] = ((centre - h) / 100.0, (centre + h) / 100.0, (abs(centre) + h) / 100.0)
    return result, longest


def parse_intervals(lines, pos, days):
    count = len(lines)
    expected, longest = expected_intervals(days)
    intervals = {}

    def take(label, what):
        nonlocal pos
        if pos >= count:
            raise ReportError(f"the report ends before {what}: the interval reports are "
                              f"cut short")
        line = lines[pos]
        pos += 1
        if not line.startswith(label):
            if ROW_RE.fullmatch(line):
                raise ReportError(f"a customer row where {what} should follow day {DAYS}: "
                                  f"a report has {DAYS} days", pos)
            raise ReportError(f"expected {what} ('{label}...'), found {describe(line)}", pos)
        return line[len(label):], pos

    for key, header, has_max, name in INTERVALS:
        value, line_no = take(header, f"the {name} report")
        if value:
            raise ReportError(f"the {name} report's header is followed by {describe(value)}",
                              line_no)
        if has_max:
            value, line_no = take("Max_Qeue_Lentgh:", "the largest queue length")
            if not INTEGER_RE.fullmatch(value):
                raise ReportError(f"'Max_Qeue_Lentgh:' is followed by {describe(value)}, "
                                  f"not a whole number", line_no)
            if int(value) != longest:
                raise ReportError(f"Max_Qeue_Lentgh {value} is not the largest number of "
                                  f"customers who waited on one day, {longest}", line_no)
            intervals["max_queue"] = int(value)
        bounds = []
        for label, side, exact in (("Final_Result1:", "lower", expected[key][0]),
                                   ("Final_Result2:", "upper", expected[key][1])):
            value, line_no = take(label, f"the {side} bound of the {name} report")
            if not REAL_RE.fullmatch(value):
                raise ReportError(f"'{label}' is followed by {describe(value)}, not a number",
                                  line_no)
            if not printed_agrees(value, exact, expected[key][2]):
                raise ReportError(f"{side} bound {value} of the {name} report does not follow "
                                  f"from the last day and the largest queue; it should be "
                                  f"{exact:.6g}", line_no)
            bounds.append(float(value))
        intervals[key] = tuple(bounds)
    return intervals


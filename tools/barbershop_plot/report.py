"""The strict parser: a whole report, as bytes, to a Report.

Every customer row must follow from its predecessor the way the simulation
builds it and every day summary must agree with its rows; the interval
reports that end the report are checked by intervals.py. The first thing
that does not fit raises ReportError with its line number.
"""

from .intervals import parse_intervals
from .model import (CLOSING, DAYS, LONG_GAP, LONG_SERVICE, SHORT_GAP, SHORT_SERVICE, Day, Report,
                    Row)
from .printed import (BAD_BYTE_RE, DASHED, ROW_RE, SUMMARY_LABELS, Lines, ReportError, describe,
                      printed_agrees)


def decode(data):
    """Bytes to a list of lines without their line ends (LF or CR LF)."""
    if not data:
        raise ReportError("the report is empty")
    bad = BAD_BYTE_RE.search(data)
    if bad:
        line = data.count(b"\n", 0, bad.start()) + 1
        raise ReportError(f"binary data (byte 0x{data[bad.start()]:02x}), not a report", line)
    text = data.decode("ascii")
    lines = text.split("\n")
    if lines[-1] != "":
        raise ReportError("the last line has no line feed: the report is cut short",
                          len(lines))
    lines.pop()
    return [line[:-1] if line.endswith("\r") else line for line in lines]


def check_row(row, previous, day):
    """Check one row against its predecessor (None for a day's first customer)."""
    where = f"customer {row.id} of day {day}"
    expected_id = previous.id + 1 if previous else 1
    if row.id != expected_id:
        raise ReportError(f"customer number {row.id} where {expected_id} comes next in day {day}",
                          row.line)
    gap_range, service_range = (LONG_GAP, LONG_SERVICE) if row.long_class else (SHORT_GAP, SHORT_SERVICE)
    kind = "long" if row.long_class else "short"
    if not gap_range[0] <= row.gap <= gap_range[1]:
        raise ReportError(f"gap {row.gap} of {where} is outside the {kind} class's "
                          f"{gap_range[0]} to {gap_range[1]} minutes", row.line)
    if not service_range[0] <= row.service <= service_range[1]:
        raise ReportError(f"service {row.service} of {where} is outside the {kind} class's "
                          f"{service_range[0]} to {service_range[1]} minutes", row.line)
    prev_arrival = previous.arrival if previous else 0
    prev_end = previous.end if previous else 0
    if row.arrival != prev_arrival + row.gap:
        raise ReportError(f"arrival {row.arrival} is not previous arrival {prev_arrival} + gap {row.gap}",
                          row.line)
    if row.start != max(row.arrival, prev_end):
        raise ReportError(f"start of service {row.start} is not the later of arrival {row.arrival} "
                          f"and previous end of service {prev_end}", row.line)
    if row.end != row.start + row.service:
        raise ReportError(f"end of service {row.end} is not start {row.start} + service {row.service}",
                          row.line)
    waited = row.start - row.arrival if row.start > row.arrival else 1
    if row.waited != waited:
        if row.start > row.arrival:
            detail = f"start {row.start} - arrival {row.arrival} = {waited}"
        else:
            detail = f"{waited}, since the customer did not wait"
        raise ReportError(f"minutes waited {row.waited} should be {detail}", row.line)
    if row.in_shop != row.end - row.arrival:
        raise ReportError(f"time in the shop {row.in_shop} is not end {row.end} - arrival {row.arrival}",
                          row.line)
    if row.idle != row.start - prev_end:
        raise ReportError(f"idle time {row.idle} is not start {row.start} - previous end of service "
                          f"{prev_end}", row.line)


def parse_report(data):
    """Parse and check a whole report given as bytes; return a Report."""
    lines = decode(data)
    count = len(lines)
    reader = Lines(lines)

    days = []
    for number in range(1, DAYS + 1):
        day = Day(number)
        pos = reader.pos
        while pos < count and ROW_RE.fullmatch(lines[pos]):
            row = Row([int(v) for v in lines[pos].split()], pos + 1)
            previous = day.rows[-1] if day.rows else None
            if previous is not None and previous.arrival > CLOSING:
                raise ReportError(f"customer {row.id} of day {number} after the clock passed "
                                  f"{CLOSING} (arrival {previous.arrival}): the day is over",
                                  row.line)
            check_row(row, previous, number)
            day.rows.append(row)
            pos += 1
        reader.pos = pos
        if not day.rows:
            if pos >= count:
                raise ReportError(f"the report ends after day {number - 1}: it is cut short "
                                  f"(a report has {DAYS} days)")
            raise ReportError(f"expected customer row 1 of day {number}, found "
                              f"{describe(lines[pos])}: not a customer row, summary line "
                              f"or interval-report line", pos + 1)
        if pos < count and day.rows[-1].arrival <= CLOSING and lines[pos].startswith(SUMMARY_LABELS[0]):
            raise ReportError(f"day {number} ends at arrival {day.rows[-1].arrival}, but customers "
                              f"keep arriving until the clock passes {CLOSING}", pos + 1)

        what = f"the summary of day {number}"
        value, line_no = reader.take_integer(SUMMARY_LABELS[0], f"a customer row or {what}")
        if int(value) != day.customers:
            raise ReportError(f"the summary of day {number} counts {value} customers, "
                              f"but the day has {day.customers} rows", line_no)
        day.summary["customers"] = int(value)

        value, line_no = reader.take_real(SUMMARY_LABELS[1], what)
        if float(value) != day.waiters:
            raise ReportError(f"the summary of day {number} counts {value} customers who waited, "
                              f"but {day.waiters} rows show a wait", line_no)
        day.summary["waiters"] = float(value)

        value, line_no = reader.take_real(SUMMARY_LABELS[2], what)
        if float(value) != day.wait_total:
            raise ReportError(f"the summary of day {number} gives {value} as the total of the "
                              f"waiting column, but the rows add up to {day.wait_total}", line_no)
        day.summary["wait_total"] = float(value)

        value, line_no = reader.take_real(SUMMARY_LABELS[3], what)
        if not printed_agrees(value, day.mean_wait):
            raise ReportError(f"the summary of day {number} gives {value} as the waiting total "
                              f"per customer, but {day.wait_total} / {day.customers} is "
                              f"{day.mean_wait:.6g}", line_no)
        day.summary["wait_mean"] = float(value)

        value, line_no = reader.take_real(SUMMARY_LABELS[4], what)
        idle_value = day.idle_total / day.customers / 100.0
        if not printed_agrees(value, idle_value):
            raise ReportError(f"the summary of day {number} gives {value} as the idle time per "
                              f"customer / 100, but {day.idle_total} / {day.customers} / 100 is "
                              f"{idle_value:.6g}", line_no)
        day.summary["idle"] = float(value)

        reader.take_alone(DASHED, f"the dashed line closing {what}")
        days.append(day)

    intervals, pos = parse_intervals(lines, reader.pos, days)
    if pos < count:
        raise ReportError(f"{describe(lines[pos])} after the interval reports: "
                          f"a report ends with them", pos + 1)
    return Report(days, intervals)

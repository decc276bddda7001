# SPDX-License-Identifier: MIT
"""The strict parser: a whole report, as bytes, to a Report.

What a reader can check, it does: the layout and the labels, each number's
form, the classes' bounds on gaps and services, the size of a report (20
days, each a customer table and its summary, then 4 interval reports),
each customer row on its own (its number, its class's bounds, end = start
+ service, minutes waited and time in the shop from its own columns), and
each summary's count of customers against the day's rows. How one row
follows another (arrivals, starts, idle time, the day's end) and the
figures of the summaries and interval reports are the program's
arithmetic, read as printed. The first thing that does not fit raises
ReportError with its line number.

read_report is the entry for commands: it reads a report from a binary
stream and returns the checked Report.
"""

from typing import BinaryIO, Optional

from .longest import LONGEST_REPORT, LONGEST_ROW
from .model import (COLUMNS, NO_WAIT_MARK, REPLICATIONS, Day, DaySummary,
                    IntervalReport, Report, Row)
from .printed import (BAD_BYTE_RE, DASHED, INTEGER_RE, INTERVALS, LOWER_LABEL,
                      MAX_QUEUE_LABEL, ROW_RE, ROW_SHAPE_RE, STRAY_CR_RE, SUMMARY_LABELS,
                      UPPER_LABEL, Lines, ReportError, not_an_integer)
from .table_input import describe

# The customer row's columns (model.COLUMNS) as messages name them.
COLUMN_NAMES = ("customer number", "gap", "service", "arrival", "start of service",
                "end of service", "minutes waited", "time in the shop", "idle time")


def read_report(stream: BinaryIO) -> Report:
    """Read a whole report from a binary stream, check it, and return it;
    ReportError (with the line where it applies) if it is not a whole,
    consistent report. OSError from the stream passes through.

    Reading is bounded: a first line that is not a customer row is refused
    without reading on, and no more than LONGEST_REPORT bytes are read."""
    first = stream.readline(LONGEST_ROW + 1)
    if not ROW_RE.fullmatch(first.rstrip(b"\r\n").decode("latin-1")):
        # The parser says what is wrong with that line (a line longer than
        # any row is shown as a line of its own).
        if len(first) > LONGEST_ROW:
            first = first[:LONGEST_ROW] + b"\n"
        return parse_report(first)
    data = first + read_at_most(stream, LONGEST_REPORT + 1 - len(first))
    if len(data) > LONGEST_REPORT:
        raise ReportError(f"the input is longer than a report can be "
                          f"({LONGEST_REPORT} bytes at most)")
    return parse_report(data)


def read_at_most(stream: BinaryIO, size: int) -> bytes:
    """Up to size bytes; fewer only at the end of the stream (an unbuffered
    stream may hand out fewer per read, as a pipe gives them)."""
    parts = []
    while size > 0:
        part = stream.read(size)
        if not part:
            break
        parts.append(part)
        size -= len(part)
    return b"".join(parts)


def decode(data: bytes) -> tuple[list[str], bool]:
    """Bytes to a list of lines without their line ends (LF or CR LF), and
    whether the last line ends in one."""
    if not data:
        raise ReportError("the report is empty")
    bad = BAD_BYTE_RE.search(data)
    if bad:
        line = data.count(b"\n", 0, bad.start()) + 1
        raise ReportError(f"binary data (byte 0x{data[bad.start()]:02x}), not a report", line)
    # A line ends in LF or CR LF: any other CR (CR CR LF, a CR alone, a CR
    # inside a line) is refused here, by name, rather than found later as
    # a line that does not read.
    stray = STRAY_CR_RE.search(data)
    if stray:
        line = data.count(b"\n", 0, stray.start()) + 1
        raise ReportError("a carriage return (CR) not followed by a line feed: a report's "
                          "lines end in LF or CR LF", line)
    lines = data.decode("ascii").split("\n")
    ended = lines[-1] == ""
    if ended:
        lines.pop()
    return [line[:-1] if line.endswith("\r") else line for line in lines], ended


def check_row(row: Row, place: int, day: int) -> None:
    """Check one row on its own: its number is its place in the day, its gap
    and service are within its class's bounds, and its figures of service
    follow from one another (end = start + service, and the like)."""
    where = f"customer {row.id} of day {day}"
    if row.id != place:
        raise ReportError(f"customer number {row.id} where {place} comes next in day {day}",
                          row.line)
    kind = row.customer_class
    if not kind.gap_min <= row.gap <= kind.gap_max:
        raise ReportError(f"gap {row.gap} of {where} is outside the {kind.name} class's "
                          f"{kind.gap_min} to {kind.gap_max} minutes", row.line)
    if not kind.service_min <= row.service <= kind.service_max:
        raise ReportError(f"service {row.service} of {where} is outside the {kind.name} class's "
                          f"{kind.service_min} to {kind.service_max} minutes", row.line)
    if row.start < row.arrival:
        raise ReportError(f"start of service {row.start} is before arrival {row.arrival}",
                          row.line)
    if row.end != row.start + row.service:
        raise ReportError(f"end of service {row.end} is not start {row.start} + service {row.service}",
                          row.line)
    waited = row.start - row.arrival if row.start > row.arrival else NO_WAIT_MARK
    if row.waited_printed != waited:
        if row.start > row.arrival:
            detail = f"start {row.start} - arrival {row.arrival} = {waited}"
        else:
            detail = f"{waited}, since the customer did not wait"
        raise ReportError(f"minutes waited {row.waited_printed} should be {detail}", row.line)
    if row.in_shop != row.end - row.arrival:
        raise ReportError(f"time in the shop {row.in_shop} is not end {row.end} - arrival {row.arrival}",
                          row.line)


def read_rows(lines: list[str], pos: int, number: int) -> list[Row]:
    """The customer rows of day `number` from lines[pos], each checked."""
    rows: list[Row] = []
    while pos < len(lines) and ROW_RE.fullmatch(lines[pos]):
        row = Row(**dict(zip(COLUMNS, map(int, lines[pos].split()))), line=pos + 1)
        check_row(row, len(rows) + 1, number)
        rows.append(row)
        pos += 1
    if pos < len(lines) and ROW_SHAPE_RE.fullmatch(lines[pos]):
        # Laid out as a customer row, with a number the program never writes.
        name, cell = next((name, cell) for name, cell in zip(COLUMN_NAMES, lines[pos].split())
                          if not INTEGER_RE.fullmatch(cell))
        raise ReportError(f"{name} {describe(cell)} in a customer row of day {number} is "
                          f"{not_an_integer(cell)}", pos + 1)
    return rows


def read_summary(reader: Lines, number: int, rows: int) -> DaySummary:
    """Read the summary of day `number` (its lines and the dashed line after
    them): its count of customers must be the day's rows; its other figures
    are the program's, read as printed."""
    what = f"the summary of day {number}"
    customers, line_no = reader.take_integer(SUMMARY_LABELS[0], f"a customer row or {what}")
    if customers.value != rows:
        raise ReportError(f"the summary of day {number} counts {customers.text} customers, "
                          f"but the day has {rows} rows", line_no)
    figures = [reader.take_real(label, what)[0] for label in SUMMARY_LABELS[1:]]
    reader.take_alone(DASHED, f"the dashed line closing {what}")
    return DaySummary(customers, *figures)


def parse_report(data: bytes) -> Report:
    """Parse and check a whole report given as bytes; return a Report."""
    lines, ended = decode(data)
    cut_short = ReportError("the last line has no line feed: the report is cut short",
                            len(lines))
    try:
        report, end = parse_lines(lines)
    except ReportError as e:
        # A last line without its line feed is where the report was cut
        # short, unless something before that line is wrong already.
        if not ended and (e.line is None or e.line >= len(lines)):
            raise cut_short from e
        raise
    # Nothing may follow the interval reports, with a line feed or without.
    if end < len(lines):
        raise ReportError(f"{describe(lines[end])} after the interval reports: "
                          f"a report ends with them", end + 1)
    if not ended:
        raise cut_short
    return report


def parse_lines(lines: list[str]) -> tuple[Report, int]:
    """Parse and check a report's lines up to the end of its interval
    reports; return the Report and the index of the line after it."""
    count = len(lines)
    reader = Lines(lines)

    days = []
    for number in range(1, REPLICATIONS + 1):
        pos = reader.pos
        rows = read_rows(lines, pos, number)
        pos += len(rows)
        reader.pos = pos
        if not rows:
            if pos >= count:
                raise ReportError(f"the report ends after day {number - 1}: it is cut short "
                                  f"(a report has {REPLICATIONS} days)", count)
            raise ReportError(f"expected customer row 1 of day {number}, found "
                              f"{describe(lines[pos])}: not a customer row, summary line "
                              f"or interval-report line", pos + 1)
        days.append(Day(number, tuple(rows), read_summary(reader, number, len(rows))))

    # The interval reports follow, read by the same reader.
    reader.cut_short = "the interval reports are cut short"
    reader.misplaced = misplaced_row
    return Report(tuple(days), read_intervals(reader)), reader.pos


def misplaced_row(line: str, what: str) -> Optional[str]:
    """The message for a customer row where an interval-report line should be."""
    if ROW_RE.fullmatch(line):
        return (f"a customer row where {what} should follow day {REPLICATIONS}: "
                f"a report has {REPLICATIONS} days")
    return None


def read_intervals(reader: Lines) -> tuple[IntervalReport, ...]:
    """The four interval reports, each its header and its lines, their
    figures read as printed; reader ends at the line after them."""
    reports = []
    for key, header, has_max, name in INTERVALS:
        reader.take_alone(header, f"the {name} report", f"the {name} report's header")
        max_queue = (reader.take_integer(MAX_QUEUE_LABEL, "the Max_Qeue_Lentgh line")[0]
                     if has_max else None)
        lower, _ = reader.take_real(LOWER_LABEL, f"the lower bound of the {name} report")
        upper, _ = reader.take_real(UPPER_LABEL, f"the upper bound of the {name} report")
        reports.append(IntervalReport(key, lower, upper, max_queue))
    return tuple(reports)

# SPDX-License-Identifier: MIT
"""The tables barbershop-days writes into its --output-dir, read here for
the pictures (days_pictures.py).

The days each measure needs (without --runs):
  days.csv    one row per measure (MEASURES order): the day the rule
              chose, and the mean, interval and relative half-width of the
              first that many days; the five cells empty where the measure
              found no answer
  trace.csv   the confidence-interval method's table: from day 3 on, one
              row per day and measure, up to the measure's answer and its
              look-ahead: the running mean, sd, interval and relative
              half-width (inf where the mean is 0)
The rule judged (with --runs):
  rule.csv          one row per measure: the applications, the days used,
                    the coverage with its Monte-Carlo SE and Wilson interval,
                    the share within the precision, and the truth
  applications.csv  one row per application and measure: its start state,
                    days, mean and interval (empty where it found none)

As for a study, a reader checks the layout, the names, the types and the
bounds, and reads the figures as written. Memory stays bounded whatever
the days: a trace keeps every day up to THIN_FROM and then only days at
least 1/THIN_STEP apart in relative terms (enough for a log axis), and the
applications' days are counted into at most HISTOGRAM_BINS bins per
measure, over a second reading of the table once the first has found the
fewest days each measure used.
"""

import math
from dataclasses import dataclass
from typing import BinaryIO, Iterator, Optional

from .study import MEASURES
from .table_input import (Opener, TableError, describe, fields, header, in_folder, lines_of,
                          not_negative, ordered, real, share, whole)

DAYS = "days.csv"
TRACE = "trace.csv"
RULE = "rule.csv"
APPLICATIONS = "applications.csv"

DAYS_COLUMNS = ("measure", "days", "mean", "lower", "upper", "relative_half_width")
TRACE_COLUMNS = ("day", "measure", "mean", "sd", "lower", "upper", "relative_half_width")
RULE_COLUMNS = ("measure", "applications", "not_reached", "days_mean", "days_median",
                "days_p90", "days_max", "coverage", "coverage_mcse", "coverage_lower",
                "coverage_upper", "within", "within_mcse", "truth", "truth_mcse")
APPLICATIONS_COLUMNS = ("application", "start_state", "measure", "days", "mean", "lower",
                        "upper")

# The rule looks at day 3 first: a day's sd needs two days and its t
# quantile one degree of freedom more.
FIRST_DAY = 3
THIN_FROM = 1000
THIN_STEP = 1000
HISTOGRAM_BINS = 30


@dataclass(frozen=True)
class Answer:
    """A row of days.csv; days is None where the measure has no answer."""

    measure: str
    days: Optional[int]
    mean: float
    lower: float
    upper: float
    relative_half_width: float


@dataclass
class Trace:
    """One measure's rows of trace.csv (thinned as the module says), as
    columns; last is the last day the table holds for it."""

    day: list[int]
    mean: list[float]
    lower: list[float]
    upper: list[float]
    last: int = 0


@dataclass(frozen=True)
class DaysNeeded:
    answers: tuple[Answer, ...]   # in MEASURES order
    traces: tuple[Trace, ...]     # the same order


def measure_in_turn(cell: str, index: int, path: str, number: int) -> None:
    if cell != MEASURES[index]:
        raise TableError(path, f"measure {describe(cell)} where {MEASURES[index]} comes next "
                               f"(one row per measure: {', '.join(MEASURES)})", number)


def known_measure(cell: str, path: str, number: int) -> int:
    if cell not in MEASURES:
        raise TableError(path, f"no measure {describe(cell)} (the measures: "
                               f"{', '.join(MEASURES)})", number)
    return MEASURES.index(cell)


def interval(cells: list[str], columns: tuple[str, ...], path: str,
             number: int) -> tuple[float, float, float]:
    """mean, lower and upper, with lower <= mean <= upper."""
    mean, lower, upper = (real(c, n, path, number) for c, n in zip(cells, columns))
    ordered(lower, mean, ("lower", "mean"), path, number)
    ordered(mean, upper, ("mean", "upper"), path, number)
    return mean, lower, upper


def measure_rows(stream: BinaryIO, path: str,
                 columns: tuple[str, ...]) -> Iterator[tuple[int, list[str]]]:
    """A table of one row per measure, in MEASURES order, after its header:
    each row's line number and cells, its measure the one in turn."""
    lines = lines_of(stream, path)
    header(lines, path, columns)
    rows = 0
    number = 1
    for number, text in lines:
        if rows == len(MEASURES):
            raise TableError(path, f"{describe(text)} after the {len(MEASURES)} rows of the "
                                   f"table (one per measure)", number)
        cells = fields(text, path, number, columns)
        measure_in_turn(cells[0], rows, path, number)
        rows += 1
        yield number, cells
    if rows < len(MEASURES):
        raise TableError(path, f"the table ends before the row of {MEASURES[rows]}: it has one "
                               f"row per measure", number + 1)


# --- days.csv and trace.csv ----------------------------------------------------

def read_answers(stream: BinaryIO, path: str) -> tuple[Answer, ...]:
    answers: list[Answer] = []
    for number, cells in measure_rows(stream, path, DAYS_COLUMNS):
        measure = cells[0]
        if cells[1:] == [""] * 5:
            answers.append(Answer(measure, None, math.nan, math.nan, math.nan, math.nan))
            continue
        days = whole(cells[1], "days", path, number)
        if days < FIRST_DAY:
            raise TableError(path, f"days {days}: the rule answers on day {FIRST_DAY} at the "
                                   f"earliest", number)
        mean, lower, upper = interval(cells[2:5], DAYS_COLUMNS[2:5], path, number)
        answers.append(Answer(measure, days, mean, lower, upper,
                              not_negative(cells[5], "relative_half_width", path, number)))
    return tuple(answers)


def read_trace(stream: BinaryIO, path: str, answers: tuple[Answer, ...]) -> tuple[Trace, ...]:
    """trace.csv: each measure's days in turn from day 3, in whatever
    order the measures' rows interleave (the day of a measure's answer is
    kept however the trace is thinned)."""
    lines = lines_of(stream, path)
    header(lines, path, TRACE_COLUMNS)
    traces = tuple(Trace([], [], [], []) for _ in MEASURES)
    number = 1
    for number, text in lines:
        cells = fields(text, path, number, TRACE_COLUMNS)
        day = whole(cells[0], "day", path, number)
        index = known_measure(cells[1], path, number)
        trace = traces[index]
        expected = trace.last + 1 if trace.last else FIRST_DAY
        if day != expected:
            raise TableError(path, f"day {day} of {cells[1]} where its day {expected} comes "
                                   f"next (each measure's days in turn, from day {FIRST_DAY})",
                             number)
        mean, lower, upper = interval([cells[2], cells[4], cells[5]],
                                      ("mean", "lower", "upper"), path, number)
        not_negative(cells[3], "sd", path, number)
        width = real(cells[6], "relative_half_width", path, number, infinite=True)
        if width < 0:
            raise TableError(path, f"relative_half_width {width:g} is negative", number)
        trace.last = day
        if (day <= THIN_FROM or day == answers[index].days
                or day * THIN_STEP >= trace.day[-1] * (THIN_STEP + 1)):
            trace.day.append(day)
            trace.mean.append(mean)
            trace.lower.append(lower)
            trace.upper.append(upper)
    return traces


def read_days_needed(folder: str) -> DaysNeeded:
    """days.csv and trace.csv in folder."""
    def read(table: Opener) -> DaysNeeded:
        with table(DAYS) as stream:
            answers = read_answers(stream, stream.name)
        with table(TRACE) as stream:
            return DaysNeeded(answers, read_trace(stream, stream.name, answers))
    return in_folder(folder, "the folder", read)


# --- rule.csv and applications.csv ----------------------------------------------

@dataclass(frozen=True)
class RuleRow:
    """A row of rule.csv. Where no application found an answer, the
    figures from days_mean to within_mcse are NaN."""

    measure: str
    applications: int
    not_reached: int
    days_mean: float
    days_median: float
    days_p90: float
    days_max: float
    coverage: float
    coverage_mcse: float
    coverage_lower: float
    coverage_upper: float
    within: float
    within_mcse: float
    truth: float
    truth_mcse: float


@dataclass(frozen=True)
class Histogram:
    """The days the applications of one measure used, counted into bins:
    count[i] applications used from edges[i] to below edges[i + 1] days."""

    edges: tuple[int, ...]
    count: list[int]


@dataclass(frozen=True)
class Rule:
    rows: tuple[RuleRow, ...]          # in MEASURES order
    histograms: tuple[Histogram, ...]  # the same order


def read_rule_rows(stream: BinaryIO, path: str) -> tuple[RuleRow, ...]:
    rows: list[RuleRow] = []
    for number, cells in measure_rows(stream, path, RULE_COLUMNS):
        measure = cells[0]
        applications = whole(cells[1], "applications", path, number)
        not_reached = whole(cells[2], "not_reached", path, number)
        if applications < 1 or (rows and applications != rows[0].applications):
            raise TableError(path, f"applications {applications}: "
                                   + ("at least 1" if applications < 1 else
                                      f"the rows above count {rows[0].applications}"), number)
        if not_reached > applications:
            raise TableError(path, f"not_reached {not_reached} is more than the "
                                   f"{applications} applications", number)
        figures = cells[3:13]
        if not_reached == applications and figures == [""] * len(figures):
            values = [math.nan] * len(figures)
        else:
            values = [real(cells[3], "days_mean", path, number)]
            values += [float(whole(c, n, path, number))
                       for c, n in zip(cells[4:7], RULE_COLUMNS[4:7])]
            for c, n in zip(cells[7:13], RULE_COLUMNS[7:13]):
                values.append((not_negative if n.endswith("mcse") else share)(c, n, path,
                                                                              number))
            mean, median, p90, most = values[:4]
            if not FIRST_DAY <= median <= p90 <= most or not FIRST_DAY <= mean <= most:
                raise TableError(path, f"days {mean:g} (mean), {median:g} (median), "
                                       f"{p90:g} (90th centile) and {most:g} (largest) are not "
                                       f"in order, from day {FIRST_DAY}", number)
            ordered(values[6], values[4], ("coverage_lower", "coverage"), path, number)
            ordered(values[4], values[7], ("coverage", "coverage_upper"), path, number)
        truth = real(cells[13], "truth", path, number)
        truth_mcse = not_negative(cells[14], "truth_mcse", path, number)
        (days_mean, days_median, days_p90, days_max, coverage, coverage_mcse, coverage_lower,
         coverage_upper, within, within_mcse) = values
        rows.append(RuleRow(measure, applications, not_reached, days_mean, days_median,
                            days_p90, days_max, coverage, coverage_mcse, coverage_lower,
                            coverage_upper, within, within_mcse, truth, truth_mcse))
    return tuple(rows)


def bins(fewest: int, most: int) -> tuple[int, ...]:
    """Histogram edges from fewest to past most days: a bin a day while that
    makes at most HISTOGRAM_BINS, else at most that many of even width."""
    width = -(-(most + 1 - fewest) // HISTOGRAM_BINS)
    return tuple(range(fewest, most + width + 1, width))


def read_applications(stream: BinaryIO, path: str,
                      rows: tuple[RuleRow, ...]) -> list[Optional[tuple[int, int]]]:
    """applications.csv: applications 1 to N (rule.csv's count), each with a
    row per measure in turn and one start state. The fewest and the most
    days each measure used (None where it found no answer)."""
    lines = lines_of(stream, path)
    header(lines, path, APPLICATIONS_COLUMNS)
    used: list[Optional[tuple[int, int]]] = [None] * len(MEASURES)
    seen = 0   # rows read
    state = ""
    number = 1
    applications = rows[0].applications
    for number, text in lines:
        application, index = divmod(seen, len(MEASURES))
        if application == applications:
            raise TableError(path, f"{describe(text)} after application {applications}: "
                                   f"rule.csv counts {applications}", number)
        cells = fields(text, path, number, APPLICATIONS_COLUMNS)
        if whole(cells[0], "application", path, number) != application + 1:
            raise TableError(path, f"application {cells[0]} where application "
                                   f"{application + 1} comes next ({len(MEASURES)} rows an "
                                   f"application, in order)", number)
        whole(cells[1], "start_state", path, number)
        if index == 0:
            state = cells[1]
        elif cells[1] != state:
            raise TableError(path, f"start_state {cells[1]} differs from the start_state "
                                   f"{state} of application {application + 1}'s first row",
                             number)
        measure_in_turn(cells[2], index, path, number)
        seen += 1
        if cells[3:] == [""] * 4:
            continue
        days = whole(cells[3], "days", path, number)
        interval(cells[4:7], APPLICATIONS_COLUMNS[4:7], path, number)
        if days < FIRST_DAY:
            raise TableError(path, f"days {days} of {cells[2]}: the rule answers on day "
                                   f"{FIRST_DAY} at the earliest", number)
        seen_days = used[index]
        used[index] = ((days, days) if seen_days is None
                       else (min(seen_days[0], days), max(seen_days[1], days)))
    if seen < applications * len(MEASURES):
        raise TableError(path, f"the table ends after {seen // len(MEASURES)} whole "
                               f"applications of the {applications} rule.csv counts",
                         number + 1 if seen % len(MEASURES) == 0 else number)
    return used


def count_days(stream: BinaryIO, used: list[Optional[tuple[int, int]]]) -> tuple[Histogram, ...]:
    """applications.csv, read before, read again: each measure's days
    counted into bins from the fewest days it used to the most."""
    histograms = tuple(
        Histogram(edges, [0] * (len(edges) - 1)) for edges in
        (bins(*days) if days is not None else (FIRST_DAY, FIRST_DAY + 1) for days in used))
    lines = lines_of(stream, stream.name)
    next(lines)
    for number, text in lines:
        cells = text.split(",")
        if cells[3]:
            histogram = histograms[(number - 2) % len(MEASURES)]
            width = histogram.edges[1] - histogram.edges[0]
            histogram.count[(int(cells[3]) - histogram.edges[0]) // width] += 1
    return histograms


def read_rule(folder: str) -> Rule:
    """rule.csv and applications.csv in folder."""
    def read(table: Opener) -> Rule:
        with table(RULE) as stream:
            rows = read_rule_rows(stream, stream.name)
        with table(APPLICATIONS) as stream:
            used = read_applications(stream, stream.name, rows)
            stream.seek(0)
            return Rule(rows, count_days(stream, used))
    return in_folder(folder, "the folder", read)

# SPDX-License-Identifier: MIT
"""A simulation study of the model, as barbershop-study writes it into a
folder: two CSV tables, read and checked here, and the ranks of a zip plot.

  performance.csv  one row per measure and method (ROWS, in that order): the
                   number of runs, the measure's truth, and how the method's
                   intervals did over the runs, each figure with its
                   Monte-Carlo standard error (Morris, White & Crowther 2019)
  runs.csv         one row per run, measure and method: the run's generator
                   start state, the estimate and the interval's bounds

The tables are checked as strictly as a report: the exact header, every
row in its place, numbers that read as numbers, and figures that agree
with each other. performance.csv's bias, empirical SE, mean width and both
coverages must follow from runs.csv, and its Monte-Carlo SEs from its own
figures, to within the rounding of six significant digits (%g) on both
sides. The first thing that does not fit raises StudyError, which names
the file and its line.

Reading is bounded: no line is read past MAX_LINE bytes, runs.csv is read
BLOCK_BYTES at a time and no further than the runs performance.csv counts,
and that count is at most MAX_RUNS; each row of runs.csv costs three
doubles (24 bytes) in memory.
Only the standard library is needed: the picture (study_pictures.py) is
drawn once the tables have been accepted.
"""

import itertools
import math
import operator
import os
import re
from array import array
from dataclasses import dataclass
from typing import BinaryIO, Iterator, NoReturn, Optional, Sequence

from .summary import DEFINITIONS

PERFORMANCE = "performance.csv"
RUNS = "runs.csv"

# The methods: the run's own 20-day t-interval, and the program's interval
# report where it prints one about the measure's figure.
T20 = "t20"
PROGRAM = "program"
MEASURES = tuple(d.name for d in DEFINITIONS)
# (measure, method), in the order of both tables' rows.
ROWS: tuple[tuple[str, str], ...] = tuple(
    (d.name, method) for d in DEFINITIONS
    for method in ((T20, PROGRAM) if d.report_key else (T20,)))

PERFORMANCE_COLUMNS = ("measure", "method", "runs", "truth", "truth_mcse", "bias", "bias_mcse",
                       "emp_se", "emp_se_mcse", "mean_width", "coverage", "coverage_mcse",
                       "be_coverage", "be_coverage_mcse")
RUNS_COLUMNS = ("run", "start_state", "measure", "method", "estimate", "lower", "upper")

# The most runs a study may have here: runs.csv then has ten million rows,
# held in 240 MB.
MAX_RUNS = 1_000_000
# The fewest: the empirical SE and its Monte-Carlo SE need two.
MIN_RUNS = 2
# No line of either table is longer (a runs.csv row is under 100 bytes).
MAX_LINE = 300
LARGEST_STATE = 2**32 - 1

# Two figures agree when they differ by no more than this share of their
# size (of the figures they come from, where those are larger): six
# significant digits round by at most 5e-6 of a figure, once where it is
# written and once where the figures it is checked against were.
TOLERANCE = 1e-5
# The 95 % normal quantile of the Monte-Carlo intervals.
Z95 = 1.96

WHOLE = r"(?:0|[1-9][0-9]*)"
NUMBER = r"-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:e[+-][0-9]+)?"
WHOLE_RE = re.compile(WHOLE)
NUMBER_RE = re.compile(NUMBER)
# A well-formed runs.csv row: run, start state, measure and method, and the
# three numbers, each a group.
RUN_ROW = rf"({WHOLE}),({WHOLE}),([a-z_]+,[a-z0-9]+),({NUMBER}),({NUMBER}),({NUMBER})\r?"
RUN_ROW_RE = re.compile(rf"{RUN_ROW}\n".encode("ascii"))
# The same rows, each a line of a block of lines joined by line feeds.
RUN_ROWS_RE = re.compile(rf"^{RUN_ROW}$".encode("ascii"), re.MULTILINE)
# runs.csv is read this many bytes at a time.
BLOCK_BYTES = 1 << 20


class StudyError(Exception):
    """Tables that are not a whole, consistent study; the message names the
    file, and the line where one applies."""

    def __init__(self, path: Optional[str], message: str, line: Optional[int] = None) -> None:
        super().__init__(message)
        self.path = path
        self.message = message
        self.line = line

    def __str__(self) -> str:
        where = [self.path] if self.path is not None else []
        if self.line is not None:
            where.append(f"line {self.line}")
        return ": ".join(where + [self.message])


class LineError(StudyError):
    """A line too long to be one of the table's, or the last line cut short."""


@dataclass(frozen=True)
class Performance:
    """One row of performance.csv, and its line there."""

    measure: str
    method: str
    runs: int
    truth: float
    truth_mcse: float
    bias: float
    bias_mcse: float
    emp_se: float
    emp_se_mcse: float
    mean_width: float
    coverage: float
    coverage_mcse: float
    be_coverage: float
    be_coverage_mcse: float
    line: int

    @property
    def coverage_band(self) -> tuple[float, float]:
        """The coverage's Monte-Carlo 95 % interval, coverage -/+ 1.96 MC SE."""
        return (self.coverage - Z95 * self.coverage_mcse,
                self.coverage + Z95 * self.coverage_mcse)


@dataclass(frozen=True)
class Intervals:
    """The runs' intervals for one row of performance.csv, in run order."""

    estimate: "array[float]"   # of doubles, typecode 'd'
    lower: "array[float]"
    upper: "array[float]"


@dataclass(frozen=True)
class Study:
    performance: tuple[Performance, ...]   # in ROWS order
    intervals: tuple[Intervals, ...]       # the same order

    @property
    def runs(self) -> int:
        return self.performance[0].runs


def describe(text: str) -> str:
    """A short, printable rendering of a field or line for messages."""
    if len(text) > 40:
        text = text[:37] + "..."
    return repr(text)


# --- Lines ---------------------------------------------------------------------

def lines_of(stream: BinaryIO, path: str) -> Iterator[tuple[int, bytes]]:
    """The stream's lines with their numbers, each ending in LF (or CR LF);
    StudyError for a line longer than MAX_LINE or without a line feed."""
    number = 0
    while True:
        line = stream.readline(MAX_LINE + 1)
        if not line:
            return
        number += 1
        if not line.endswith(b"\n"):
            if len(line) > MAX_LINE:
                raise StudyError(path, f"longer than any line of the table can be "
                                       f"({MAX_LINE} bytes at most)", number)
            raise StudyError(path, "the last line has no line feed: the table is cut short",
                             number)
        yield number, line


def text_of(line: bytes, path: str, number: int) -> str:
    """A line's text without its line end (LF or CR LF)."""
    try:
        text = line.decode("utf-8")
    except UnicodeDecodeError as e:
        raise StudyError(path, f"bytes that are not UTF-8 (byte 0x{line[e.start]:02x} at "
                               f"column {e.start + 1}): not a CSV table", number) from None
    text = text[:-2] if text.endswith("\r\n") else text[:-1]
    if "\r" in text:
        raise StudyError(path, "a carriage return (CR) not followed by a line feed: the "
                               "table's lines end in LF or CR LF", number)
    return text


def header(lines: Iterator[tuple[int, bytes]], path: str, columns: tuple[str, ...]) -> None:
    expected = ",".join(columns)
    first = next(lines, None)
    if first is None:
        raise StudyError(path, "the table is empty")
    found = text_of(first[1], path, 1)
    if found != expected:
        raise StudyError(path, f"the header should be {expected!r}, found {describe(found)}", 1)


def fields(text: str, path: str, number: int, columns: tuple[str, ...]) -> list[str]:
    cells = text.split(",")
    if len(cells) != len(columns):
        raise StudyError(path, f"{len(cells)} fields where a row has {len(columns)} "
                               f"({','.join(columns)}): {describe(text)}", number)
    return cells


def whole(cell: str, column: str, path: str, number: int) -> int:
    if not WHOLE_RE.fullmatch(cell):
        raise StudyError(path, f"{column} {describe(cell)} is not a whole number", number)
    return int(cell)


def real(cell: str, column: str, path: str, number: int) -> float:
    if not NUMBER_RE.fullmatch(cell):
        raise StudyError(path, f"{column} {describe(cell)} is not a number", number)
    value = float(cell)
    if not math.isfinite(value):
        raise StudyError(path, f"{column} {cell} is beyond any double", number)
    return value


def expected_row(index: int) -> str:
    measure, method = ROWS[index]
    return f"{measure},{method}"


# --- performance.csv -----------------------------------------------------------

def read_performance(stream: BinaryIO, path: str) -> tuple[Performance, ...]:
    """The rows of performance.csv, checked on their own."""
    lines = lines_of(stream, path)
    header(lines, path, PERFORMANCE_COLUMNS)
    rows: list[Performance] = []
    for number, line in lines:
        text = text_of(line, path, number)
        if len(rows) == len(ROWS):
            raise StudyError(path, f"{describe(text)} after the {len(ROWS)} rows of the table "
                                   f"(one per measure and method)", number)
        cells = fields(text, path, number, PERFORMANCE_COLUMNS)
        measure, method = ROWS[len(rows)]
        if (cells[0], cells[1]) != (measure, method):
            raise StudyError(path, f"{cells[0]},{cells[1]} where {measure},{method} comes next "
                                   f"(rows: {', '.join(expected_row(i) for i in range(len(ROWS)))})"
                             if (cells[0], cells[1]) in ROWS
                             else f"no measure and method {describe(cells[0] + ',' + cells[1])}; "
                                  f"{measure},{method} comes next", number)
        runs = whole(cells[2], "runs", path, number)
        (truth, truth_mcse, bias, bias_mcse, emp_se, emp_se_mcse, mean_width, coverage,
         coverage_mcse, be_coverage, be_coverage_mcse) = (
            real(cell, column, path, number)
            for cell, column in zip(cells[3:], PERFORMANCE_COLUMNS[3:]))
        row = Performance(measure, method, runs, truth, truth_mcse, bias, bias_mcse, emp_se,
                          emp_se_mcse, mean_width, coverage, coverage_mcse, be_coverage,
                          be_coverage_mcse, number)
        check_row(row, rows, path)
        rows.append(row)
    if len(rows) < len(ROWS):
        raise StudyError(path, f"the table ends before the row of {expected_row(len(rows))}: "
                               f"it has {len(ROWS)} rows, one per measure and method",
                         len(rows) + 1)
    return tuple(rows)


def check_row(row: Performance, earlier: list[Performance], path: str) -> None:
    """What a row of performance.csv says on its own and beside the rows
    above it."""
    where = row.line
    if earlier and row.runs != earlier[0].runs:
        raise StudyError(path, f"runs {row.runs}, but the rows above count "
                               f"{earlier[0].runs}", where)
    if row.runs < MIN_RUNS:
        raise StudyError(path, f"runs {row.runs}: a study needs at least {MIN_RUNS} runs "
                               f"for its empirical SE", where)
    if row.runs > MAX_RUNS:
        raise StudyError(path, f"runs {row.runs}: more than this command reads "
                               f"({MAX_RUNS} at most)", where)
    for column in ("truth_mcse", "bias_mcse", "emp_se", "emp_se_mcse", "mean_width",
                   "coverage_mcse", "be_coverage_mcse"):
        if getattr(row, column) < 0:
            raise StudyError(path, f"{column} {getattr(row, column):g} is negative", where)
    for column in ("coverage", "be_coverage"):
        if not 0 <= getattr(row, column) <= 1:
            raise StudyError(path, f"{column} {getattr(row, column):g} is not a share "
                                   f"(0 to 1)", where)
    same = [r for r in earlier if r.measure == row.measure]
    if same and (same[0].truth, same[0].truth_mcse) != (row.truth, row.truth_mcse):
        raise StudyError(path, f"the truth of {row.measure} differs from its row above "
                               f"(line {same[0].line}): one measure, one truth", where)


# --- runs.csv --------------------------------------------------------------------

def read_runs(stream: BinaryIO, path: str, performance: tuple[Performance, ...],
              performance_path: str) -> Study:
    """runs.csv, row by row against performance.csv (read from
    performance_path): its runs in order, each with its rows in ROWS order;
    then performance.csv's figures against it.

    The rows are read in blocks of whole runs, each checked at once
    (quick_rows); a block that fails is checked again row by row
    (RowChecker), which says what is wrong where."""
    header(lines_of(stream, path), path, RUNS_COLUMNS)
    checker = RowChecker(path, performance[0].runs)
    pending: list[bytes] = []
    number = 1   # the last line handed to the checker
    try:
        for lines in blocks_of(stream, path, number):
            pending.extend(lines)
            whole = len(pending) - len(pending) % len(ROWS)
            if whole:
                block, pending = pending[:whole], pending[whole:]
                if not quick_rows(block, checker):
                    checker.rows(block, number + 1)
                number += whole
    except LineError:
        checker.rows(pending, number + 1)   # an error above the line comes first
        raise
    checker.rows(pending, number + 1)
    checker.finish(number + len(pending))
    for row, kept in zip(performance, checker.intervals):
        check_against_runs(row, kept, performance_path)
    return Study(performance, checker.intervals)


def blocks_of(stream: BinaryIO, path: str, number: int) -> Iterator[list[bytes]]:
    """The stream's lines after line number, without their line feeds, a
    list at a time; StudyError for a line longer than MAX_LINE or a last
    line without a line feed."""
    rest = b""
    while True:
        chunk = stream.read(BLOCK_BYTES)
        if not chunk:
            if rest:
                raise LineError(path, "the last line has no line feed: the table is cut "
                                      "short", number + 1)
            return
        lines = (rest + chunk).split(b"\n")
        rest = lines.pop()
        if len(rest) >= MAX_LINE or max(map(len, lines), default=0) >= MAX_LINE:
            # (A line of MAX_LINE bytes is longer than that with its line feed.)
            long = next(i for i, line in enumerate(lines + [rest]) if len(line) >= MAX_LINE)
            yield lines[:long]
            raise LineError(path, f"longer than any line of the table can be "
                                  f"({MAX_LINE} bytes at most)", number + long + 1)
        yield lines
        number += len(lines)


def quick_rows(lines: list[bytes], checker: "RowChecker") -> bool:
    """Check whole runs' rows at once and keep their intervals; False
    (nothing kept) if any of them is not as it should be."""
    count = len(lines)
    per_run = len(ROWS)
    first = checker.run + 1
    runs = count // per_run
    if first + runs - 1 > checker.runs:
        return False
    found = RUN_ROWS_RE.findall(b"\n".join(lines))
    if len(found) != count:
        return False
    run_texts, states, combos, estimates, lowers, uppers = zip(*found)
    heads = run_texts[0::per_run]
    if heads != tuple(str(r).encode("ascii") for r in range(first, first + runs)):
        return False
    first_states = states[0::per_run]
    for j in range(per_run):
        if (combos[j::per_run] != (checker.combos[j],) * runs
                or run_texts[j::per_run] != heads or states[j::per_run] != first_states):
            return False
    if max(map(int, first_states)) > LARGEST_STATE:
        return False
    estimate, lower, upper = (array("d", map(float, column))
                              for column in (estimates, lowers, uppers))
    if not all(all(map(math.isfinite, column)) for column in (estimate, lower, upper)):
        return False
    if not all(map(operator.le, lower, upper)):
        return False
    # |2 estimate - (lower + upper)| <= 2 TOLERANCE (|lower| + |upper|): the middle.
    off = map(math.fabs, map(operator.sub, map(operator.add, estimate, estimate),
                             map(operator.add, lower, upper)))
    allowed = map(operator.mul, map(operator.add, map(math.fabs, lower), map(math.fabs, upper)),
                  itertools.repeat(2 * TOLERANCE))
    if not all(map(operator.le, off, allowed)):
        return False
    for j, kept in enumerate(checker.intervals):
        kept.estimate.extend(estimate[j::per_run])
        kept.lower.extend(lower[j::per_run])
        kept.upper.extend(upper[j::per_run])
    checker.run += runs
    return True


class RowChecker:
    """runs.csv's rows one at a time, where they are: the first one that
    is not as it should be raises StudyError with its line."""

    def __init__(self, path: str, runs: int) -> None:
        self.path = path
        self.runs = runs
        self.intervals = tuple(Intervals(array("d"), array("d"), array("d")) for _ in ROWS)
        self.combos = tuple(expected_row(i).encode("ascii") for i in range(len(ROWS)))
        self.run = 0              # the last run begun
        self.index = len(ROWS)    # rows of it read
        self.state = b""

    def rows(self, lines: list[bytes], number: int) -> None:
        """Check lines, the first of them line number, and keep their intervals."""
        for number, line in enumerate((line + b"\n" for line in lines), number):
            self.row(line, number)

    def row(self, line: bytes, number: int) -> None:
        path = self.path
        if self.index == len(ROWS):
            self.index = 0
            self.run += 1
            if self.run > self.runs:
                raise StudyError(path, f"{describe(text_of(line, path, number))} after run "
                                       f"{self.runs}: performance.csv counts {self.runs} runs",
                                 number)
        index, run, state = self.index, self.run, self.state
        m = RUN_ROW_RE.fullmatch(line)
        if (m is None or m[1] != str(run).encode("ascii") or m[3] != self.combos[index]
                or (index > 0 and m[2] != state)):
            diagnose(line, path, number, run, index, state)
        if index == 0:
            self.state = m[2]
            if int(m[2]) > LARGEST_STATE:
                raise StudyError(path, f"start_state {m[2].decode()} is more than a 32-bit "
                                       f"state can be ({LARGEST_STATE})", number)
        estimate, lower, upper = float(m[4]), float(m[5]), float(m[6])
        if not (math.isfinite(estimate) and math.isfinite(lower) and math.isfinite(upper)):
            diagnose(line, path, number, run, index, state)
        if lower > upper:
            raise StudyError(path, f"lower {m[5].decode()} is above upper {m[6].decode()}",
                             number)
        if abs(2 * estimate - (lower + upper)) > 2 * TOLERANCE * (abs(lower) + abs(upper)):
            raise StudyError(path, f"estimate {m[4].decode()} is not the middle of the interval "
                                   f"{m[5].decode()} to {m[6].decode()}", number)
        kept = self.intervals[index]
        kept.estimate.append(estimate)
        kept.lower.append(lower)
        kept.upper.append(upper)
        self.index += 1

    def finish(self, number: int) -> None:
        """The table ended after line number: it must hold every run."""
        if self.run < self.runs or self.index < len(ROWS):
            if self.run == 0:
                raise StudyError(self.path, f"the table has no rows: performance.csv counts "
                                            f"{self.runs} runs", number)
            done = self.run if self.index == len(ROWS) else self.run - 1
            raise StudyError(self.path, f"the table ends after {done} whole runs of the "
                                        f"{self.runs} performance.csv counts", number)


def holding(kept: Intervals, value: float, slack: float) -> tuple[int, int]:
    """How many of the intervals hold value for certain, and how many may
    hold it, given that the bounds were rounded to six significant digits
    and value may be off by slack."""
    margin = TOLERANCE * max(max(map(math.fabs, kept.lower)), max(map(math.fabs, kept.upper)),
                             abs(value)) + slack

    def count(shift: float) -> int:
        """Intervals with lower + shift <= value <= upper - shift."""
        repeat = itertools.repeat
        low = map(operator.le, map(operator.add, kept.lower, repeat(shift)), repeat(value))
        high = map(operator.ge, map(operator.sub, kept.upper, repeat(shift)), repeat(value))
        return sum(map(operator.and_, low, high))

    return count(margin), count(-margin)


def diagnose(line: bytes, path: str, number: int, run: int, index: int,
             state: bytes) -> NoReturn:
    """Raise the StudyError that says what is wrong with a runs.csv row the
    quick check refused."""
    text = text_of(line, path, number)
    cells = fields(text, path, number, RUNS_COLUMNS)
    whole(cells[0], "run", path, number)
    if cells[0] != str(run):
        raise StudyError(path, f"run {cells[0]} where run {run} comes next "
                               f"({len(ROWS)} rows a run, in run order)", number)
    whole(cells[1], "start_state", path, number)
    if index > 0 and cells[1] != state.decode("ascii"):
        raise StudyError(path, f"start_state {cells[1]} differs from the start_state "
                               f"{state.decode('ascii')} of run {run}'s first row", number)
    found = f"{cells[2]},{cells[3]}"
    if found != expected_row(index):
        raise StudyError(path, f"{describe(found)} where {expected_row(index)} comes next "
                               f"(each run's rows: "
                               f"{', '.join(expected_row(i) for i in range(len(ROWS)))})",
                         number)
    for cell, column in zip(cells[4:], RUNS_COLUMNS[4:]):
        real(cell, column, path, number)
    raise StudyError(path, f"not a row of the table: {describe(text)}", number)


def check_against_runs(row: Performance, kept: Intervals, path: str) -> None:
    """performance.csv's row (in the file path) against what runs.csv gives
    for it."""
    n = row.runs
    mean = math.fsum(kept.estimate) / n
    estimate_size = math.fsum(map(math.fabs, kept.estimate)) / n

    def agree(column: str, value: float, scale: float, shown: str) -> None:
        printed = getattr(row, column)
        if abs(printed - value) > TOLERANCE * (scale + abs(printed) + abs(value)):
            raise StudyError(path, f"{row.measure},{row.method}: {column} {printed:g} "
                                   f"does not follow from runs.csv, which gives {shown}",
                             row.line)

    agree("bias", mean - row.truth, estimate_size + abs(row.truth),
          f"{mean - row.truth:g} (mean estimate {mean:g} - truth {row.truth:g})")
    width = (math.fsum(kept.upper) - math.fsum(kept.lower)) / n
    bounds_size = (math.fsum(map(math.fabs, kept.lower))
                   + math.fsum(map(math.fabs, kept.upper))) / n
    agree("mean_width", width, bounds_size, f"{width:g}")
    deviations = array("d", map(operator.sub, kept.estimate, itertools.repeat(mean)))
    emp_se = math.sqrt(math.fsum(map(operator.mul, deviations, deviations)) / (n - 1))
    agree("emp_se", emp_se, 2 * max(map(math.fabs, kept.estimate)), f"{emp_se:g}")
    agree("bias_mcse", row.emp_se / math.sqrt(n), 0.0,
          f"emp_se / sqrt(runs) = {row.emp_se / math.sqrt(n):g}")
    agree("emp_se_mcse", row.emp_se / math.sqrt(2 * (n - 1)), 0.0,
          f"emp_se / sqrt(2 (runs - 1)) = {row.emp_se / math.sqrt(2 * (n - 1)):g}")
    # The mean estimate is itself rounded, by up to TOLERANCE of the estimates' size.
    for column, (certain, possible), about in (
            ("coverage", holding(kept, row.truth, 0.0), f"the truth {row.truth:g}"),
            ("be_coverage", holding(kept, mean, TOLERANCE * estimate_size),
             f"the mean estimate {mean:g}")):
        share = getattr(row, column)
        if not certain / n - TOLERANCE * share <= share <= possible / n + TOLERANCE * share:
            counted = (f"{certain} of {n}" if certain == possible
                       else f"{certain} to {possible} of {n}")
            raise StudyError(path, f"{row.measure},{row.method}: {column} {share:g} does not "
                                   f"follow from runs.csv, where {counted} intervals hold "
                                   f"{about}", row.line)
        # The MC SE of a share k / n is sqrt(k (n - k)) / n^1.5, for the
        # counts k that both runs.csv and the printed share allow: the
        # largest and smallest at the ends of their range, or at n / 2.
        low = max(certain, math.ceil(n * share * (1 - TOLERANCE)))
        high = min(possible, math.floor(n * share * (1 + TOLERANCE)))
        if low > high:
            low, high = certain, possible
        ks = [low, high] + [k for k in (n // 2, (n + 1) // 2) if low <= k <= high]
        ses = [math.sqrt(k * (n - k)) / n ** 1.5 for k in ks]
        mcse = getattr(row, f"{column}_mcse")
        if not min(ses) * (1 - TOLERANCE) <= mcse <= max(ses) * (1 + TOLERANCE):
            should = (f"{min(ses):g}" if f"{min(ses):g}" == f"{max(ses):g}"
                      else f"{min(ses):g} to {max(ses):g}")
            raise StudyError(path, f"{row.measure},{row.method}: {column}_mcse {mcse:g} is not "
                                   f"sqrt({column} (1 - {column}) / runs) = {should}", row.line)


# --- The study folder ------------------------------------------------------------

def read_study(folder: str) -> Study:
    """The checked study in folder; StudyError if a table cannot be read or
    the two are not a whole, consistent study."""
    if not os.path.isdir(folder):
        reason = "No such file or directory" if not os.path.exists(folder) else "Not a directory"
        raise StudyError(None, f"cannot read the study folder {folder}: {reason}")
    performance_path = os.path.join(folder, PERFORMANCE)
    runs_path = os.path.join(folder, RUNS)
    try:
        with open(performance_path, "rb") as stream:
            performance = read_performance(stream, performance_path)
        with open(runs_path, "rb") as stream:
            return read_runs(stream, runs_path, performance, performance_path)
    except OSError as e:
        raise StudyError(None, f"cannot read {e.filename or folder}: {e.strerror}") from None


# --- The zip plot's ranks --------------------------------------------------------

@dataclass(frozen=True)
class Segment:
    """One run's interval in a zip plot: its rank (1 = the estimate nearest
    the truth, in half-widths), its run number (1-based) and bounds, and
    whether it holds the truth."""

    rank: int
    run: int
    lower: float
    upper: float
    covers: bool


@dataclass(frozen=True)
class Zip:
    """A zip plot's segments: all runs, or at most a given number of them
    spread evenly over the ranks."""

    runs: int
    coverers: int
    segments: tuple[Segment, ...]   # by rank

    def centile(self, segment: Segment) -> float:
        """The fractional centile of a segment's rank: 100 rank / runs."""
        return 100 * segment.rank / self.runs


def scaled_error(estimate: float, lower: float, upper: float, truth: float) -> float:
    """|estimate - truth| / half-width; for an interval of no width, 0 if it
    is the truth and infinite if it misses it."""
    half = (upper - lower) / 2
    if half > 0:
        return abs(estimate - truth) / half
    return 0.0 if lower <= truth <= upper else math.inf


def zip_ranks(intervals: Intervals, truth: float, at_most: int) -> Zip:
    """The runs ranked by |estimate - truth| / half-width, the smallest first
    and ties in run order; every interval that holds the truth ranks before
    every one that misses it (only rounding at the edge could put one after).
    With more runs than at_most, the segments of at_most ranks spread evenly
    over them, the last rank among them: ceil(j runs / at_most) for j = 1 to
    at_most."""
    lower, upper = intervals.lower, intervals.upper
    errors = array("d", map(scaled_error, intervals.estimate, lower, upper,
                            [truth] * len(lower)))
    covering = [i for i in range(len(lower)) if lower[i] <= truth <= upper[i]]
    missing = [i for i in range(len(lower)) if not lower[i] <= truth <= upper[i]]
    covering.sort(key=errors.__getitem__)
    missing.sort(key=errors.__getitem__)
    order = covering + missing
    runs = len(order)
    ranks: Sequence[int] = (range(1, runs + 1) if runs <= at_most
                            else [-(-j * runs // at_most) for j in range(1, at_most + 1)])
    segments = tuple(Segment(rank, order[rank - 1] + 1, lower[order[rank - 1]],
                             upper[order[rank - 1]], rank <= len(covering)) for rank in ranks)
    return Zip(runs, len(covering), segments)

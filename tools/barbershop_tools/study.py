# SPDX-License-Identifier: MIT
"""A simulation study of the model, as barbershop-study writes it into a
folder: two CSV tables, read here, and the ranks of a zip plot.

  performance.csv  for each number of days D the study ran (in its order),
                   one row per measure and method (ROWS, in that order):
                   D, the number of runs, the measure's truth, and how the
                   method's intervals did over the runs, each figure with its
                   Monte-Carlo standard error (Morris, White & Crowther 2019)
                   and each coverage with its 95 % Wilson interval
  runs.csv         for each D in the same order, one row per run, measure
                   and method: the run's generator start state, D, the
                   estimate and the interval's bounds

A reader checks the layout, not the program's arithmetic: the exact
header, every row in its place, numbers that read as numbers, and figures
within their bounds (shares from 0 to 1, no negative SE or width, a
coverage inside its Wilson interval, lower <= upper), one D and one number
of runs where the table has one, and as many runs in runs.csv as
performance.csv counts. The figures are read as written. The first thing that does not fit
raises StudyError, which names the file and its line.

Reading is bounded: no line is read past MAX_LINE bytes, runs.csv is read
BLOCK_BYTES at a time, and only the runs of the one D whose zip plots are
drawn are kept, three doubles (24 bytes) per row.
Only the standard library is needed: the pictures (study_pictures.py,
study_days_picture.py) are drawn once the tables have been read.
"""

import math
import re
from array import array
from dataclasses import dataclass
from typing import BinaryIO, Iterator, NoReturn, Optional, Sequence

from .summary import DEFINITIONS
from .table_input import (MAX_LINE, NUMBER, WHOLE, Opener, TableError, describe, fields,
                          header, in_folder, lines_of, not_negative, ordered, real, share,
                          text_of, whole)

PERFORMANCE = "performance.csv"
RUNS = "runs.csv"

# The methods: the run's own D-day t-interval, and the program's interval
# report where it prints one about the measure's figure.
T = "t"
PROGRAM = "program"
MEASURES = tuple(d.name for d in DEFINITIONS)
# (measure, method), in the order of both tables' rows for one D.
ROWS: tuple[tuple[str, str], ...] = tuple(
    (d.name, method) for d in DEFINITIONS
    for method in ((T, PROGRAM) if d.report_key else (T,)))

PERFORMANCE_COLUMNS = ("measure", "method", "days", "runs", "truth", "truth_mcse", "bias",
                       "bias_mcse", "emp_se", "emp_se_mcse", "mean_width", "coverage",
                       "coverage_mcse", "be_coverage", "be_coverage_mcse", "coverage_lower",
                       "coverage_upper", "be_coverage_lower", "be_coverage_upper")
RUNS_COLUMNS = ("run", "start_state", "measure", "method", "days", "estimate", "lower",
                "upper")

# The days a run may have, as barbershop-study takes them.
FEWEST_DAYS, MOST_DAYS = 2, 1000
# The fewest runs: the empirical SE and its Monte-Carlo SE need two.
MIN_RUNS = 2
LARGEST_STATE = 2**32 - 1
# The study whose zip plots are drawn unless another D is asked for.
DEFAULT_ZIP_DAYS = 20

StudyError = TableError

# A well-formed runs.csv row: run, start state, measure and method, days
# and the three numbers, each a group.
RUN_ROW = (rf"({WHOLE}),({WHOLE}),([a-z_]+,[a-z]+),({WHOLE}),({NUMBER}),({NUMBER}),"
           rf"({NUMBER})\r?")
RUN_ROW_RE = re.compile(rf"{RUN_ROW}\n".encode("ascii"))
# The same rows, each a line of a block of lines joined by line feeds.
RUN_ROWS_RE = re.compile(rf"^{RUN_ROW}$".encode("ascii"), re.MULTILINE)
# runs.csv is read this many bytes at a time.
BLOCK_BYTES = 1 << 20


@dataclass(frozen=True)
class Performance:
    """One row of performance.csv, and its line there."""

    measure: str
    method: str
    days: int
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
    coverage_lower: float
    coverage_upper: float
    be_coverage_lower: float
    be_coverage_upper: float
    line: int


@dataclass(frozen=True)
class Intervals:
    """The runs' intervals for one row of performance.csv, in run order."""

    estimate: "array[float]"   # of doubles, typecode 'd'
    lower: "array[float]"
    upper: "array[float]"


@dataclass(frozen=True)
class Study:
    performance: tuple[Performance, ...]   # for each D, in ROWS order
    zip_days: int                          # the D whose runs are kept
    intervals: tuple[Intervals, ...]       # that D's, in ROWS order

    @property
    def runs(self) -> int:
        return self.performance[0].runs

    @property
    def days(self) -> tuple[int, ...]:
        """The study's D, in its order."""
        return tuple(p.days for p in self.performance[::len(ROWS)])

    def of_days(self, days: int) -> tuple[Performance, ...]:
        """The rows of the (first) study of that many days."""
        group = self.days.index(days)
        return self.performance[group * len(ROWS):(group + 1) * len(ROWS)]


def expected_row(index: int) -> str:
    measure, method = ROWS[index]
    return f"{measure},{method}"


# --- performance.csv -----------------------------------------------------------

def read_performance(stream: BinaryIO, path: str) -> tuple[Performance, ...]:
    """The rows of performance.csv: ten for each D."""
    lines = lines_of(stream, path)
    header(lines, path, PERFORMANCE_COLUMNS)
    rows: list[Performance] = []
    for number, text in lines:
        rows.append(performance_row(text, number, rows, path))
    if len(rows) % len(ROWS) or not rows:
        raise StudyError(path, f"the table ends before the row of "
                               f"{expected_row(len(rows) % len(ROWS))}: it has {len(ROWS)} "
                               f"rows for each number of days, one per measure and method",
                         len(rows) + 1)
    return tuple(rows)


def performance_row(text: str, number: int, earlier: list[Performance],
                    path: str) -> Performance:
    """A row of performance.csv, on its own and beside the rows above it."""
    cells = fields(text, path, number, PERFORMANCE_COLUMNS)
    index = len(earlier) % len(ROWS)
    measure, method = ROWS[index]
    if (cells[0], cells[1]) != (measure, method):
        raise StudyError(path, f"{cells[0]},{cells[1]} where {measure},{method} comes next "
                               f"(rows for each number of days: "
                               f"{', '.join(expected_row(i) for i in range(len(ROWS)))})"
                         if (cells[0], cells[1]) in ROWS
                         else f"no measure and method {describe(cells[0] + ',' + cells[1])}; "
                              f"{measure},{method} comes next", number)
    days = whole(cells[2], "days", path, number)
    if not FEWEST_DAYS <= days <= MOST_DAYS:
        raise StudyError(path, f"days {days}: a run has {FEWEST_DAYS} to {MOST_DAYS} days",
                         number)
    if index and days != earlier[-1].days:
        raise StudyError(path, f"days {days}, but the rows above for this study count "
                               f"{earlier[-1].days}", number)
    runs = whole(cells[3], "runs", path, number)
    if earlier and runs != earlier[0].runs:
        raise StudyError(path, f"runs {runs}, but the rows above count {earlier[0].runs}",
                         number)
    if runs < MIN_RUNS:
        raise StudyError(path, f"runs {runs}: a study needs at least {MIN_RUNS} runs for its "
                               f"empirical SE", number)
    figures: dict[str, float] = {}
    for cell, column in zip(cells[4:], PERFORMANCE_COLUMNS[4:]):
        if column in ("truth", "bias"):
            figures[column] = real(cell, column, path, number)
        elif "coverage" in column and not column.endswith("mcse"):
            figures[column] = share(cell, column, path, number)
        else:
            figures[column] = not_negative(cell, column, path, number)
    row = Performance(measure, method, days, runs, line=number, **figures)
    for kind in ("coverage", "be_coverage"):
        ordered(getattr(row, f"{kind}_lower"), getattr(row, kind),
                (f"{kind}_lower", kind), path, number)
        ordered(getattr(row, kind), getattr(row, f"{kind}_upper"),
                (kind, f"{kind}_upper"), path, number)
    return row


# --- runs.csv --------------------------------------------------------------------

class RunsReader:
    """runs.csv's rows, checked against performance.csv's layout: for each
    of its D in turn, runs 1 to N, each with its rows in ROWS order, one
    start state and D to a run. The rows of one study (keep) are kept."""

    def __init__(self, path: str, performance: tuple[Performance, ...], keep: int) -> None:
        self.path = path
        self.runs = performance[0].runs
        self.days = tuple(p.days for p in performance[::len(ROWS)])
        self.keep = keep
        self.intervals = tuple(Intervals(array("d"), array("d"), array("d")) for _ in ROWS)
        self.combos = tuple(expected_row(i).encode("ascii") for i in range(len(ROWS)))
        # The next row: its study, run and place in the run.
        self.group, self.run, self.index = 0, 1, 0
        self.state = b""

    @property
    def done(self) -> bool:
        return self.group == len(self.days)

    def advance_runs(self, count: int) -> None:
        """Past count whole runs."""
        for _ in range(count):
            self.run += 1
            if self.run > self.runs:
                self.group, self.run = self.group + 1, 1

    def quick(self, lines: list[bytes]) -> bool:
        """Whole runs' rows checked at once, their intervals kept where
        they are to be; False (nothing kept) if any is not as it should be."""
        per_run = len(ROWS)
        runs = len(lines) // per_run
        found = RUN_ROWS_RE.findall(b"\n".join(lines))
        if len(found) != len(lines) or self.index:
            return False
        run_texts, states, combos, days, estimates, lowers, uppers = zip(*found)
        heads, group, run, groups = [], self.group, self.run, []
        for _ in range(runs):
            if group == len(self.days):
                return False
            heads.append((str(run).encode("ascii"), str(self.days[group]).encode("ascii")))
            groups.append(group)
            run += 1
            if run > self.runs:
                group, run = group + 1, 1
        first_states = states[0::per_run]
        for j in range(per_run):
            if (combos[j::per_run] != (self.combos[j],) * runs
                    or list(zip(run_texts[j::per_run], days[j::per_run])) != heads
                    or states[j::per_run] != first_states):
                return False
        if max(map(int, first_states)) > LARGEST_STATE:
            return False
        estimate, lower, upper = (array("d", map(float, column))
                                  for column in (estimates, lowers, uppers))
        for column in (estimate, lower, upper):
            if not all(map(math.isfinite, column)):
                return False
        if any(a > b for a, b in zip(lower, upper)):
            return False
        kept = [k for k, g in enumerate(groups) if g == self.keep]
        if kept:
            first, last = kept[0] * per_run, (kept[-1] + 1) * per_run
            for j, intervals in enumerate(self.intervals):
                intervals.estimate.extend(estimate[first + j:last:per_run])
                intervals.lower.extend(lower[first + j:last:per_run])
                intervals.upper.extend(upper[first + j:last:per_run])
        self.advance_runs(runs)
        return True

    def rows(self, lines: list[bytes], number: int) -> None:
        """Check lines one at a time, the first of them line number."""
        for number, line in enumerate((line + b"\n" for line in lines), number):
            self.row(line, number)

    def row(self, line: bytes, number: int) -> None:
        path = self.path
        if self.done:
            raise StudyError(path, f"{describe(text_of(line, path, number))} after the last "
                                   f"run: performance.csv counts {self.runs} runs for each of "
                                   f"{len(self.days)} numbers of days", number)
        m = RUN_ROW_RE.fullmatch(line)
        days = str(self.days[self.group]).encode("ascii")
        if (m is None or m[1] != str(self.run).encode("ascii")
                or m[3] != self.combos[self.index] or m[4] != days
                or (self.index > 0 and m[2] != self.state)):
            self.diagnose(line, number)
        if self.index == 0:
            self.state = m[2]
            if int(m[2]) > LARGEST_STATE:
                raise StudyError(path, f"start_state {m[2].decode()} is more than a 32-bit "
                                       f"state can be ({LARGEST_STATE})", number)
        estimate, lower, upper = (real(m[i].decode(), RUNS_COLUMNS[i], path, number)
                                  for i in (5, 6, 7))
        ordered(lower, upper, ("lower", "upper"), path, number)
        if self.group == self.keep:
            kept = self.intervals[self.index]
            kept.estimate.append(estimate)
            kept.lower.append(lower)
            kept.upper.append(upper)
        self.index += 1
        if self.index == len(ROWS):
            self.index = 0
            self.advance_runs(1)

    def diagnose(self, line: bytes, number: int) -> NoReturn:
        """Raise the StudyError that says what is wrong with a row."""
        path = self.path
        text = text_of(line, path, number)
        cells = fields(text, path, number, RUNS_COLUMNS)
        whole(cells[0], "run", path, number)
        if cells[0] != str(self.run):
            raise StudyError(path, f"run {cells[0]} where run {self.run} comes next "
                                   f"({len(ROWS)} rows a run, runs 1 to {self.runs} for each "
                                   f"number of days)", number)
        whole(cells[1], "start_state", path, number)
        state = self.state.decode("ascii")
        if self.index > 0 and cells[1] != state:
            raise StudyError(path, f"start_state {cells[1]} differs from the start_state "
                                   f"{state} of run {self.run}'s first row", number)
        found = f"{cells[2]},{cells[3]}"
        if found != expected_row(self.index):
            raise StudyError(path, f"{describe(found)} where {expected_row(self.index)} comes "
                                   f"next (each run's rows: "
                                   f"{', '.join(expected_row(i) for i in range(len(ROWS)))})",
                             number)
        whole(cells[4], "days", path, number)
        if int(cells[4]) != self.days[self.group]:
            raise StudyError(path, f"days {cells[4]} where the runs of "
                                   f"{self.days[self.group]} days come next (in "
                                   f"performance.csv's order)", number)
        for cell, column in zip(cells[5:], RUNS_COLUMNS[5:]):
            real(cell, column, path, number)
        raise StudyError(path, f"not a row of the table: {describe(text)}", number)

    def finish(self, number: int) -> None:
        """The table ended after line number: it must hold every run."""
        if not self.done:
            if number == 1:
                raise StudyError(self.path, f"the table has no rows: performance.csv counts "
                                            f"{self.runs} runs", number)
            raise StudyError(self.path, f"the table ends inside run {self.run} of "
                                        f"{self.days[self.group]} days: performance.csv "
                                        f"counts {self.runs} runs for each number of days",
                             number)


class LineError(StudyError):
    """A line too long to be one of the table's, or the last line cut short."""


def blocks_of(stream: BinaryIO, path: str, number: int) -> Iterator[list[bytes]]:
    """The stream's lines after line number, without their line feeds, a
    list at a time; LineError for a line longer than MAX_LINE or a last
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


def read_runs(stream: BinaryIO, path: str, performance: tuple[Performance, ...],
              keep: int) -> tuple[Intervals, ...]:
    """runs.csv, row by row against performance.csv's layout; the
    intervals of study number keep (0 for the first D).

    The rows are read in blocks of whole runs, each checked at once; a
    block that fails is checked again row by row, which says what is wrong
    where."""
    header(lines_of(stream, path), path, RUNS_COLUMNS)
    reader = RunsReader(path, performance, keep)
    pending: list[bytes] = []
    number = 1   # the last line checked
    try:
        for lines in blocks_of(stream, path, number):
            pending.extend(lines)
            runs = len(pending) - len(pending) % len(ROWS)
            if runs:
                block, pending = pending[:runs], pending[runs:]
                if not reader.quick(block):
                    reader.rows(block, number + 1)
                number += runs
    except LineError:
        reader.rows(pending, number + 1)   # an error above the line comes first
        raise
    reader.rows(pending, number + 1)
    reader.finish(number + len(pending))
    return reader.intervals


# --- The study folder ------------------------------------------------------------

def read_study(folder: str, zip_days: Optional[int] = None) -> Study:
    """The study in folder, keeping the runs of the zip_days study (by
    default the 20-day one, or the first where there is none);
    StudyError if a table cannot be read or is not one of a study's, or
    the study has no zip_days."""
    def read(table: Opener) -> Study:
        with table(PERFORMANCE) as stream:
            performance = read_performance(stream, stream.name)
        days = tuple(p.days for p in performance[::len(ROWS)])
        chosen = DEFAULT_ZIP_DAYS if DEFAULT_ZIP_DAYS in days else days[0]
        if zip_days is not None:
            if zip_days not in days:
                raise StudyError(stream.name, f"no study of {zip_days} days to draw (--days): "
                                              f"its runs have "
                                              f"{', '.join(map(str, days))} days")
            chosen = zip_days
        with table(RUNS) as stream:
            intervals = read_runs(stream, stream.name, performance, days.index(chosen))
        return Study(performance, chosen, intervals)
    return in_folder(folder, "the study folder", read)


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

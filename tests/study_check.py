# SPDX-License-Identifier: MIT
"""barbershop-study checked against a simulation of its own.

The model is simulated here again, in plain Python: the generator, the two
classes of customer, the day's queue and the six measures of a day, each
run continuing the stream where the one before it stopped. Every table the
study writes is then recomputed with the statistics module and compared:

- each run's start state, for each number of days D the study was given;
- each run's days, against the report barbershop-seeded --days D prints
  from that start state (which validates this simulation, and for 20 days
  the measures against the companions' summary);
- the runs' intervals: the t-interval is mean -/+ t sd / sqrt(D) of the
  simulated days, with Student's t(0.975, D - 1) written down below; the
  program's bounds are its four interval reports worked out here in single
  precision from the run's last day and its most waiters on one day, and
  are the text of the report barbershop-seeded --days D prints; the
  estimate is the middle of the bounds;
- every figure of the performance table, each D's truth from the 20 T days
  that follow its N runs, and each coverage's 95 % Wilson interval;
- the performance table on standard output is the one written to a folder.

The study prints six significant digits, and the program's bounds are known
here only as the report prints them; every comparison allows what that
rounding, carried through the computation, can move a figure by, and no
more.

Run by CTest, which names the programs in BARBERSHOP_STUDY and
BARBERSHOP_SEEDED and finds the companions' package through PYTHONPATH; by
hand, from the source folder after `make test`:
    PYTHONPATH=tools python3 -B tests/study_check.py
"""

from __future__ import annotations

import csv
import io
import math
import os
import statistics
import struct
import subprocess
import tempfile
import unittest
from dataclasses import dataclass
from decimal import Decimal
from pathlib import Path
from typing import NamedTuple, Optional, Sequence

from barbershop_tools.model import Report
from barbershop_tools.report import parse_report
from barbershop_tools.summary import summary

SOURCE = Path(__file__).resolve().parent.parent
STUDY = os.environ.get("BARBERSHOP_STUDY", str(SOURCE / "build" / "barbershop-study"))
SEEDED = os.environ.get("BARBERSHOP_SEEDED", str(SOURCE / "build" / "barbershop-seeded"))
SECONDS = 60  # for any one program run

TRUTH_RUN_DAYS = 20
DAY_MINUTES = 480
# Student's t(0.975, D - 1), from tables of the t distribution, to six
# decimals: the half-width's factor for a run of D days.
T_FACTORS = {5: 2.776445, 20: 2.093024}
T_FACTOR_ERROR = 5e-7
# The normal distribution's 0.975 quantile, for the Wilson interval.
Z = 1.959964
Z_ERROR = 5e-7

MEASURES = ("customers", "share_waited", "queued_minutes_per_customer",
            "mean_number_waiting", "idle_share", "most_waiting_at_once")
# The report's interval report about a measure, where it has one, by the
# companions' key: "Motevasete Zamane Entezare...", "Motevasete Zamanie
# Tedade...", "Darsade Bikarie..." and "Hade Aksare Toule Saf".
REPORT_KEYS = {
    "queued_minutes_per_customer": "delay",
    "mean_number_waiting": "in_queue",
    "idle_share": "idle",
    "most_waiting_at_once": "queue_length",
}
# The rows of both tables within a run: each measure's t-interval, then the
# program's.
JUDGED = tuple((measure, method) for measure in MEASURES
               for method in ("t", "program")
               if method == "t" or measure in REPORT_KEYS)

PERFORMANCE_COLUMNS = ("measure,method,days,runs,truth,truth_mcse,bias,bias_mcse,emp_se,emp_se_mcse,"
                       "mean_width,coverage,coverage_mcse,be_coverage,be_coverage_mcse,"
                       "coverage_lower,coverage_upper,be_coverage_lower,be_coverage_upper")
RUNS_COLUMNS = "run,start_state,measure,method,days,estimate,lower,upper"

# How far apart two double computations of one figure may be, relative to
# the size of what they are computed from: many orders above the
# differences of summation order, many below a sixth significant digit.
NOISE = 1e-12


# --- The model ----------------------------------------------------------------

class Generator:
    """The program's linear congruential generator."""

    def __init__(self, state: int) -> None:
        self.state = state

    def draw(self) -> int:
        self.state = (self.state * 22695477 + 1) % 2**32
        return (self.state >> 16) & 0x7FFF


class Customer(NamedTuple):
    gap: int
    service: int
    arrival: int
    start: int
    end: int

    @property
    def waited(self) -> bool:
        return self.start > self.arrival


def simulate_day(generator: Generator) -> list[Customer]:
    """A day's customers: the 1st, 3rd, ... of the short class, the others
    of the long class, arriving until the clock passes DAY_MINUTES."""
    customers: list[Customer] = []
    arrival = end = clock = 0
    while clock <= DAY_MINUTES:
        short_gap = generator.draw() % 20 + 25
        long_gap = generator.draw() % 40 + 40
        if len(customers) % 2 == 0:
            gap = short_gap
            service = generator.draw() % 12 + 12
        else:
            gap = long_gap
            service = generator.draw() % 12
            service += generator.draw() % 4 + 20
        arrival += gap
        start = max(arrival, end)
        end = start + service
        customers.append(Customer(gap, service, arrival, start, end))
        clock = arrival
    return customers


def most_waiting_at_once(customers: Sequence[Customer]) -> int:
    """The most customers in the queue at one moment. A customer is in it
    from its arrival until its service starts (gone at that minute), and
    the queue grows only when one who waits arrives, so its most is at one
    of those arrivals."""
    waiters = [c for c in customers if c.start > c.arrival]
    return max((sum(1 for c in waiters if c.arrival <= moment < c.start)
                for moment in (c.arrival for c in waiters)), default=0)


def day_values(customers: Sequence[Customer]) -> dict[str, float]:
    """The six measures of a day."""
    count = len(customers)
    queued = sum(c.start - c.arrival for c in customers)
    idle = sum(c.start - previous_end for c, previous_end
               in zip(customers, [0] + [c.end for c in customers]))
    last_end = customers[-1].end
    return {
        "customers": count,
        "share_waited": sum(1 for c in customers if c.start > c.arrival) / count,
        "queued_minutes_per_customer": queued / count,
        "mean_number_waiting": queued / last_end,
        "idle_share": idle / last_end,
        "most_waiting_at_once": most_waiting_at_once(customers),
    }


@dataclass(frozen=True)
class Run:
    start_state: int
    days: tuple[tuple[Customer, ...], ...]
    measures: tuple[dict[str, float], ...]  # each day's

    def values(self, measure: str) -> list[float]:
        """The measure's value on each day."""
        return [day[measure] for day in self.measures]


def simulate_runs(generator: Generator, count: int, days: int) -> list[Run]:
    """`count` runs of `days` days, the first from the generator's state,
    each of the others from where the one before it stopped."""
    runs = []
    for _ in range(count):
        start_state = generator.state
        run_days = tuple(tuple(simulate_day(generator)) for _ in range(days))
        runs.append(Run(start_state, run_days, tuple(map(day_values, run_days))))
    return runs


# --- The program's interval reports, in single precision ------------------------

def single(value: float) -> float:
    """A value stored as the program stores its reals: rounded to float."""
    stored: float = struct.unpack("f", struct.pack("f", value))[0]
    return stored


def program_intervals(run: Run) -> dict[str, tuple[float, float]]:
    """The four interval reports made after a run's last day: every stored
    value rounded to float, the arithmetic between stores in double. The
    centre and spread come from the last day's totals (the spread is
    (value - centre)^2 / 19 whatever the days), the queue-length report's
    from the most customers who waited on any one day, and every
    half-width is spread / sqrt(10) x 2.093."""
    last = run.days[-1]
    count = len(last)
    waiters = sum(1 for c in last if c.waited)
    queue_cells = sum(c.start - c.arrival if c.waited else 1 for c in last)
    idle = sum(c.start - previous_end for c, previous_end in zip(last, [0] + [c.end for c in last]))
    t = single(2.093)
    root_ten = math.sqrt(10.0)

    def spread(value: float, centre: float) -> float:
        return single((value - centre) * (value - centre) / 19.0)

    def bounds(centre: float, half_width: float) -> tuple[float, float]:
        return single(centre - half_width), single(half_width + centre)

    most_waiters = max(sum(1 for c in day if c.waited) for day in run.days)
    queue_centre = float(most_waiters // 10)
    delay_centre = single(queue_cells / count)
    in_queue_centre = single(waiters / count)
    idle_centre = single(idle / count)
    idle_lower, idle_upper = bounds(idle_centre, t * spread(0.0, idle_centre) / root_ten)
    return {
        "most_waiting_at_once": bounds(queue_centre, spread(most_waiters, queue_centre) / root_ten * t),
        "queued_minutes_per_customer": bounds(delay_centre, spread(queue_cells, delay_centre) / root_ten * t),
        "mean_number_waiting": bounds(in_queue_centre, t * spread(waiters, in_queue_centre) / root_ten),
        "idle_share": (single(idle_lower / 100.0), single(idle_upper / 100.0)),
    }


def wilson_interval(k: int, n: int, z: float) -> tuple[float, float]:
    """The 95 % Wilson score interval of k in n, clipped to 0..1."""
    p = k / n
    a = z * z / n
    centre = (p + a / 2) / (1 + a)
    half_width = z / (1 + a) * math.sqrt(p * (1 - p) / n + a / (4 * n))
    return max(0.0, centre - half_width), min(1.0, centre + half_width)


# --- Figures known to within an error -------------------------------------------

@dataclass(frozen=True)
class Bounds:
    """An interval's bounds, each known to within its error."""

    lower: float
    upper: float
    lower_error: float
    upper_error: float

    @property
    def middle(self) -> float:
        return (self.lower + self.upper) / 2

    @property
    def middle_error(self) -> float:
        return (self.lower_error + self.upper_error) / 2 + NOISE * abs(self.middle)

    def holds(self, value: float, error: float) -> Optional[bool]:
        """Whether lower <= value <= upper, both included; None where the
        errors leave it open."""
        if self.lower + self.lower_error <= value - error and value + error <= self.upper - self.upper_error:
            return True
        if value + error < self.lower - self.lower_error or value - error > self.upper + self.upper_error:
            return False
        return None


def half_unit(printed: str) -> float:
    """How far a figure printed with %g (six significant digits) may be
    from the value it was printed from; 0 for "0", which only a zero prints."""
    value = Decimal(printed)
    return 0.0 if value == 0 else 0.5 * 10.0 ** (value.adjusted() - 5)


def printed_bounds(lower: str, upper: str) -> Bounds:
    return Bounds(float(lower), float(upper), half_unit(lower), half_unit(upper))


def computed_bounds(lower: float, upper: float) -> Bounds:
    scale = NOISE * (abs(lower) + abs(upper))
    return Bounds(lower, upper, scale, scale)


def t_bounds(values: Sequence[float]) -> Bounds:
    """The t-interval of D days: mean -/+ t(0.975, D - 1) sd / sqrt(D), its
    error the t factor's as written above."""
    mean = statistics.fmean(values)
    root_n_sd = statistics.stdev(values) / math.sqrt(len(values))
    half_width = T_FACTORS[len(values)] * root_n_sd
    bounds = computed_bounds(mean - half_width, mean + half_width)
    error = T_FACTOR_ERROR * root_n_sd
    return Bounds(bounds.lower, bounds.upper, bounds.lower_error + error, bounds.upper_error + error)


def agrees(printed: str, value: float, error: float = 0.0) -> bool:
    """Whether %g could have printed `printed` for a value that `value`,
    known to within `error`, stands for."""
    return abs(float(printed) - value) <= half_unit(printed) + error + NOISE * abs(value)


# --- Running the programs ----------------------------------------------------------

# The one line barbershop-study may write on standard error and still succeed.
ROUGH_TRUTH_WARNING = b"barbershop-study: warning: the truth is too rough to judge coverage"


def run_program(*args: str) -> bytes:
    """A program's standard output; it must succeed and say nothing on
    standard error but the study's warning of a rough truth (these small
    studies' truths are)."""
    done = subprocess.run(args, capture_output=True, timeout=SECONDS, check=False)
    warned = done.stderr.startswith(ROUGH_TRUTH_WARNING) and done.stderr.count(b"\n") == 1
    if done.returncode != 0 or (done.stderr and not warned):
        raise AssertionError(f"{' '.join(args)} exited with {done.returncode}: "
                             f"{done.stderr.decode(errors='replace')}")
    return done.stdout


def seeded_report(state: int) -> Report:
    """The report barbershop-seeded prints from `state`, parsed (and so
    checked) by the companions' package."""
    return parse_report(run_program(SEEDED, str(state)))


@dataclass(frozen=True)
class SeededRun:
    """A run that barbershop-seeded --days D printed: its customer rows
    (gap, service, arrival, start, end) day by day, and the text of its
    eight Final_Result bounds in the report's order."""

    days: list[list[tuple[int, ...]]]
    bounds: list[str]


def seeded_run(state: int, days: int) -> SeededRun:
    """The run of `days` days from `state`, read here line by line: a line
    of nine numbers is a customer row (its id 1 opens a day), a
    "Final_Result" line a bound."""
    text = run_program(SEEDED, "--days", str(days), str(state)).decode("ascii")
    run = SeededRun([], [])
    for line in text.splitlines():
        cells = line.split()
        if len(cells) == 9 and all(cell.isdigit() for cell in cells):
            numbers = tuple(map(int, cells))
            if numbers[0] == 1:
                run.days.append([])
            run.days[-1].append(numbers[1:6])
        elif line.startswith("Final_Result"):
            run.bounds.append(line.partition(":")[2])
    return run


# The interval reports in the order the report writes them.
REPORT_ORDER = ("most_waiting_at_once", "queued_minutes_per_customer", "mean_number_waiting", "idle_share")


@dataclass(frozen=True)
class StudyTables:
    performance: bytes
    runs: bytes


def table_rows(data: bytes, header: str) -> list[dict[str, str]]:
    """A CSV table's rows after its header line, which must be `header`."""
    text = data.decode("ascii")
    first = text.partition("\n")[0]
    if first != header:
        raise AssertionError(f"the header is {first!r}, not {header!r}")
    return list(csv.DictReader(io.StringIO(text, newline="")))


def study_arguments(state: int, runs: int, truth_runs: int, days: Sequence[int]) -> tuple[str, ...]:
    """The study's command line; without --days for the 20 days alone."""
    arguments: tuple[str, ...] = ("--runs", str(runs), "--truth-runs", str(truth_runs), "--state", str(state))
    if tuple(days) != (20,):
        arguments += ("--days", ",".join(map(str, days)))
    return arguments


def run_study(arguments: Sequence[str]) -> StudyTables:
    with tempfile.TemporaryDirectory() as folder:
        if run_program(STUDY, *arguments, "--output-dir", folder):
            raise AssertionError("barbershop-study printed something with --output-dir")
        return StudyTables((Path(folder) / "performance.csv").read_bytes(),
                           (Path(folder) / "runs.csv").read_bytes())


# --- The checks ----------------------------------------------------------------------

@dataclass(frozen=True)
class DaysStudy:
    """One D's part of a study: the runs judged as simulated here, the truth
    runs that follow them, and that D's rows of both tables."""

    days: int
    simulated: list[Run]
    truth_runs: list[Run]
    runs_rows: list[dict[str, str]]
    performance_rows: list[dict[str, str]]

    def run_rows(self, run: int) -> dict[tuple[str, str], dict[str, str]]:
        """The runs table's rows of run `run` (1-based), by measure and method."""
        rows = self.runs_rows[(run - 1) * len(JUDGED):run * len(JUDGED)]
        return {(row["measure"], row["method"]): row for row in rows}

    def bounds(self, run: int, measure: str, method: str) -> Bounds:
        """A run's interval worked out here: the t-interval from the
        simulated days, the program's from its reports worked out in
        single precision (exact: a float prints the same to six digits)."""
        if method == "t":
            return t_bounds(self.simulated[run - 1].values(measure))
        lower, upper = program_intervals(self.simulated[run - 1])[measure]
        return computed_bounds(lower, upper)


class StudyChecks(unittest.TestCase):
    """Every check of one study; a subclass names its arguments (load_tests
    leaves this class itself out)."""

    STATE = 1
    RUNS = 2
    TRUTH_RUNS = 1
    DAYS: tuple[int, ...] = (20,)

    tables: StudyTables
    studies: list[DaysStudy]

    @classmethod
    def setUpClass(cls) -> None:
        cls.tables = run_study(study_arguments(cls.STATE, cls.RUNS, cls.TRUTH_RUNS, cls.DAYS))
        runs_rows = table_rows(cls.tables.runs, RUNS_COLUMNS)
        performance_rows = table_rows(cls.tables.performance, PERFORMANCE_COLUMNS)
        cls.studies = []
        for index, days in enumerate(cls.DAYS):
            # Every D from the same start state; its truth from the runs that follow its own.
            generator = Generator(cls.STATE)
            simulated = simulate_runs(generator, cls.RUNS, days)
            truth_runs = simulate_runs(generator, cls.TRUTH_RUNS, TRUTH_RUN_DAYS)
            runs_per_d = cls.RUNS * len(JUDGED)
            cls.studies.append(DaysStudy(
                days, simulated, truth_runs,
                runs_rows[index * runs_per_d:(index + 1) * runs_per_d],
                performance_rows[index * len(JUDGED):(index + 1) * len(JUDGED)]))

    def test_runs_table_lists_every_run_and_interval_in_order(self) -> None:
        rows = [row for study in self.studies for row in study.runs_rows]
        self.assertEqual(len(rows), len(table_rows(self.tables.runs, RUNS_COLUMNS)))
        self.assertEqual([(row["days"], row["run"], row["measure"], row["method"]) for row in rows],
                         [(str(days), str(run), measure, method) for days in self.DAYS
                          for run in range(1, self.RUNS + 1) for measure, method in JUDGED])

    def test_each_run_starts_where_the_one_before_stopped(self) -> None:
        for study in self.studies:
            for run, simulated in enumerate(study.simulated, start=1):
                for row in study.run_rows(run).values():
                    self.assertEqual((study.days, run, int(row["start_state"])),
                                     (study.days, run, simulated.start_state))

    def test_the_simulated_days_are_barbershop_seeded_days(self) -> None:
        """The simulation here prints the same customers as the program,
        the runs of D days as barbershop-seeded --days D does, and, for 20
        days, its measures are the companions' summary's."""
        for study in self.studies:
            # The first and the last run, and the first and the last truth
            # run (one, if they are one): the truth follows on in the stream.
            checked = [(run, study.days) for run in study.simulated[:1] + study.simulated[1:][-1:]]
            checked += [(run, TRUTH_RUN_DAYS) for run in study.truth_runs[:1] + study.truth_runs[1:][-1:]]
            for run, days in checked:
                with self.subTest(days=days, start_state=run.start_state):
                    printed = seeded_run(run.start_state, days)
                    self.assertEqual([[(c.gap, c.service, c.arrival, c.start, c.end) for c in day]
                                      for day in run.days], printed.days)
                    if days == 20:
                        report = seeded_report(run.start_state)
                        self.assertEqual({measure.name: list(measure.values) for measure in summary(report)},
                                         {measure: run.values(measure) for measure in MEASURES})

    def test_program_bounds_are_barbershop_seededs_text(self) -> None:
        """The runs table's program rows name runs that barbershop-seeded
        --days D prints: their bounds are its report's text."""
        for study in self.studies:
            for run in sorted({1, self.RUNS}):
                rows = study.run_rows(run)
                printed = seeded_run(int(rows["customers", "t"]["start_state"]), study.days)
                with self.subTest(days=study.days, run=run):
                    self.assertEqual([(rows[measure, "program"]["lower"], rows[measure, "program"]["upper"])
                                      for measure in REPORT_ORDER],
                                     list(zip(printed.bounds[0::2], printed.bounds[1::2])))

    def test_intervals_are_those_worked_out_here(self) -> None:
        for study in self.studies:
            for run in range(1, self.RUNS + 1):
                for (measure, method), row in study.run_rows(run).items():
                    bounds = study.bounds(run, measure, method)
                    with self.subTest(days=study.days, run=run, measure=measure, method=method):
                        self.assertTrue(agrees(row["lower"], bounds.lower, bounds.lower_error)
                                        and agrees(row["upper"], bounds.upper, bounds.upper_error),
                                        f"{row['lower']}, {row['upper']} where the check gives "
                                        f"{bounds.lower!r}, {bounds.upper!r}")

    def test_estimates_are_the_middles_of_the_bounds(self) -> None:
        for study in self.studies:
            for run in range(1, self.RUNS + 1):
                for (measure, method), row in study.run_rows(run).items():
                    bounds = study.bounds(run, measure, method)
                    with self.subTest(days=study.days, run=run, measure=measure, method=method):
                        self.assertTrue(agrees(row["estimate"], bounds.middle, bounds.middle_error),
                                        f"estimate {row['estimate']}, bounds {row['lower']}, "
                                        f"{row['upper']}")

    def test_performance_table(self) -> None:
        """Every figure, from the simulated truth runs and the intervals
        worked out here."""
        rows = [row for study in self.studies for row in study.performance_rows]
        self.assertEqual(len(rows), len(table_rows(self.tables.performance, PERFORMANCE_COLUMNS)))
        self.assertEqual([(row["measure"], row["method"], row["days"], row["runs"]) for row in rows],
                         [(measure, method, str(days), str(self.RUNS))
                          for days in self.DAYS for measure, method in JUDGED])
        for study in self.studies:
            for row in study.performance_rows:
                with self.subTest(days=study.days, measure=row["measure"], method=row["method"]):
                    self.check_performance_row(study, row)

    def check_performance_row(self, study: DaysStudy, row: dict[str, str]) -> None:
        n = self.RUNS
        measure, method = row["measure"], row["method"]
        truth_days = [value for run in study.truth_runs for value in run.values(measure)]
        truth = statistics.fmean(truth_days)
        truth_error = NOISE * abs(truth)
        intervals = [study.bounds(run, measure, method) for run in range(1, n + 1)]
        estimates = [bounds.middle for bounds in intervals]
        errors = [bounds.middle_error for bounds in intervals]
        mean_estimate = statistics.fmean(estimates)
        mean_error = statistics.fmean(errors)
        emp_se = statistics.stdev(estimates)
        # An sd moves by at most the root mean square of its values' moves.
        emp_se_error = math.sqrt(sum(e * e for e in errors) / (n - 1))
        expected = {
            "truth": (truth, truth_error),
            "truth_mcse": (statistics.stdev(truth_days) / math.sqrt(len(truth_days)), 0.0),
            "bias": (mean_estimate - truth, mean_error + truth_error),
            "bias_mcse": (emp_se / math.sqrt(n), emp_se_error / math.sqrt(n)),
            "emp_se": (emp_se, emp_se_error),
            "emp_se_mcse": (emp_se / math.sqrt(2 * (n - 1)), emp_se_error / math.sqrt(2 * (n - 1))),
            "mean_width": (statistics.fmean(b.upper - b.lower for b in intervals),
                           statistics.fmean(b.lower_error + b.upper_error for b in intervals)),
        }
        for column, (value, error) in expected.items():
            self.assertTrue(agrees(row[column], value, error),
                            f"{column} {row[column]} where the check gives {value!r} (to within {error:g})")
        for column, value, error in (("coverage", truth, truth_error),
                                     ("be_coverage", mean_estimate, mean_error)):
            held = [bounds.holds(value, error) for bounds in intervals]
            possible = range(held.count(True), n - held.count(False) + 1)
            self.assertTrue(any(self.share_agrees(row, column, k, n) for k in possible),
                            f"{column} {row[column]} (mcse {row[column + '_mcse']}, Wilson "
                            f"{row[column + '_lower']} to {row[column + '_upper']}) where "
                            f"{'/'.join(map(str, possible))} of {n} runs hold {value!r}")

    @staticmethod
    def share_agrees(row: dict[str, str], column: str, k: int, n: int) -> bool:
        """Whether the row's share, its Monte-Carlo SE and its Wilson
        interval are those of k runs in n."""
        low = wilson_interval(k, n, Z - Z_ERROR)
        high = wilson_interval(k, n, Z + Z_ERROR)
        lower_error = abs(low[0] - high[0]) / 2
        upper_error = abs(low[1] - high[1]) / 2
        return (agrees(row[column], k / n)
                and agrees(row[column + "_mcse"], math.sqrt(k / n * (1 - k / n) / n))
                and agrees(row[column + "_lower"], (low[0] + high[0]) / 2, lower_error)
                and agrees(row[column + "_upper"], (low[1] + high[1]) / 2, upper_error))

    def test_standard_output_is_the_written_performance_table(self) -> None:
        printed = run_program(STUDY, *study_arguments(self.STATE, self.RUNS, self.TRUTH_RUNS, self.DAYS))
        self.assertEqual(printed, self.tables.performance)


class StandardStudy(StudyChecks):
    """20 runs from the default start state, judged against 200 truth runs."""

    RUNS = 20
    TRUTH_RUNS = 200

    def test_the_default_start_state_is_1(self) -> None:
        printed = run_program(STUDY, "--runs", str(self.RUNS), "--truth-runs", str(self.TRUTH_RUNS))
        self.assertEqual(printed, self.tables.performance)
        self.assertEqual(self.studies[0].simulated[0].start_state, 1)


class FiveAndTwentyDays(StudyChecks):
    """20 runs of 5 days, then 20 runs of 20 days, each from state 3 and
    each judged against the 20 truth runs that follow its runs."""

    STATE = 3
    RUNS = 20
    TRUTH_RUNS = 20
    DAYS = (5, 20)

    def test_every_days_runs_start_from_the_start_state(self) -> None:
        for study in self.studies:
            self.assertEqual((study.days, study.run_rows(1)["customers", "t"]["start_state"]),
                             (study.days, "3"))


class FromState7(StudyChecks):
    """Run 1 from state 7 is the run barbershop-seeded 7 prints: its 20-day
    intervals are those of the companions' summary (with the program's
    2.093 there, to within what 2.093024 moves them), its program bounds the
    report's."""

    STATE = 7

    def test_first_run_is_barbershop_seeded_7(self) -> None:
        report = seeded_report(7)
        rows = self.studies[0].run_rows(1)
        self.assertEqual(rows["customers", "t"]["start_state"], "7")
        for measure in summary(report):
            lower, upper = measure.interval
            # The summary's half-width has 2.093; the study's 2.093024.
            shift = (upper - lower) / 2 * (2.093024 / 2.093 - 1)
            lower, upper = lower - shift, upper + shift
            row = rows[measure.name, "t"]
            bounds = computed_bounds(lower, upper)
            error = T_FACTOR_ERROR / 2.093 * (upper - lower) / 2
            with self.subTest(measure=measure.name):
                self.assertTrue(agrees(row["lower"], lower, bounds.lower_error + error)
                                and agrees(row["upper"], upper, bounds.upper_error + error)
                                and agrees(row["estimate"], bounds.middle, bounds.middle_error),
                                f"{row['estimate']} in {row['lower']}, {row['upper']} where the "
                                f"summary gives {lower!r}, {upper!r}")
                if measure.report is not None:
                    row = rows[measure.name, "program"]
                    self.assertEqual((row["lower"], row["upper"]),
                                     (measure.report.lower.text, measure.report.upper.text))


def state_whose_runs_end_without_a_wait(runs: int) -> int:
    """The first start state whose `runs` runs each end on a day when
    nobody waited: the waiting-count report's bounds are then 0 and 0 in
    every run, and so is its mean estimate."""
    state = 1
    while not all(all(c.start == c.arrival for c in run.days[-1])
                  for run in simulate_runs(Generator(state), runs, 20)):
        state += 1
    return state


class SinglePointIntervals(StudyChecks):
    """Bounds equal to the value they judge hold it: every run's
    waiting-count interval is [0, 0], and holds the mean estimate, 0."""

    @classmethod
    def setUpClass(cls) -> None:
        cls.STATE = state_whose_runs_end_without_a_wait(cls.RUNS)
        super().setUpClass()

    def test_every_point_interval_holds_the_mean_estimate(self) -> None:
        row = next(row for row in self.studies[0].performance_rows
                   if (row["measure"], row["method"]) == ("mean_number_waiting", "program"))
        self.assertEqual((row["emp_se"], row["mean_width"], row["be_coverage"], row["be_coverage_mcse"]),
                         ("0", "0", "1", "0"))


def load_tests(loader: unittest.TestLoader, tests: unittest.TestSuite,
               pattern: Optional[str]) -> unittest.TestSuite:
    """The four studies; StudyChecks alone has no arguments of its own."""
    return unittest.TestSuite(loader.loadTestsFromTestCase(case)
                              for case in (StandardStudy, FiveAndTwentyDays, FromState7, SinglePointIntervals))


if __name__ == "__main__":
    unittest.main()

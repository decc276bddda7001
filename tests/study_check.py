# SPDX-License-Identifier: MIT
"""barbershop-study checked against a simulation of its own.

The model is simulated here again, in plain Python: the generator, the two
classes of customer, the day's queue and the six measures of a day, each
run continuing the stream where the one before it stopped. Every table the
study writes is then recomputed with the statistics module and compared:

- each run's start state;
- each run's days, against the report barbershop-seeded prints from that
  start state (which validates this simulation, and the measures against
  the companions' summary);
- the runs' intervals: the program's bounds are the report's text, the
  20-day interval is mean -/+ 2.093 sd / sqrt(20) of the simulated days,
  and the estimate is the middle of the bounds;
- every figure of the performance table;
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

DAYS = 20
DAY_MINUTES = 480
T_FACTOR = 2.093  # Student t, 95 %, 19 degrees of freedom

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
# The rows of both tables within a run: each measure's 20-day interval,
# then the program's.
JUDGED = tuple((measure, method) for measure in MEASURES
               for method in ("t20", "program")
               if method == "t20" or measure in REPORT_KEYS)

PERFORMANCE_COLUMNS = ("measure,method,runs,truth,truth_mcse,bias,bias_mcse,emp_se,emp_se_mcse,"
                       "mean_width,coverage,coverage_mcse,be_coverage,be_coverage_mcse")
RUNS_COLUMNS = "run,start_state,measure,method,estimate,lower,upper"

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


def simulate_runs(state: int, count: int) -> list[Run]:
    """`count` runs, the first from generator state `state`, each of the
    others from where the one before it stopped."""
    generator = Generator(state)
    runs = []
    for _ in range(count):
        start_state = generator.state
        days = tuple(tuple(simulate_day(generator)) for _ in range(DAYS))
        runs.append(Run(start_state, days, tuple(map(day_values, days))))
    return runs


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


def t20_bounds(values: Sequence[float]) -> Bounds:
    """The 20-day interval: mean -/+ T_FACTOR sd / sqrt(days)."""
    mean = statistics.fmean(values)
    half_width = T_FACTOR * statistics.stdev(values) / math.sqrt(len(values))
    return computed_bounds(mean - half_width, mean + half_width)


def agrees(printed: str, value: float, error: float = 0.0) -> bool:
    """Whether %g could have printed `printed` for a value that `value`,
    known to within `error`, stands for."""
    return abs(float(printed) - value) <= half_unit(printed) + error + NOISE * abs(value)


# --- Running the programs ----------------------------------------------------------

def run_program(*args: str) -> bytes:
    """A program's standard output; it must succeed and say nothing on
    standard error."""
    done = subprocess.run(args, capture_output=True, timeout=SECONDS, check=False)
    if done.returncode != 0 or done.stderr:
        raise AssertionError(f"{' '.join(args)} exited with {done.returncode}: "
                             f"{done.stderr.decode(errors='replace')}")
    return done.stdout


def seeded_report(state: int) -> Report:
    """The report barbershop-seeded prints from `state`, parsed (and so
    checked) by the companions' package."""
    return parse_report(run_program(SEEDED, str(state)))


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


def run_study(state: int, runs: int, truth_runs: int) -> StudyTables:
    arguments = ("--runs", str(runs), "--truth-runs", str(truth_runs), "--state", str(state))
    with tempfile.TemporaryDirectory() as folder:
        if run_program(STUDY, *arguments, "--output-dir", folder):
            raise AssertionError("barbershop-study printed something with --output-dir")
        return StudyTables((Path(folder) / "performance.csv").read_bytes(),
                           (Path(folder) / "runs.csv").read_bytes())


# --- The checks ----------------------------------------------------------------------

class StudyChecks(unittest.TestCase):
    """Every check of one study; a subclass names its arguments (load_tests
    leaves this class itself out)."""

    STATE = 1
    RUNS = 2
    TRUTH_RUNS = 1

    tables: StudyTables
    runs_rows: list[dict[str, str]]
    performance_rows: list[dict[str, str]]
    simulated: list[Run]
    truth_runs: list[Run]
    reports: list[Report]

    @classmethod
    def setUpClass(cls) -> None:
        cls.tables = run_study(cls.STATE, cls.RUNS, cls.TRUTH_RUNS)
        cls.runs_rows = table_rows(cls.tables.runs, RUNS_COLUMNS)
        cls.performance_rows = table_rows(cls.tables.performance, PERFORMANCE_COLUMNS)
        runs = simulate_runs(cls.STATE, cls.RUNS + cls.TRUTH_RUNS)
        cls.simulated, cls.truth_runs = runs[:cls.RUNS], runs[cls.RUNS:]
        cls.reports = [seeded_report(run.start_state) for run in cls.simulated]

    def run_rows(self, run: int) -> dict[tuple[str, str], dict[str, str]]:
        """The runs table's rows of run `run` (1-based), by measure and method."""
        rows = self.runs_rows[(run - 1) * len(JUDGED):run * len(JUDGED)]
        return {(row["measure"], row["method"]): row for row in rows}

    def bounds(self, run: int, measure: str, method: str) -> Bounds:
        """A run's interval worked out here: the 20-day interval from the
        simulated days, the program's as the report prints it."""
        if method == "t20":
            return t20_bounds(self.simulated[run - 1].values(measure))
        report = self.reports[run - 1].interval(REPORT_KEYS[measure])
        return printed_bounds(report.lower.text, report.upper.text)

    def test_runs_table_lists_every_run_and_interval_in_order(self) -> None:
        self.assertEqual([(row["run"], row["measure"], row["method"]) for row in self.runs_rows],
                         [(str(run), measure, method) for run in range(1, self.RUNS + 1)
                          for measure, method in JUDGED])

    def test_each_run_starts_where_the_one_before_stopped(self) -> None:
        for run, simulated in enumerate(self.simulated, start=1):
            for row in self.run_rows(run).values():
                self.assertEqual((run, int(row["start_state"])), (run, simulated.start_state))

    def test_the_simulated_days_are_barbershop_seeded_days(self) -> None:
        """The simulation here prints the same customers as the program,
        and its measures are the companions' summary's."""
        checked = list(zip(self.simulated, self.reports))
        # The first and the last truth run too (one, if they are one): the
        # truth follows on in the stream.
        first_and_last = self.truth_runs[:1] + self.truth_runs[1:][-1:]
        checked += [(run, seeded_report(run.start_state)) for run in first_and_last]
        for run, report in checked:
            with self.subTest(start_state=run.start_state):
                self.assertEqual([[(c.gap, c.service, c.arrival, c.start, c.end) for c in day]
                                  for day in run.days],
                                 [[(r.gap, r.service, r.arrival, r.start, r.end) for r in day.rows]
                                  for day in report.days])
                self.assertEqual({measure.name: list(measure.values) for measure in summary(report)},
                                 {measure: run.values(measure) for measure in MEASURES})

    def test_program_bounds_are_the_reports_text(self) -> None:
        for run, report in enumerate(self.reports, start=1):
            rows = self.run_rows(run)
            for measure, key in REPORT_KEYS.items():
                row = rows[measure, "program"]
                printed = report.interval(key)
                self.assertEqual((run, measure, row["lower"], row["upper"]),
                                 (run, measure, printed.lower.text, printed.upper.text))

    def test_day_intervals_are_those_of_the_simulated_days(self) -> None:
        for run in range(1, self.RUNS + 1):
            rows = self.run_rows(run)
            for measure in MEASURES:
                row = rows[measure, "t20"]
                bounds = self.bounds(run, measure, "t20")
                with self.subTest(run=run, measure=measure):
                    self.assertTrue(agrees(row["lower"], bounds.lower, bounds.lower_error)
                                    and agrees(row["upper"], bounds.upper, bounds.upper_error),
                                    f"{row['lower']}, {row['upper']} where the days give "
                                    f"{bounds.lower!r}, {bounds.upper!r}")

    def test_estimates_are_the_middles_of_the_bounds(self) -> None:
        for run in range(1, self.RUNS + 1):
            for (measure, method), row in self.run_rows(run).items():
                bounds = self.bounds(run, measure, method)
                with self.subTest(run=run, measure=measure, method=method):
                    self.assertTrue(agrees(row["estimate"], bounds.middle, bounds.middle_error),
                                    f"estimate {row['estimate']}, bounds {row['lower']}, "
                                    f"{row['upper']}")

    def test_performance_table(self) -> None:
        """Every figure, from the simulated truth runs and the intervals
        worked out here."""
        self.assertEqual([(row["measure"], row["method"], row["runs"]) for row in self.performance_rows],
                         [(measure, method, str(self.RUNS)) for measure, method in JUDGED])
        n = self.RUNS
        for row in self.performance_rows:
            measure, method = row["measure"], row["method"]
            truth_days = [value for run in self.truth_runs for value in run.values(measure)]
            truth = statistics.fmean(truth_days)
            truth_error = NOISE * abs(truth)
            intervals = [self.bounds(run, measure, method) for run in range(1, n + 1)]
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
                with self.subTest(measure=measure, method=method, column=column):
                    self.assertTrue(agrees(row[column], value, error),
                                    f"{row[column]} where the check gives {value!r} (to within {error:g})")
            for column, value, error in (("coverage", truth, truth_error),
                                         ("be_coverage", mean_estimate, mean_error)):
                held = [bounds.holds(value, error) for bounds in intervals]
                possible = range(held.count(True), n - held.count(False) + 1)
                with self.subTest(measure=measure, method=method, column=column):
                    self.assertTrue(any(agrees(row[column], k / n)
                                        and agrees(row[column + "_mcse"],
                                                   math.sqrt(k / n * (1 - k / n) / n))
                                        for k in possible),
                                    f"{row[column]} (mcse {row[column + '_mcse']}) where "
                                    f"{'/'.join(map(str, possible))} of {n} runs hold {value!r}")

    def test_standard_output_is_the_written_performance_table(self) -> None:
        printed = run_program(STUDY, "--runs", str(self.RUNS), "--truth-runs", str(self.TRUTH_RUNS),
                              "--state", str(self.STATE))
        self.assertEqual(printed, self.tables.performance)


class StandardStudy(StudyChecks):
    """20 runs from the default start state, judged against 200 truth runs."""

    RUNS = 20
    TRUTH_RUNS = 200

    def test_the_default_start_state_is_1(self) -> None:
        printed = run_program(STUDY, "--runs", str(self.RUNS), "--truth-runs", str(self.TRUTH_RUNS))
        self.assertEqual(printed, self.tables.performance)
        self.assertEqual(self.simulated[0].start_state, 1)


class FromState7(StudyChecks):
    """Run 1 from state 7 is the run barbershop-seeded 7 prints: its 20-day
    intervals are those of the companions' summary, its program bounds the
    report's."""

    STATE = 7

    def test_first_run_is_barbershop_seeded_7(self) -> None:
        report = seeded_report(7)
        rows = self.run_rows(1)
        self.assertEqual(rows["customers", "t20"]["start_state"], "7")
        for measure in summary(report):
            lower, upper = measure.interval
            row = rows[measure.name, "t20"]
            bounds = computed_bounds(lower, upper)
            with self.subTest(measure=measure.name):
                self.assertTrue(agrees(row["lower"], lower, bounds.lower_error)
                                and agrees(row["upper"], upper, bounds.upper_error)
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
                  for run in simulate_runs(state, runs)):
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
        row = next(row for row in self.performance_rows
                   if (row["measure"], row["method"]) == ("mean_number_waiting", "program"))
        self.assertEqual((row["emp_se"], row["mean_width"], row["be_coverage"], row["be_coverage_mcse"]),
                         ("0", "0", "1", "0"))


def load_tests(loader: unittest.TestLoader, tests: unittest.TestSuite,
               pattern: Optional[str]) -> unittest.TestSuite:
    """The three studies; StudyChecks alone has no arguments of its own."""
    return unittest.TestSuite(loader.loadTestsFromTestCase(case)
                              for case in (StandardStudy, FromState7, SinglePointIntervals))


if __name__ == "__main__":
    unittest.main()

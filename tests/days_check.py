# SPDX-License-Identifier: MIT
"""barbershop-days checked against a computation of its own.

The days are simulated here with study_check.py's model (the generator, the
two classes of customer and the six measures of a day, which that check
validates against barbershop-seeded's reports); the replication rule is
worked out again from its definition, with its own arithmetic:

- each measure's mean and sample sd after day n from sums of the values
  and of their squares kept to 50 decimal digits (not a running update);
- whether d_n = t(0.975, n - 1) sd / (sqrt(n) |mean|) is within P, by
  asking whether Student's t distribution function at P sqrt(n) |mean| / sd
  reaches 0.975, with that function computed here from the regularized
  incomplete beta function (a continued fraction); a mean of 0 is never
  within P;
- the first n with n + f(n) <= M whose days n .. n + f(n) are all within P,
  found by looking back over every day, not by a running stretch;
- the quantiles, where a figure needs one, by bisection on that function,
  checked against published ones.

Compared: the days table from state 1 (the days each measure needs, and no
answer on a day whose mean is 0), a whole trace, and a small rule study's
two tables. The programs print six significant digits; every figure is
compared to within what that rounding allows, and a decision that lies
closer to its threshold than the arithmetic can tell makes the check fail
loudly rather than guess.

Run by CTest, which names the program in BARBERSHOP_DAYS; by hand, from the
source folder after `make test`:
    PYTHONPATH=tools python3 -B tests/days_check.py
"""

from __future__ import annotations

import math
import os
import statistics
import subprocess
import sys
import tempfile
import unittest
from dataclasses import dataclass
from decimal import Decimal, localcontext
from pathlib import Path
from typing import Optional, Sequence

sys.path.insert(0, str(Path(__file__).resolve().parent))
from study_check import (MEASURES, SECONDS, Generator, agrees, day_values,  # noqa: E402
                         run_program, simulate_day, table_rows)

SOURCE = Path(__file__).resolve().parent.parent
DAYS_PROGRAM = os.environ.get("BARBERSHOP_DAYS", str(SOURCE / "build" / "barbershop-days"))

DAYS_COLUMNS = "measure,days,mean,lower,upper,relative_half_width"
TRACE_COLUMNS = "day,measure,mean,sd,lower,upper,relative_half_width"
RULE_COLUMNS = ("measure,applications,not_reached,days_mean,days_median,days_p90,days_max,coverage,"
                "coverage_mcse,coverage_lower,coverage_upper,within,within_mcse,truth,truth_mcse")
APPLICATIONS_COLUMNS = "application,start_state,measure,days,mean,lower,upper"

# How close to 0.975 the t distribution function may come before a
# decision is too close to call with double arithmetic.
TOO_CLOSE = 1e-11


# --- Student's t, from the incomplete beta function --------------------------------

def incomplete_beta(a: float, b: float, x: float) -> float:
    """I_x(a, b) by its continued fraction (modified Lentz), using the
    symmetry I_x(a, b) = 1 - I_(1-x)(b, a) where the fraction converges slowly."""
    if x <= 0:
        return 0.0
    if x >= 1:
        return 1.0
    if x > (a + 1) / (a + b + 2):
        return 1.0 - incomplete_beta(b, a, 1.0 - x)
    log_front = (a * math.log(x) + b * math.log1p(-x)
                 + math.lgamma(a + b) - math.lgamma(a) - math.lgamma(b))
    tiny = 1e-300
    c, d = 1.0, 1.0 - (a + b) * x / (a + 1)
    d = 1.0 / (d if abs(d) > tiny else tiny)
    fraction = d
    for m in range(1, 10000):
        for numerator in (m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m)),
                          -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1))):
            d = 1.0 + numerator * d
            d = 1.0 / (d if abs(d) > tiny else tiny)
            c = 1.0 + numerator / c
            c = c if abs(c) > tiny else tiny
            fraction *= c * d
        if abs(c * d - 1.0) < 1e-16:
            break
    return math.exp(log_front) * fraction / a


def t_distribution(value: float, df: int) -> float:
    """P(T <= value) for Student's t with df degrees of freedom, value >= 0."""
    return 1.0 - 0.5 * incomplete_beta(df / 2, 0.5, df / (df + value * value))


def t_quantile(df: int) -> float:
    """t(0.975, df) by bisection."""
    low, high = 0.0, 1000.0
    for _ in range(200):
        middle = (low + high) / 2
        if t_distribution(middle, df) < 0.975:
            low = middle
        else:
            high = middle
        if high - low <= 1e-15 * high:
            break
    return (low + high) / 2


def normal_quantile() -> float:
    """z(0.975) by bisection on the normal distribution function."""
    low, high = 0.0, 10.0
    for _ in range(200):
        middle = (low + high) / 2
        if 0.5 * (1 + math.erf(middle / math.sqrt(2))) < 0.975:
            low = middle
        else:
            high = middle
    return (low + high) / 2


Z = normal_quantile()

# t(0.975, df) at a few df: for any larger df, t lies between Z and the
# nearest of these below it.
ANCHORS = {df: t_quantile(df) for df in (2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096)}


class TooClose(AssertionError):
    """A half-width so near the precision that double arithmetic cannot say on which side it lies."""


def t_within(critical: float, df: int) -> bool:
    """Whether t(0.975, df) <= critical: from the bounds where they settle
    it, else from the distribution function at `critical`."""
    anchor = max(a for a in ANCHORS if a <= df)
    if critical < Z - 1e-9:
        return False
    if critical > ANCHORS[anchor] + 1e-9:
        return True
    distribution = t_distribution(critical, df)
    if abs(distribution - 0.975) < TOO_CLOSE:
        raise TooClose(f"{df} degrees of freedom: d lies within {TOO_CLOSE} of P")
    return distribution >= 0.975


# --- The rule, from its definition ---------------------------------------------------

@dataclass(frozen=True)
class Estimate:
    day: int
    mean: float
    sd: float
    within: bool  # d <= P
    mean_is_zero: bool

    def interval(self) -> tuple[float, float, float]:
        """lower, upper and d, with the exact quantile."""
        half_width = t_quantile(self.day - 1) * self.sd / math.sqrt(self.day)
        d = math.inf if self.mean_is_zero else half_width / abs(self.mean)
        return self.mean - half_width, self.mean + half_width, d


def look_ahead(n: int, k: int) -> int:
    return k if n <= 100 else k * n // 100


class MeasureDays:
    """One measure's days and what the rule sees on each, from day 3."""

    def __init__(self, precision: float) -> None:
        self.precision = precision
        self.count = 0
        self.sum = Decimal(0)
        self.squares = Decimal(0)
        self.estimates: dict[int, Estimate] = {}

    def add(self, value: float) -> None:
        with localcontext() as context:
            context.prec = 50
            exact = Decimal(value)
            self.count += 1
            self.sum += exact
            self.squares += exact * exact
            n = self.count
            if n < 3:
                return
            mean = self.sum / n
            variance = max(Decimal(0), (self.squares - self.sum * self.sum / n) / (n - 1))
            sd = variance.sqrt()
        mean_is_zero = mean == 0
        if mean_is_zero:
            within = False
        elif sd == 0:
            within = True
        else:
            within = t_within(float(Decimal(self.precision) * Decimal(n).sqrt() * abs(mean) / sd), n - 1)
        self.estimates[n] = Estimate(n, float(mean), float(sd), within, mean_is_zero)

    def answer_ending_today(self, look_ahead_k: int, most_days: int) -> Optional[int]:
        """The n whose look-ahead ends on the latest day added, if it is within
        M and every day n .. n + f(n) is within P. (An earlier n ends on an
        earlier day, and was asked about then.)"""
        today = self.count
        if today > most_days:
            return None
        for n in range(max(3, today - look_ahead(today, look_ahead_k) - 1), today):
            if n + look_ahead(n, look_ahead_k) == today and all(
                    self.estimates[m].within for m in range(n, today + 1)):
                return n
        return None


@dataclass
class Application:
    start_state: int
    days_run: int
    measures: dict[str, MeasureDays]
    answers: dict[str, Optional[int]]


def apply_rule(generator: Generator, precision: float, k: int, most_days: int) -> Application:
    """Days from the generator's state until every measure has its answer
    (the day its look-ahead ends) or most_days are done."""
    start_state = generator.state
    measures = {measure: MeasureDays(precision) for measure in MEASURES}
    answers: dict[str, Optional[int]] = {}
    day = 0
    while len(answers) < len(MEASURES) and day < most_days:
        values = day_values(simulate_day(generator))
        day += 1
        for measure in MEASURES:
            if measure in answers:
                continue
            measures[measure].add(values[measure])
            # An answer comes on the day its look-ahead ends: look for one
            # that ends today.
            found = measures[measure].answer_ending_today(k, most_days)
            if found is not None:
                answers[measure] = found
    return Application(start_state, day, measures,
                       {measure: answers.get(measure) for measure in MEASURES})


def run_days(*arguments: str) -> bytes:
    return run_program(DAYS_PROGRAM, *arguments)


def run_into_folder(*arguments: str, names: Sequence[str]) -> list[bytes]:
    with tempfile.TemporaryDirectory() as folder:
        if run_days(*arguments, "--output-dir", folder):
            raise AssertionError("barbershop-days printed something with --output-dir")
        return [(Path(folder) / name).read_bytes() for name in names]


def nearest_rank(values: Sequence[int], percent: int) -> int:
    ordered = sorted(values)
    return ordered[math.ceil(percent * len(ordered) / 100) - 1]


def wilson(successes: int, n: int) -> tuple[float, float]:
    p = successes / n
    centre = (p + Z * Z / (2 * n)) / (1 + Z * Z / n)
    half = Z / (1 + Z * Z / n) * math.sqrt(p * (1 - p) / n + Z * Z / (4 * n * n))
    return max(0.0, centre - half), min(1.0, centre + half)


# --- The checks ----------------------------------------------------------------------

class Quantiles(unittest.TestCase):
    def test_the_checks_quantiles_are_the_published_ones(self) -> None:
        for df, published in ((4, 2.776445), (19, 2.093024), (1, 12.706205), (10**7, 1.959964)):
            self.assertAlmostEqual(t_quantile(df), published, places=6, msg=f"{df} degrees of freedom")
        self.assertAlmostEqual(Z, 1.959964, places=6)


class DaysFromStateOne(unittest.TestCase):
    """barbershop-days with its defaults: from state 1, P 0.05, K 5."""

    def test_each_measure_stops_where_the_rule_does(self) -> None:
        rows = table_rows(run_days(), DAYS_COLUMNS)
        application = apply_rule(Generator(1), 0.05, 5, 100000)
        self.assertEqual([row["measure"] for row in rows], list(MEASURES))
        for row in rows:
            measure = row["measure"]
            n = application.answers[measure]
            with self.subTest(measure=measure):
                self.assertIsNotNone(n, "the check finds no answer")
                assert n is not None
                self.assertEqual(int(row["days"]), n)
                estimate = application.measures[measure].estimates[n]
                lower, upper, d = estimate.interval()
                for column, value in (("mean", estimate.mean), ("lower", lower), ("upper", upper),
                                      ("relative_half_width", d)):
                    self.assertTrue(agrees(row[column], value, 1e-12 * abs(value)),
                                    f"{column} {row[column]} where the check gives {value!r}")
                # No answer rests on a day whose mean is 0: not its own, not
                # one of its look-ahead.
                window = range(n, n + look_ahead(n, 5) + 1)
                self.assertFalse(any(application.measures[measure].estimates[m].mean_is_zero for m in window))
                self.assertNotEqual(float(row["mean"]), 0.0)

    def test_days_one_to_twenty_are_the_standard_runs(self) -> None:
        """The standard run's 20-day means (its summary), from the trace's day 20."""
        with tempfile.TemporaryDirectory() as folder:
            done = subprocess.run((DAYS_PROGRAM, "--most-days", "20", "--output-dir", folder),
                                  capture_output=True, timeout=SECONDS, check=False)
            trace = (Path(folder) / "trace.csv").read_bytes()
        # Four measures find no answer in 20 days, and say so.
        self.assertEqual((done.returncode, done.stdout), (0, b""))
        self.assertEqual(done.stderr.decode().splitlines(),
                         [f"barbershop-days: {measure}: no answer within 20 days (--most-days)"
                          for measure in ("share_waited", "queued_minutes_per_customer",
                                          "mean_number_waiting", "most_waiting_at_once")])
        rows = {row["measure"]: row for row in table_rows(trace, TRACE_COLUMNS) if row["day"] == "20"}
        expected = {"customers": "10.95", "share_waited": "0.0455303", "queued_minutes_per_customer": "0.131136",
                    "mean_number_waiting": "0.00278255", "idle_share": "0.551407", "most_waiting_at_once": "0.45"}
        self.assertEqual({measure: rows[measure]["mean"] for measure in rows if measure in expected},
                         {measure: value for measure, value in expected.items() if measure in rows})
        # customers and idle_share have their answers before day 20.
        self.assertEqual(set(rows), set(expected) - {"customers", "idle_share"})


class WholeTrace(unittest.TestCase):
    """Every row of a trace at P 0.2 from state 1: the rows each measure
    has (days 3 to its answer plus look-ahead), and every figure in them."""

    def test_every_row(self) -> None:
        days, trace = run_into_folder("--precision", "0.2", names=("days.csv", "trace.csv"))
        application = apply_rule(Generator(1), 0.2, 5, 100000)
        rows = table_rows(trace, TRACE_COLUMNS)
        expected_rows = []
        for day in range(3, application.days_run + 1):
            for measure in MEASURES:
                n = application.answers[measure]
                assert n is not None
                if day <= n + look_ahead(n, 5):
                    expected_rows.append((str(day), measure))
        self.assertEqual([(row["day"], row["measure"]) for row in rows], expected_rows)
        quantiles: dict[int, float] = {}
        for row in rows:
            day = int(row["day"])
            estimate = application.measures[row["measure"]].estimates[day]
            t = quantiles.setdefault(day, t_quantile(day - 1))
            half_width = t * estimate.sd / math.sqrt(day)
            d = math.inf if estimate.mean_is_zero else half_width / abs(estimate.mean)
            for column, value in (("mean", estimate.mean), ("sd", estimate.sd),
                                  ("lower", estimate.mean - half_width), ("upper", estimate.mean + half_width)):
                with self.subTest(day=day, measure=row["measure"], column=column):
                    self.assertTrue(agrees(row[column], value, 1e-12 * (abs(value) + half_width)),
                                    f"{row[column]} where the check gives {value!r}")
            if math.isinf(d):
                self.assertEqual(row["relative_half_width"], "inf")
            else:
                self.assertTrue(agrees(row["relative_half_width"], d, 1e-12 * d))
        self.assertEqual([int(row["days"]) for row in table_rows(days, DAYS_COLUMNS)],
                         [application.answers[measure] for measure in MEASURES])


class SmallRuleStudy(unittest.TestCase):
    """20 applications from state 5 at P 0.2 and at most 210 days (some
    measures then find no answer), judged against 50 truth runs."""

    STATE, RUNS, TRUTH_RUNS, PRECISION, K, MOST_DAYS = 5, 20, 50, 0.2, 5, 210

    def test_both_tables(self) -> None:
        arguments = ("--runs", str(self.RUNS), "--truth-runs", str(self.TRUTH_RUNS), "--precision",
                     str(self.PRECISION), "--most-days", str(self.MOST_DAYS), "--state", str(self.STATE))
        rule, applications_table = run_into_folder(*arguments, names=("rule.csv", "applications.csv"))
        self.assertEqual(run_days(*arguments), rule)

        generator = Generator(self.STATE)
        applications = [apply_rule(generator, self.PRECISION, self.K, self.MOST_DAYS) for _ in range(self.RUNS)]
        truth_days = [day_values(simulate_day(generator)) for _ in range(20 * self.TRUTH_RUNS)]

        rows = table_rows(applications_table, APPLICATIONS_COLUMNS)
        self.assertEqual([(row["application"], row["start_state"], row["measure"]) for row in rows],
                         [(str(a), str(application.start_state), measure)
                          for a, application in enumerate(applications, start=1) for measure in MEASURES])
        answered: dict[str, list[tuple[int, float, float, float]]] = {measure: [] for measure in MEASURES}
        for row, (application, measure) in zip(rows, [(a, m) for a in applications for m in MEASURES]):
            n = application.answers[measure]
            with self.subTest(application=row["application"], measure=measure):
                if n is None:
                    self.assertEqual((row["days"], row["mean"], row["lower"], row["upper"]), ("", "", "", ""))
                    continue
                estimate = application.measures[measure].estimates[n]
                lower, upper, _ = estimate.interval()
                self.assertEqual(int(row["days"]), n)
                for column, value in (("mean", estimate.mean), ("lower", lower), ("upper", upper)):
                    self.assertTrue(agrees(row[column], value, 1e-12 * abs(value)),
                                    f"{column} {row[column]} where the check gives {value!r}")
                answered[measure].append((n, estimate.mean, lower, upper))

        for row in table_rows(rule, RULE_COLUMNS):
            measure = row["measure"]
            values = [day[measure] for day in truth_days]
            truth = statistics.fmean(values)
            answers = answered[measure]
            with self.subTest(measure=measure):
                self.assertEqual((row["applications"], row["not_reached"]),
                                 (str(self.RUNS), str(self.RUNS - len(answers))))
                self.assertTrue(agrees(row["truth"], truth, 1e-12 * abs(truth)))
                self.assertTrue(agrees(row["truth_mcse"], statistics.stdev(values) / math.sqrt(len(values))))
                if not answers:
                    self.assertEqual([row[c] for c in RULE_COLUMNS.split(",")[3:13]], [""] * 10)
                    continue
                days = [n for n, _, _, _ in answers]
                self.assertTrue(agrees(row["days_mean"], statistics.fmean(days)))
                self.assertEqual((int(row["days_median"]), int(row["days_p90"]), int(row["days_max"])),
                                 (nearest_rank(days, 50), nearest_rank(days, 90), max(days)))
                margin = 1e-9 * abs(truth)
                for column, passes in (
                        ("coverage", [(lower <= truth <= upper, min(abs(truth - lower), abs(truth - upper)))
                                      for _, _, lower, upper in answers]),
                        ("within", [(abs(mean - truth) <= self.PRECISION * abs(truth),
                                     abs(abs(mean - truth) - self.PRECISION * abs(truth)))
                                    for _, mean, _, _ in answers])):
                    if any(distance < margin for _, distance in passes):
                        raise TooClose(f"{measure} {column}: an answer lies on the truth's boundary")
                    k = sum(1 for held, _ in passes if held)
                    n = len(passes)
                    self.assertTrue(agrees(row[column], k / n), f"{column} {row[column]}, {k} of {n}")
                    self.assertTrue(agrees(row[column + "_mcse"], math.sqrt(k / n * (1 - k / n) / n)))
                    if column == "coverage":
                        lower, upper = wilson(k, n)
                        self.assertTrue(agrees(row["coverage_lower"], lower, 1e-12))
                        self.assertTrue(agrees(row["coverage_upper"], upper, 1e-12))


if __name__ == "__main__":
    unittest.main()

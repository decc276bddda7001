# SPDX-License-Identifier: MIT
"""barbershop-plot --days-needed and --rule: barbershop-days' tables that
are not what they should be give exit status 2 and one line that names the
file and, for content, its line; nothing is written. What the fixtures
(days_fixture.py) hold once read, and a long trace kept in bounded memory.
"""

import contextlib
import io
import math
import os
import tempfile

from barbershop_tools import plot
from barbershop_tools.days_tables import read_days_needed, read_rule

from . import days_fixture, support

D, T, R, A = "days.csv", "trace.csv", "rule.csv", "applications.csv"


def lines(data):
    return data.split(b"\n")[:-1]


def joined(rows):
    return b"".join(row + b"\n" for row in rows)


def cell(data, number, column, value):
    """data with one field of line `number` (1-based; column 0-based) set."""
    rows = lines(data)
    cells = rows[number - 1].split(b",")
    cells[column] = value
    rows[number - 1] = b",".join(cells)
    return joined(rows)


def line(data, number, text):
    rows = lines(data)
    rows[number - 1] = text
    return joined(rows)


DAYS, TRACE = days_fixture.DAYS, days_fixture.TRACE
RULE, APPS = days_fixture.RULE, days_fixture.APPLICATIONS

# option, {file: its new bytes}, the file named, the line named (None: none), text.
# days.csv: line 2 customers ... line 7 most_waiting_at_once (line 3,
# share_waited, has no answer). trace.csv: day 3's rows are lines 2-7, day
# 4's lines 8-13; rule.csv like days.csv (line 3 without answers);
# applications.csv: application a's rows are lines 6a - 4 to 6a + 1.
CASES = (
    ("--days-needed", {D: b""}, D, None, "the table is empty"),
    ("--days-needed", {D: line(DAYS, 1, b"measure,days,mean,lower,upper")}, D, 1,
     "the header should be 'measure,days,mean,lower,upper,relative_half_width'"),
    ("--days-needed", {D: joined(lines(DAYS)[:-1])}, D, 7,
     "the table ends before the row of most_waiting_at_once: it has one row per measure"),
    ("--days-needed", {D: DAYS + lines(DAYS)[1] + b"\n"}, D, 8,
     "after the 6 rows of the table (one per measure)"),
    ("--days-needed", {D: cell(DAYS, 2, 0, b"share_waited")}, D, 2,
     "measure 'share_waited' where customers comes next"),
    ("--days-needed", {D: cell(DAYS, 2, 1, b"2")}, D, 2,
     "days 2: the rule answers on day 3 at the earliest"),
    ("--days-needed", {D: cell(DAYS, 2, 1, b"4.5")}, D, 2, "days '4.5' is not a whole number"),
    ("--days-needed", {D: cell(DAYS, 3, 1, b"4")}, D, 3, "mean '' is not a number"),
    ("--days-needed", {D: cell(DAYS, 2, 3, b"11.2")}, D, 2, "lower 11.2 is above mean 11"),
    ("--days-needed", {D: cell(DAYS, 2, 4, b"10.9")}, D, 2, "mean 11 is above upper 10.9"),
    ("--days-needed", {D: cell(DAYS, 2, 5, b"-0.01")}, D, 2,
     "relative_half_width -0.01 is negative"),
    ("--days-needed", {D: cell(DAYS, 2, 5, b"inf")}, D, 2,
     "relative_half_width 'inf' is not a number"),
    ("--days-needed", {T: line(TRACE, 1, b"day,measure,mean,lower,upper")}, T, 1,
     "the header should be"),
    ("--days-needed", {T: cell(TRACE, 2, 0, b"1")}, T, 2,
     "day 1 of customers where its day 3 comes next (each measure's days in turn, from "
     "day 3)"),
    ("--days-needed", {T: cell(TRACE, 8, 0, b"5")}, T, 8,
     "day 5 of customers where its day 4 comes next"),
    ("--days-needed", {T: cell(TRACE, 9, 1, b"share waited")}, T, 9,
     "no measure 'share waited'"),
    ("--days-needed", {T: cell(TRACE, 9, 3, b"-1")}, T, 9, "sd -1 is negative"),
    ("--days-needed", {T: cell(TRACE, 9, 6, b"-inf")}, T, 9,
     "relative_half_width '-inf' is not a number"),
    ("--days-needed", {T: cell(TRACE, 9, 4, b"0.1")}, T, 9, "lower 0.1 is above mean 0.05"),
    ("--days-needed", {T: TRACE[:-1]}, T, 49,
     "the last line has no line feed: the table is cut short"),
    ("--rule", {R: line(RULE, 1, lines(RULE)[0] + b",extra")}, R, 1, "the header should be"),
    ("--rule", {R: cell(RULE, 4, 1, b"11")}, R, 4, "applications 11: the rows above count 10"),
    ("--rule", {R: cell(RULE, 2, 1, b"0")}, R, 2, "applications 0: at least 1"),
    ("--rule", {R: cell(RULE, 4, 2, b"11")}, R, 4, "not_reached 11 is more than the 10"),
    ("--rule", {R: cell(RULE, 3, 2, b"9")}, R, 3, "days_mean '' is not a number"),
    ("--rule", {R: cell(RULE, 2, 4, b"8")}, R, 2,
     "days 5.3 (mean), 8 (median), 7 (90th centile) and 9 (largest) are not in order"),
    ("--rule", {R: cell(RULE, 2, 5, b"7.5")}, R, 2, "days_p90 '7.5' is not a whole number"),
    ("--rule", {R: cell(RULE, 2, 7, b"1.1")}, R, 2, "coverage 1.1 is not a share (0 to 1)"),
    ("--rule", {R: cell(RULE, 2, 9, b"0.95")}, R, 2, "coverage_lower 0.95 is above coverage 0.9"),
    ("--rule", {R: cell(RULE, 2, 10, b"0.85")}, R, 2, "coverage 0.9 is above coverage_upper 0.85"),
    ("--rule", {R: cell(RULE, 2, 12, b"-0.1")}, R, 2, "within_mcse -0.1 is negative"),
    ("--rule", {R: cell(RULE, 2, 14, b"")}, R, 2, "truth_mcse '' is not a number"),
    ("--rule", {A: b""}, A, None, "the table is empty"),
    ("--rule", {A: cell(APPS, 8, 0, b"3")}, A, 8,
     "application 3 where application 2 comes next (6 rows an application, in order)"),
    ("--rule", {A: cell(APPS, 9, 1, b"2014")}, A, 9,
     "start_state 2014 differs from the start_state 2013 of application 2's first row"),
    ("--rule", {A: cell(APPS, 9, 2, b"customers")}, A, 9,
     "measure 'customers' where share_waited comes next"),
    ("--rule", {A: cell(APPS, 8, 3, b"2")}, A, 8,
     "days 2 of customers: the rule answers on day 3 at the earliest"),
    ("--rule", {A: cell(APPS, 8, 5, b"11.1")}, A, 8, "lower 11.1 is above mean 11"),
    ("--rule", {A: joined(lines(APPS)[:-6])}, A, 56,
     "the table ends after 9 whole applications of the 10 rule.csv counts"),
    ("--rule", {A: APPS + lines(APPS)[1] + b"\n"}, A, 62, "after application 10: rule.csv counts 10"),
)


def run_in_process(args):
    err = io.StringIO()
    with contextlib.redirect_stderr(err):
        try:
            status = plot.main(args)
        except SystemExit as e:
            status = e.code
    return status, err.getvalue()


class DaysInput(support.TestCase):
    def test_tables(self):
        tables = {"--days-needed": {D: DAYS, T: TRACE}, "--rule": {R: RULE, A: APPS}}
        with tempfile.TemporaryDirectory() as work:
            out = os.path.join(work, "out")
            for i, (option, files, named, number, text) in enumerate(CASES):
                with self.subTest(i=i, text=text):
                    folder = os.path.join(work, str(i))
                    os.mkdir(folder)
                    days_fixture.write(folder, {**tables[option], **files})
                    status, message = run_in_process([option, folder, "--output-dir", out])
                    self.assertEqual(status, 2)
                    self.assertEqual(message.count("\n"), 1, message)
                    where = os.path.join(folder, named) + (f": line {number}: " if number
                                                           else ": ")
                    self.assertTrue(message.startswith("barbershop-plot: " + where), message)
                    self.assertIn(text, message)
                    self.assertFalse(os.path.exists(out))

    def test_folders_that_cannot_be_read(self):
        with tempfile.TemporaryDirectory() as work:
            for option, name in (("--days-needed", D), ("--rule", R)):
                with self.subTest(option):
                    missing = os.path.join(work, "missing")
                    self.assertEqual(run_in_process([option, missing]),
                                     (2, f"barbershop-plot: cannot read the folder {missing}: "
                                         f"No such file or directory\n"))
                    self.assertEqual(run_in_process([option, work]),
                                     (2, f"barbershop-plot: cannot read {work}/{name}: No such "
                                         f"file or directory\n"))


class DaysRead(support.TestCase):
    def test_what_the_days_fixture_holds(self):
        needed = read_days_needed(days_fixture.needed_folder())
        self.assertEqual([a.days for a in needed.answers], [4, None, 6, 5, 3, 7])
        self.assertEqual((needed.answers[0].mean, needed.answers[0].lower,
                          needed.answers[0].upper), (11, 10.5, 11.5))
        self.assertTrue(math.isnan(needed.answers[1].mean))
        self.assertEqual([(t.day[0], t.day[-1], t.last) for t in needed.traces],
                         [(3, 9, 9), (3, 10, 10), (3, 11, 11), (3, 10, 10), (3, 8, 8),
                          (3, 12, 12)])
        self.assertEqual(needed.traces[1].mean[:2], [0, 0.05])
        self.assertEqual(needed.traces[0].lower[:2], [10.3333, 10.5])

    def test_what_the_rule_fixture_holds(self):
        rule = read_rule(days_fixture.rule_folder())
        self.assertEqual([(r.applications, r.not_reached) for r in rule.rows],
                         [(10, 0), (10, 10), (10, 2), (10, 0), (10, 0), (10, 0)])
        self.assertTrue(math.isnan(rule.rows[1].coverage))
        self.assertEqual((rule.rows[2].coverage, rule.rows[2].coverage_lower,
                          rule.rows[2].coverage_upper, rule.rows[2].within),
                         (0.75, 0.409275, 0.928521, 0.875))
        # A bin a day while there are few days, from the fewest used to the
        # most: customers used 4 days four times, 5 three times, 6, 7 and 9
        # once; idle_share 3 seven times, 4 twice, 5 once.
        customers, idle = rule.histograms[0], rule.histograms[4]
        self.assertEqual(list(zip(customers.edges, customers.count)),
                         [(4, 4), (5, 3), (6, 1), (7, 1), (8, 0), (9, 1)])
        self.assertEqual(list(zip(idle.edges, idle.count)), [(3, 7), (4, 2), (5, 1)])
        # 900 to 2600 days, 1701 in all: 30 bins of 57 days from 900; 1100 is
        # in bin 3 (1071-1127), 2600 in the last (2553-2609).
        queued = rule.histograms[2]
        self.assertEqual((queued.edges[:3], len(queued.count)), ((900, 957, 1014), 30))
        self.assertEqual({i: n for i, n in enumerate(queued.count) if n},
                         {0: 1, 3: 1, 5: 1, 7: 1, 10: 1, 14: 1, 19: 1, 29: 1})
        self.assertEqual(sum(rule.histograms[1].count), 0)

    def test_a_long_trace_is_kept_thinned(self):
        # 20000 days of customers: every day up to 1000 and the answer's
        # day 15000 are kept; beyond 1000, days no closer than 1/1000 of
        # themselves, a few thousand in all, and no gap wider than 0.2 %.
        rows = [b"day,measure,mean,sd,lower,upper,relative_half_width"]
        rows += [b"%d,customers,11,1,10.5,11.5,0.04" % day for day in range(3, 20001)]
        with tempfile.TemporaryDirectory() as work:
            data = lines(DAYS)
            data[2:] = [b"%s,,,,," % row.split(b",")[0] for row in data[2:]]
            data[1] = b"customers,15000,11,10.5,11.5,0.04"
            days_fixture.write(work, {D: joined(data), T: joined(rows)})
            trace = read_days_needed(work).traces[0]
        self.assertEqual(trace.day[:998], list(range(3, 1001)))
        self.assertIn(15000, trace.day)
        self.assertEqual(trace.last, 20000)
        self.assertLess(len(trace.day), 1000 + 3100)
        beyond = trace.day[997:]
        self.assertLess(max(b / a for a, b in zip(beyond, beyond[1:])), 1.002)

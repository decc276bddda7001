# SPDX-License-Identifier: MIT
"""The parser on the golden report, on CR LF, and on reports from other
generator start states; the figures the pictures are drawn from."""


from barbershop_tools.model import COLUMNS, Day, Printed, Row
from barbershop_tools.printed import ReportError, not_a_real
from barbershop_tools.report import parse_report
from barbershop_tools.summary import quartiles, summary, usage_profile

from . import support



class GoldenReport(support.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.report = parse_report(support.golden_bytes())

    def test_days_and_customers(self):
        self.assertEqual(len(self.report.days), 20)
        self.assertEqual(self.report.customers, 219)
        self.assertEqual([d.customers for d in self.report.days],
                         [10, 12, 10, 10, 11, 12, 11, 11, 11, 12,
                          12, 11, 11, 11, 11, 11, 11, 10, 11, 10])

    def test_summaries_as_printed(self):
        cases = (  # day, customers, waiters, waiting total, its mean, idle / customer / 100
            (1, 10, 0, 10, 1, 0.33),
            (2, 12, 1, 14, 1.16667, 0.245833),
            (20, 10, 0, 10, 1, 0.336),
        )
        for day, customers, waiters, total, mean, idle in cases:
            with self.subTest(day=day):
                s = self.report.days[day - 1].summary
                self.assertEqual((s.customers.value, s.waiters.value, s.waited_printed_total.value,
                                  s.waited_printed_mean.value, s.idle.value),
                                 (customers, waiters, total, mean, idle))

    def test_summaries_keep_the_printed_text(self):
        s = self.report.days[1].summary   # lines 29-33
        self.assertEqual([f.text for f in (s.customers, s.waiters, s.waited_printed_total, s.waited_printed_mean,
                                           s.idle)],
                         ["12", "1", "14", "1.16667", "0.245833"])

    def test_rows(self):
        first = self.report.days[0].rows[0]
        self.assertEqual([getattr(first, c) for c in COLUMNS],
                         [1, 31, 14, 31, 31, 45, 1, 14, 31])
        self.assertFalse(first.long_class)
        self.assertTrue(self.report.days[0].rows[1].long_class)
        waiter = self.report.days[1].rows[8]  # the run's first customer who waits
        self.assertEqual([getattr(waiter, c) for c in COLUMNS],
                         [9, 26, 18, 379, 382, 400, 3, 21, 0])
        self.assertEqual(waiter.line, 25)  # after day 1: 10 rows and 6 summary lines
        self.assertEqual(self.report.days[6].waiters, 2)
        self.assertEqual(max(d.waiters for d in self.report.days), 2)

    def test_interval_reports(self):
        self.assertEqual(self.report.interval("queue_length").max_queue, Printed("2", 2))
        self.assertEqual([(r.key, r.bounds) for r in self.report.intervals], [
            ("queue_length", (-0.13934, 0.13934)),
            ("delay", (-1.82163, 3.82163)),
            ("in_queue", (0.0, 0.0)),
            ("idle", (-0.057273, 0.729273)),
        ])
        self.assertEqual([(r.lower.text, r.upper.text) for r in self.report.intervals],
                         [("-0.13934", "0.13934"), ("-1.82163", "3.82163"), ("0", "0"),
                          ("-0.057273", "0.729273")])
        self.assertEqual([r.max_queue for r in self.report.intervals[1:]], [None] * 3)

    def test_cr_lf_gives_the_same_report(self):
        crlf = parse_report(support.golden_bytes().replace(b"\n", b"\r\n"))
        self.assertEqual([[(r.arrival, r.start, r.end) for r in d.rows] for d in crlf.days],
                         [[(r.arrival, r.start, r.end) for r in d.rows] for d in self.report.days])
        self.assertEqual([d.summary for d in crlf.days], [d.summary for d in self.report.days])
        self.assertEqual(crlf.intervals, self.report.intervals)
        self.assertEqual(crlf, self.report)


class DayFigures(support.TestCase):
    """What the days picture shows, worked out by hand from the golden report."""

    @classmethod
    def setUpClass(cls):
        cls.days = parse_report(support.golden_bytes()).days

    def test_customers_mean_and_t_interval(self):
        # 219 / 20; sum of squares 8.95, s = sqrt(8.95 / 19) = 0.686333,
        # 2.093 * s / sqrt(20) = 0.32121
        customers = summary(parse_report(support.golden_bytes()))[0]
        self.assertEqual(customers.name, "customers")
        self.assertAlmostEqual(customers.mean, 10.95, places=9)
        self.assertAlmostEqual(customers.sd, 0.686333, places=6)
        self.assertAlmostEqual(customers.half_width, 0.32121, places=5)

    def test_per_day_values(self):
        day1, day2 = self.days[0], self.days[1]
        self.assertEqual((day1.waiters, day2.waiters), (0, 1))
        # idle 31+42+16+56+7+51+0+52+21+54 = 330 minutes of the 542 to the last end
        self.assertEqual((day1.idle_total, day1.last_end), (330, 542))
        self.assertAlmostEqual(day1.idle_share, 0.608856, places=6)

    def test_usage_profile(self):
        # Ten days on which a customer is served 30-45 and a second, arriving
        # at 40, waits 5 minutes and is served 45-60; ten days with a single
        # customer served 0-15 (arriving at the opening, for the sake of it).
        def day(rows):
            return Day(1, tuple(Row(*r) for r in rows), summary=None)
        busy_days = [day([(1, 30, 15, 30, 30, 45, 1, 15, 30), (2, 10, 15, 40, 45, 60, 5, 20, 0)])
                     for _ in range(10)]
        quiet_days = [day([(1, 0, 15, 0, 0, 15, 1, 15, 0)]) for _ in range(10)]
        edges, busy, waiting = usage_profile(busy_days + quiet_days, step=15)
        self.assertEqual(edges, [0, 15, 30, 45, 60])
        self.assertEqual(busy[0], [0, 0, 1, 1])
        self.assertEqual(busy[19], [1, 0, 0, 0])
        self.assertEqual(waiting[0], [0, 0, 5 / 15, 0])
        self.assertEqual(waiting[19], [0, 0, 0, 0])
        # A day that ends inside an interval still has that interval, in
        # part: served 30-50, the last quarter-hour 45-60 is a third busy.
        edges, busy, waiting = usage_profile(
            [day([(1, 30, 20, 30, 30, 50, 1, 20, 30)])] * 20, step=15)
        self.assertEqual(edges, [0, 15, 30, 45, 60])
        self.assertEqual(busy[0], [0, 0, 1, 5 / 15])
        self.assertEqual(quartiles([0, 0, 1, 1])[1], 0.5)
        self.assertEqual(quartiles([3, 1, 2, 4, 5]), [2, 3, 4])
        # Between two values, linearly: a quarter of the way from 10 to 20.
        self.assertEqual(quartiles([20, 10, 30, 40, 50, 60]), [22.5, 35, 47.5])


class OtherStartStates(support.TestCase):
    """Reports the program would print had its generator started elsewhere."""

    def test_state_1_gives_the_golden_report(self):
        # The test program runs the program's own core; from the program's
        # own start state it must print the program's report.
        self.assertEqual(support.report_for_state(1), support.golden_bytes())

    def test_reports_from_other_states_are_accepted(self):
        for state in (2, 42, 12345, 987654321, 2**32 - 1):
            with self.subTest(state=state):
                report = parse_report(support.report_for_state(state))
                self.assertEqual(len(report.days), 20)
                self.assertTrue(all(8 <= d.customers <= 16 for d in report.days))

    def test_a_different_run_is_read_as_different(self):
        report = parse_report(support.report_for_state(42))
        self.assertEqual([d.customers for d in report.days],
                         [10, 11, 11, 10, 11, 11, 11, 10, 10, 10,
                          11, 12, 10, 11, 10, 10, 12, 10, 10, 12])
        self.assertEqual(report.interval("queue_length").max_queue.value, 3)
        self.assertEqual(report.interval("delay").bounds, (-10.0418, 13.3751))


class ExactlyAsPrinted(support.TestCase):
    """A real is read only in the form the program writes one, C's %g of a
    float: six significant digits at most, no trailing zero, an exponent
    only where %g writes one, no value beyond a float. Its value is the
    program's: any real so written is taken as printed."""

    def test_a_real_as_the_program_writes_it(self):
        cases = (  # text, why it is not a real as printed (None: it is one)
            ("1.16667", None),
            ("0.33", None),
            ("0", None),
            ("-0.00501703", None),
            ("1e+06", None),
            ("1.5e-05", None),
            ("3.40282e+38", None),
            ("1.0", "not written as the program writes a number (%g: 1)"),
            ("3.3e-01", "not written as the program writes a number (%g: 0.33)"),
            ("3.821630", "not written as the program writes a number (%g: 3.82163)"),
            ("1.166667", "not written as the program writes a number (%g: 1.16667)"),
            ("1000000", "not written as the program writes a number (%g: 1e+06)"),
            ("0.00001", "not written as the program writes a number (%g: 1e-05)"),
            ("3.40283e+38", "beyond any float, which the program never prints"),
            ("1e+999", "beyond any float, which the program never prints"),
            ("nan", "not a number"),
            ("inf", "not a number"),
            ("+1", "not a number"),
            (".5", "not a number"),
            ("1,5", "not a number"),
        )
        for text, why in cases:
            with self.subTest(text=text):
                self.assertEqual(not_a_real(text), why)

    def test_other_text_for_the_same_figure_is_refused(self):
        # (line (from the end where negative), the line as printed, another
        # text for the same figure, message).
        cases = (
            (12, "MaxStopInQueue Is:0", "MaxStopInQueue Is:0.0",
             "'MaxStopInQueue Is:' is followed by '0.0', not written as the program writes "
             "a number (%g: 0)"),
            (14, "AvrageStopInQueue Is:1", "AvrageStopInQueue Is:1.0", "(%g: 1)"),
            (15, "AvrageIdleTime Is:0.33", "AvrageIdleTime Is:3.3e-01", "(%g: 0.33)"),
            (-7, "Final_Result2:3.82163", "Final_Result2:3.821630", "(%g: 3.82163)"),
        )
        lines = support.golden_bytes().decode("ascii").split("\n")[:-1]
        for line, printed, other, message in cases:
            with self.subTest(other=other):
                changed = list(lines)
                index = line - 1 if line > 0 else len(lines) + line
                self.assertEqual(changed[index], printed)
                changed[index] = other
                with self.assertRaises(ReportError) as caught:
                    parse_report(("\n".join(changed) + "\n").encode("ascii"))
                self.assertEqual(caught.exception.line, index + 1)
                self.assertIn(message, str(caught.exception))

    def test_the_program_s_figures_are_read_as_printed(self):
        # Figures of the summaries and interval reports other than the count
        # of customers are the program's arithmetic: another value written
        # as the program writes numbers is read, not refused.
        cases = (  # line (from the end where negative), the line, another value for it
            (12, "MaxStopInQueue Is:0", "MaxStopInQueue Is:3"),
            (13, "AvrageTimeStopInQueue Is:10", "AvrageTimeStopInQueue Is:11"),
            (14, "AvrageStopInQueue Is:1", "AvrageStopInQueue Is:1.1"),
            (15, "AvrageIdleTime Is:0.33", "AvrageIdleTime Is:0.34"),
            (-12, "Max_Qeue_Lentgh:2", "Max_Qeue_Lentgh:7"),
            (-7, "Final_Result2:3.82163", "Final_Result2:3.8216"),
            (-1, "Final_Result2:0.729273", "Final_Result2:-1e-05"),
        )
        lines = support.golden_bytes().decode("ascii").split("\n")[:-1]
        for line, printed, other in cases:
            with self.subTest(other=other):
                changed = list(lines)
                index = line - 1 if line > 0 else len(lines) + line
                self.assertEqual(changed[index], printed)
                changed[index] = other
                report = parse_report(("\n".join(changed) + "\n").encode("ascii"))
                day1 = report.days[0].summary
                found = {12: day1.waiters, 13: day1.waited_printed_total,
                         14: day1.waited_printed_mean, 15: day1.idle,
                         -12: report.interval("queue_length").max_queue,
                         -7: report.interval("delay").upper,
                         -1: report.interval("idle").upper}[line]
                self.assertEqual(found.text, other.partition(":")[2])


class RowsReadAsPrinted(support.TestCase):
    """Each customer row is checked on its own; how it follows from the row
    before it (its arrival, start of service and idle time, where the day
    closes) is the program's arithmetic, read as printed."""

    def test_rows_that_do_not_follow_from_the_one_before_are_read(self):
        lines = support.golden_bytes().decode("ascii").split("\n")[:-1]
        cases = (  # (line, new text) edits, the line of a row read, its columns as read
            # An idle time that is not start - previous end (111).
            ({3: "3    40    22    127    127    149    1    22    17    "}, 3,
             (3, 40, 22, 127, 127, 149, 1, 22, 17)),
            # A gap that is not arrival - previous arrival (87 - 31 = 56).
            ({2: "2    60    24    87    87    111    1    24    42    "}, 2,
             (2, 60, 24, 87, 87, 111, 1, 24, 42)),
            # Served on arrival although the previous customer ends at 382.
            ({25: "9    26    18    379    379    397    1    18    0    "}, 25,
             (9, 26, 18, 379, 379, 397, 1, 18, 0)),
            # Day 1 closed after 9 customers, at arrival 444 (before minute 480).
            ({10: None, 11: "Sum Of Customers:9"}, 9,
             (9, 44, 21, 444, 444, 465, 1, 21, 21)),
        )
        for edits, line, columns in cases:
            with self.subTest(edits=edits):
                changed = [edits.get(i + 1, text) for i, text in enumerate(lines)]
                data = ("\n".join(t for t in changed if t is not None) + "\n").encode("ascii")
                report = parse_report(data)
                row = next(r for day in report.days for r in day.rows if r.line == line)
                self.assertEqual(tuple(getattr(row, c) for c in COLUMNS), columns)

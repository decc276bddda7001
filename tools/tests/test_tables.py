# SPDX-License-Identifier: MIT
"""barbershop-tables: the three CSV tables hold every value exactly as the
report printed it, for the standard run and for runs from other generator
start states; a bad report writes nothing; a reader that stops early ends it
quietly; the folder of tables is written all or nothing; no matplotlib."""

import csv
import io
import keyword
import os
import subprocess
import sys
import tempfile

from barbershop_tools import atomic, csv_tables, tables
from barbershop_tools.model import Day, Row
from barbershop_tools.report import parse_report
from barbershop_tools.summary import most_waiting_at_once

from . import support

GOLDEN = support.golden_bytes()
NAMES = ("customers", "days", "intervals", "summary")
# Standard output buffered, as a user has it (PYTHONUNBUFFERED would hide
# what is left in the buffer after a failed write).
BUFFERED = {k: v for k, v in os.environ.items() if k != "PYTHONUNBUFFERED"}


def run(args, stdin=b"", **kwargs):
    return support.run_tool(args, stdin=stdin, tool=support.TABLES, **kwargs)


def read_back(data):
    """A CSV table's bytes as a list of rows (the header first)."""
    return list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))


def printed_values(report_bytes):
    """What the report's text itself says, read without the package: per
    customer its day and nine numbers as text; per day the text after each
    summary label; per interval report (in order) the text after its lines'
    labels. Relies on the layout only, never on the parser under test."""
    customers, days, intervals = [], [], []
    day = 1
    for line in report_bytes.decode("ascii").splitlines():
        cells = line.split()
        if len(cells) == 9 and all(c.isdigit() for c in cells):
            customers.append([str(day)] + cells)
        elif line.startswith(("Sum Of Customers:", "MaxStopInQueue", "AvrageTimeStopInQueue",
                              "AvrageStopInQueue", "AvrageIdleTime")):
            if line.startswith("Sum Of"):
                days.append([str(day)])
            days[-1].append(line.split(":", 1)[1])
        elif line.startswith("----------------final"):
            day += 1
        elif line.startswith("--------"):
            intervals.append({})
        elif ":" in line:
            label, value = line.split(":", 1)
            intervals[-1][label] = value
    return customers, days, intervals


# Reserved words: Python's keywords, and R's (?Reserved), which read.csv
# would turn into other names and `$` would not reach.
RESERVED = set(keyword.kwlist) | set(keyword.softkwlist) | {
    "if", "else", "repeat", "while", "function", "for", "next", "break", "TRUE", "FALSE",
    "NULL", "Inf", "NaN", "NA", "NA_integer_", "NA_real_", "NA_character_", "in"}


class StandardRun(support.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.report = parse_report(GOLDEN)
        cls.tables = {name: csv_tables.table_csv(cls.report, name) for name in NAMES}

    def test_rows_and_headers(self):
        cases = (  # table, header, data rows
            ("customers", ["day", "customer", "customer_class", "gap", "service", "arrival",
                           "start", "end", "waited_printed", "in_shop", "idle",
                           "queued_minutes"], 219),
            ("days", ["day", "customers", "waiters", "waited_printed_total",
                      "waited_printed_mean", "idle_per_customer_div_100"], 20),
            ("intervals", ["report", "lower", "upper"], 4),
            ("summary", ["measure", "mean", "sd", "lower_95", "upper_95", "report_lower",
                         "report_upper"], 6),
        )
        for name, header, count in cases:
            with self.subTest(name):
                rows = read_back(self.tables[name])
                self.assertEqual(rows[0], header)
                self.assertEqual(len(rows) - 1, count)
                self.assertTrue(all(len(r) == len(header) for r in rows))
                for column in header:
                    self.assertTrue(column.isidentifier() and column not in RESERVED, column)
                # One shape: every cell filled, but for the summary's report
                # bounds of the two measures the program reports nothing on.
                empty = sorted({(r[0], i) for r in rows[1:] for i, cell in enumerate(r)
                                if cell == ""})
                self.assertEqual(empty, [("customers", 5), ("customers", 6), ("share_waited", 5),
                                         ("share_waited", 6)] if name == "summary" else [])

    def test_lf_line_ends(self):
        # One line per row, each ending in LF alone, the last one too: what
        # awk, cut and grep expect.
        for name, count in (("customers", 220), ("days", 21), ("intervals", 5), ("summary", 7)):
            with self.subTest(name):
                data = self.tables[name]
                self.assertNotIn(b"\r", data)
                self.assertTrue(data.endswith(b"\n"))
                self.assertEqual(data.count(b"\n"), count)
        # As a shell user filters it: `awk -F, '$12>0'` picks the 10 customers who queued.
        waited = [line for line in self.tables["customers"].split(b"\n")[1:-1]
                  if int(line.split(b",")[11]) > 0]
        self.assertEqual(len(waited), 10)

    def test_exact_bytes(self):
        # Written down from the report's lines 1-3, 11-15, 25, 29-33 and 340-352.
        self.assertEqual(self.tables["intervals"],
                         b"report,lower,upper\n"
                         b"queue_length,-0.13934,0.13934\n"
                         b"delay,-1.82163,3.82163\n"
                         b"in_queue,0,0\n"
                         b"idle,-0.057273,0.729273\n")
        self.assertTrue(self.tables["days"].startswith(
            b"day,customers,waiters,waited_printed_total,waited_printed_mean,"
            b"idle_per_customer_div_100\n"
            b"1,10,0,10,1,0.33\n"
            b"2,12,1,14,1.16667,0.245833\n"))
        customers = self.tables["customers"].split(b"\n")
        self.assertEqual(customers[1:4], [b"1,1,short,31,14,31,31,45,1,14,31,0",
                                          b"1,2,long,56,24,87,87,111,1,24,42,0",
                                          b"1,3,short,40,22,127,127,149,1,22,16,0"])
        # Day 2's customer 9, the first who waits: waited and queued_minutes agree.
        self.assertEqual(customers[10 + 9], b"2,9,short,26,18,379,382,400,3,21,0,3")
        self.assertEqual(customers[-1], b"")   # the last row ends in LF too

    def test_summary(self):
        # Worked out with awk from tests/golden/full_run.txt, apart from this
        # package: per day n, the waiters, the total of start - arrival, the
        # end of the last service, the total of the idle column, and the most
        # waits [arrival, start) that overlap; then mean, sd (n - 1), and
        # mean -/+ 2.093 sd / sqrt(20), printed with %g. The report bounds
        # are its lines 346-347 (delay), 349-350 (in queue), 352-353 (idle)
        # and 342-343 (queue length). The 29 minutes queued in the run over
        # 219 customers are 0.13 per customer; day 7's two waiters (216-218
        # and 400-403) never queue together, so no day has more than 1.
        self.assertEqual(self.tables["summary"],
                         b"measure,mean,sd,lower_95,upper_95,report_lower,report_upper\n"
                         b"customers,10.95,0.686333,10.6288,11.2712,,\n"
                         b"share_waited,0.0455303,0.055312,0.0196438,0.0714168,,\n"
                         b"queued_minutes_per_customer,0.131136,0.167052,0.0529547,0.209318,"
                         b"-1.82163,3.82163\n"
                         b"mean_number_waiting,0.00278255,0.00355431,0.0011191,0.004446,0,0\n"
                         b"idle_share,0.551407,0.0347304,0.535153,0.567661,-0.057273,0.729273\n"
                         b"most_waiting_at_once,0.45,0.510418,0.21112,0.68888,-0.13934,0.13934\n")

    def test_the_waiting_mark_and_the_real_queue(self):
        # waited_printed says 1 where nobody waited, queued_minutes 0; the
        # days' summaries count 10 customers who waited in the whole run.
        rows = read_back(self.tables["customers"])[1:]
        waits = [(int(r[8]), int(r[11])) for r in rows]
        self.assertEqual(len([q for _, q in waits if q > 0]), 10)
        self.assertEqual(sum(q for _, q in waits), 29)
        self.assertEqual(len([w for w, q in waits if (w, q) == (1, 0)]), 219 - 10)
        for r, (waited, queued) in zip(rows, waits):
            self.assertEqual(queued, int(r[6]) - int(r[5]))
            if queued > 0:
                self.assertEqual(waited, queued)

    def test_same_bytes_for_the_same_report_with_cr_lf(self):
        crlf = parse_report(GOLDEN.replace(b"\n", b"\r\n"))
        for name in NAMES:
            with self.subTest(name):
                self.assertEqual(csv_tables.table_csv(crlf, name), self.tables[name])


class MostWaitingAtOnce(support.TestCase):
    """Measure 6 on small days: a customer waits from its arrival until the
    minute its service starts, and no longer at that minute."""

    def test_cases(self):
        def day(*rows):   # (arrival, start, end) per customer
            return Day(1, tuple(Row(i, 0, end - start, arrival, start, end, 1, end - arrival, 0)
                                for i, (arrival, start, end) in enumerate(rows, start=1)),
                       summary=None)
        cases = (  # name, day, most waiting at once
            ("nobody waits", day((0, 0, 30), (40, 40, 60)), 0),
            ("two waits at once", day((0, 0, 30), (5, 30, 50), (10, 50, 70)), 2),
            ("one arrives as the other is served",
             day((0, 0, 30), (5, 30, 50), (30, 50, 70)), 1),
            ("waits at different times", day((0, 0, 30), (5, 30, 50), (100, 100, 130),
                                             (110, 130, 150)), 1),
        )
        for name, d, most in cases:
            with self.subTest(name):
                self.assertEqual(most_waiting_at_once(d), most)


class EveryValueAsPrinted(support.TestCase):
    """Read back with csv, each table equals the report's own text, for the
    standard run and for runs the generator starts elsewhere."""

    def test_tables_equal_the_report_text(self):
        for state in (1, 2, 42, 12345, 987654321, 2**32 - 1):
            with self.subTest(state=state):
                data = support.report_for_state(state)
                report = parse_report(data)
                customers, days, intervals = printed_values(data)
                got = {name: read_back(csv_tables.table_csv(report, name))[1:] for name in NAMES}
                self.assertEqual(len(got["customers"]), report.customers)
                self.assertEqual(
                    [[r[0], r[1], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10]]
                     for r in got["customers"]], customers)
                self.assertEqual([r[2] for r in got["customers"]],
                                 ["short" if int(c[1]) % 2 else "long" for c in customers])
                self.assertEqual([int(r[11]) for r in got["customers"]],
                                 [int(c[5]) - int(c[4]) for c in customers])
                self.assertEqual(got["days"], days)
                self.assertEqual(got["intervals"], [
                    [name, i["Final_Result1"], i["Final_Result2"]]
                    for name, i in zip(("queue_length", "delay", "in_queue", "idle"), intervals)])

    def test_tables_equal_the_parsed_report(self):
        report = parse_report(support.report_for_state(42))
        days = read_back(csv_tables.table_csv(report, "days"))[1:]
        for row, day in zip(days, report.days):
            s = day.summary
            self.assertEqual(row, [str(day.number), s.customers.text, s.waiters.text,
                                   s.waited_printed_total.text, s.waited_printed_mean.text, s.idle.text])
            self.assertEqual([float(v) for v in row[1:]],
                             [s.customers.value, s.waiters.value, s.waited_printed_total.value,
                              s.waited_printed_mean.value, s.idle.value])


class Command(support.TestCase):
    def test_each_table_to_standard_output_and_all_into_a_folder(self):
        expected = {name: csv_tables.table_csv(parse_report(GOLDEN), name) for name in NAMES}
        with tempfile.TemporaryDirectory() as work:
            path = os.path.join(work, "report.txt")
            with open(path, "wb") as f:
                f.write(GOLDEN)
            for name in NAMES:
                for args, stdin in (([name], GOLDEN), ([name, "-"], GOLDEN), ([name, path], b"")):
                    with self.subTest(args=args):
                        result = run(args, stdin)
                        self.assertEqual((result.returncode, result.stderr), (0, b""))
                        self.assertEqual(result.stdout, expected[name])
            out = os.path.join(work, "new", "tables")
            result = run(["--output-dir", out, path])
            self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))
            self.assertEqual(sorted(os.listdir(out)), ["customers.csv", "days.csv",
                                                       "intervals.csv", "summary.csv"])
            for name in NAMES:
                with open(os.path.join(out, f"{name}.csv"), "rb") as f:
                    self.assertEqual(f.read(), expected[name])
                # mkstemp's private mode is not left on a finished table.
                self.assertEqual(os.stat(os.path.join(out, f"{name}.csv")).st_mode & 0o777,
                                 0o666 & ~atomic.current_umask())

    def test_a_reader_that_stops_early(self):
        # head takes one line and goes; the command ends quietly.
        shell = subprocess.run(
            ["sh", "-c", '"$1" "$2" customers | head -1', "sh", sys.executable,
             support.TABLES], input=GOLDEN, capture_output=True, timeout=60)
        self.assertEqual((shell.returncode, shell.stdout, shell.stderr),
                         (0, b"day,customer,customer_class,gap,service,arrival,start,end,"
                             b"waited_printed,in_shop,idle,queued_minutes\n", b""))
        # A reader gone before the first write: the write fails with EPIPE
        # every time; exit 1, no message, no traceback.
        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            result = subprocess.run([sys.executable, support.TABLES, "customers"],
                                    input=GOLDEN, stdout=write_end, stderr=subprocess.PIPE,
                                    env=BUFFERED, timeout=60)
        finally:
            os.close(write_end)
        self.assertEqual((result.returncode, result.stderr), (1, b""))

    def test_standard_output_that_cannot_be_written(self):
        # A full disk, and a standard output closed before the start.
        cases = (
            ('"$1" "$2" days > /dev/full', " to standard output: No space left on device"),
            ('"$1" "$2" days >&-', " to standard output: it is closed"),
        )
        for command, message in cases:
            with self.subTest(command):
                if "/dev/full" in command and not os.path.exists("/dev/full"):
                    self.skipTest("no /dev/full")
                result = subprocess.run(["sh", "-c", command, "sh", sys.executable,
                                         support.TABLES], input=GOLDEN,
                                        capture_output=True, env=BUFFERED, timeout=60)
                self.assertEqual((result.returncode, result.stderr),
                                 (1, f"barbershop-tables: cannot write the table{message}\n"
                                     .encode()))

    def test_needs_no_matplotlib(self):
        # With matplotlib made unimportable, the command still converts
        # (python3 -c finds the package in its working folder, tools/).
        code = ("import sys; sys.modules['matplotlib'] = None; "
                "from barbershop_tools.tables import main; sys.exit(main(['summary']))")
        result = subprocess.run([sys.executable, "-B", "-c", code], cwd=support.TOOLS,
                                input=GOLDEN, capture_output=True, timeout=60)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertTrue(result.stdout.startswith(b"measure,mean,sd,"))

    def test_help_as_the_script_and_as_a_module(self):
        for as_module in (False, True):
            with self.subTest(as_module=as_module), tempfile.TemporaryDirectory() as work:
                result = run(["--help"], cwd=work, as_module=as_module)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertTrue(result.stdout.startswith(
                    b"usage: barbershop-tables (customers|days|intervals|summary | --output-dir DIR) "
                    b"[REPORT]\n"))
                self.assertIn(b"exit status: 0 tables written", result.stdout)
                result = run(["days"], stdin=GOLDEN, cwd=work, as_module=as_module)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertEqual(result.stdout.count(b"\n"), 21)
                self.assertEqual(os.listdir(work), [])


def with_line(number, text):
    lines = GOLDEN.split(b"\n")
    lines[number - 1] = text
    return b"\n".join(lines)


# name, arguments (OUT: the output folder), standard input, the message after "barbershop-tables: ".
BAD = (
    ("a wrong end of service", ["customers"],
     with_line(3, b"3    40    22    127    127    150    1    23    16    "),
     "line 3: end of service 150 is not start 127 + service 22"),
    ("a wrong end of service, into a folder", ["--output-dir", "OUT"],
     with_line(3, b"3    40    22    127    127    150    1    23    16    "),
     "line 3: end of service 150 is not start 127 + service 22"),
    ("cut short", ["days"], GOLDEN[:GOLDEN.index(b"--------Hade")],
     "line 339: the report ends before the maximum queue length report"),
    ("cut short, into a folder", ["--output-dir", "OUT"], GOLDEN[:-1],
     "line 352: the last line has no line feed"),
    ("a count of customers that does not add up", ["intervals"],
     with_line(11, b"Sum Of Customers:11"),
     "line 11: the summary of day 1 counts 11 customers, but the day has 10 rows"),
    ("binary data", ["--output-dir", "OUT"], b"\x1f\x8b\x08\x00", "line 1: binary data"),
    ("empty", ["intervals"], b"", "the report is empty"),
    ("a missing file", ["days", "/nonexistent/report.txt"], GOLDEN,
     "cannot read /nonexistent/report.txt: No such file or directory"),
    ("no table", [], GOLDEN, "name a table (customers, days, intervals, summary) or give --output-dir"),
    ("an unknown table", ["customer"], GOLDEN, "no table called 'customer'"),
    ("a table and a folder", ["--output-dir", "OUT", "days"], GOLDEN,
     "--output-dir writes all the tables: no TABLE with it"),
    ("two reports", ["days", "a.txt", "b.txt"], GOLDEN,
     "unrecognized arguments: b.txt"),
    ("an empty folder name", ["--output-dir="], GOLDEN,
     "argument --output-dir: needs a folder name"),
    ("an abbreviated option", ["--output", "OUT"], GOLDEN, "unrecognized arguments"),
    # Nothing after the report's last line, with a line feed or without.
    ("a line after the report", ["summary"], GOLDEN + b"extra\n",
     "line 353: 'extra' after the interval reports: a report ends with them"),
    ("a line after the report, into a folder", ["--output-dir", "OUT"], GOLDEN + b"extra\n",
     "line 353: 'extra' after the interval reports: a report ends with them"),
    ("text without a line feed after the report", ["--output-dir", "OUT"], GOLDEN + b"extra",
     "line 353: 'extra' after the interval reports: a report ends with them"),
    ("an empty line after the report", ["days"], GOLDEN + b"\n",
     "line 353: '' after the interval reports: a report ends with them"),
    ("text between the last dashed line and the interval reports", ["--output-dir", "OUT"],
     GOLDEN.replace(b"\n--------Hade", b"\nextra\n--------Hade"),
     "line 340: expected the maximum queue length report"),
    ("a number of six digits", ["customers"], with_line(11, b"Sum Of Customers:100000"),
     "line 11: 'Sum Of Customers:' is followed by '100000', a whole number of 6 digits, more "
     "than the program prints (5 at most)"),
)


class BadInput(support.TestCase):
    def test_exit_2_one_line_nothing_written(self):
        with tempfile.TemporaryDirectory() as out:
            earlier = os.path.join(out, "days.csv")
            with open(earlier, "wb") as f:
                f.write(b"an earlier table")
            for name, args, stdin, message in BAD:
                with self.subTest(name):
                    status, stdout, text = support.run_main(
                        tables.main, [out if a == "OUT" else a for a in args], stdin)
                    self.assertEqual(status, 2)
                    self.assertEqual(stdout, b"")
                    self.assertTrue(text.startswith("barbershop-tables: " + message), text)
                    self.assertEqual(text.count("\n"), 1)
                    self.assertTrue(text.endswith("\n"))
                    self.assertEqual(os.listdir(out), ["days.csv"])
                    with open(earlier, "rb") as f:
                        self.assertEqual(f.read(), b"an earlier table")


class AllOrNothing(support.TestCase):
    """The folder's writer, shared with barbershop-plot."""

    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.out = self.work.name
        with open(os.path.join(self.out, "customers.csv"), "wb") as f:
            f.write(b"an earlier table")

    def tearDown(self):
        self.work.cleanup()

    def assert_untouched(self, names):
        self.assertEqual(sorted(os.listdir(self.out)), names)
        with open(os.path.join(self.out, "customers.csv"), "rb") as f:
            self.assertEqual(f.read(), b"an earlier table")

    def test_a_write_that_fails_after_the_first_file(self):
        def full(out):
            out.write(b"half")
            raise OSError(28, "No space left on device")
        with self.assertRaises(OSError):
            atomic.write_all(self.out, [("customers.csv", lambda out: out.write(b"new")),
                                        ("days.csv", full), ("intervals.csv", lambda out: None)])
        self.assert_untouched(["customers.csv"])   # no temporary file left either

    def test_a_folder_in_the_place_of_a_table(self):
        os.mkdir(os.path.join(self.out, "intervals.csv"))
        result = run(["--output-dir", self.out], GOLDEN)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr.decode(), r"\Abarbershop-tables: cannot write the tables "
                                                 r"to .*intervals\.csv: Is a directory\n\Z")
        self.assert_untouched(["customers.csv", "intervals.csv"])

    def test_an_output_folder_that_cannot_be_made(self):
        result = run(["--output-dir", os.path.join(self.out, "customers.csv", "sub")], GOLDEN)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr.decode(), r"\Abarbershop-tables: cannot write the tables "
                                                 r"to .*customers\.csv/sub: Not a directory\n\Z")
        self.assert_untouched(["customers.csv"])

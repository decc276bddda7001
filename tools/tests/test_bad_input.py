"""Anything that is not a whole, consistent report: exit 2, one line on
standard error, the line number for content errors, and no file written
or changed in the output folder."""

import os
import subprocess
import sys
import tempfile
import unittest

import support

GOLDEN = support.golden_bytes()
LINES = GOLDEN.decode("ascii").split("\n")[:-1]   # 352 lines, no line ends


def report(lines):
    return ("\n".join(lines) + "\n").encode("ascii")


def replace(number, text):
    """The golden report with line `number` (1-based) replaced."""
    lines = list(LINES)
    lines[number - 1] = text
    return report(lines)


def insert(number, text):
    """The golden report with `text` as line `number`."""
    lines = list(LINES)
    lines.insert(number - 1, text)
    return report(lines)


def up_to_day(day):
    """The golden report up to and including day `day`'s summary."""
    dashed = [i for i, line in enumerate(LINES) if line.startswith("-" * 16 + "final")]
    return report(LINES[:dashed[day - 1] + 1])


# name, standard input, arguments, the line named (None: no line), text the message holds.
# Golden facts used: lines 1-3 are day 1's customers 1-3
# (1 31 14 31 31 45 1 14 31 / 2 56 24 87 87 111 1 24 42 / 3 40 22 127 127 149 1 22 16);
# lines 11-16 are day 1's summary; line 25 is day 2's customer 9, the first who waits
# (9 26 18 379 382 400 3 21 0); line 30 is day 2's count of waiters (1); lines 340-352
# are the interval reports.
CASES = (
    ("empty input", b"", [], None, "the report is empty"),
    ("19 days", up_to_day(19), [], None, "ends after day 19"),
    ("interval reports missing", up_to_day(20), [], None, "interval reports are cut short"),
    ("last interval line missing", report(LINES[:-1]), [], None, "cut short"),
    ("no final line feed", GOLDEN[:-1], [], 352, "no line feed"),
    ("a stray line", insert(5, "hello"), [], 5, "'hello'"),
    ("an empty line", insert(17, ""), [], 17, "expected customer row 1 of day 2"),
    ("eight numbers in a row", replace(2, "2    56    24    87    87    111    1    24    "), [], 2,
     "expected a customer row"),
    ("end of service", replace(3, "3    40    22    127    127    150    1    23    16    "), [], 3,
     "end of service 150 is not start 127 + service 22"),
    ("arrival", replace(2, "2    56    24    88    88    112    1    24    43    "), [], 2,
     "arrival 88 is not previous arrival 31 + gap 56"),
    ("start ignores the wait", replace(25, "9    26    18    379    379    397    1    18    -3    "),
     [], 25, "expected a customer row"),
    ("start without the wait", replace(25, "9    26    18    379    379    397    1    18    0    "),
     [], 25, "start of service 379 is not the later of arrival 379 and previous end of service 382"),
    ("waited 0", replace(1, "1    31    14    31    31    45    0    14    31    "), [], 1,
     "minutes waited 0 should be 1"),
    ("waited 1 for a wait of 3", replace(25, "9    26    18    379    382    400    1    21    0    "),
     [], 25, "minutes waited 1 should be start 382 - arrival 379 = 3"),
    ("time in the shop", replace(1, "1    31    14    31    31    45    1    15    31    "), [], 1,
     "time in the shop 15 is not end 45 - arrival 31"),
    ("idle time", replace(3, "3    40    22    127    127    149    1    22    17    "), [], 3,
     "idle time 17 is not start 127 - previous end of service 111"),
    ("customer number", replace(2, "3    56    24    87    87    111    1    24    42    "), [], 2,
     "customer number 3 where 2 comes next"),
    ("gap outside its class", replace(1, "1    20    14    20    20    34    1    14    20    "), [], 1,
     "gap 20 of customer 1 of day 1 is outside the short class's 25 to 44 minutes"),
    ("service outside its class", replace(2, "2    56    19    87    87    106    1    19    42    "),
     [], 2, "service 19 of customer 2 of day 1 is outside the long class's 20 to 34 minutes"),
    ("day ends before closing", report(LINES[:9] + LINES[10:]), [], 10,
     "day 1 ends at arrival 444"),
    ("a customer after the day ended",
     insert(11, "11    30    12    549    549    561    1    12    7    "), [], 11,
     "the day is over"),
    ("summary count", replace(11, "Sum Of Customers:11"), [], 11,
     "counts 11 customers, but the day has 10 rows"),
    ("summary count not a number", replace(11, "Sum Of Customers:ten"), [], 11, "not a whole number"),
    ("summary waiters", replace(12, "MaxStopInQueue Is:1"), [], 12, "counts 1 customers who waited"),
    ("summary waiting total", replace(13, "AvrageTimeStopInQueue Is:11"), [], 13,
     "the rows add up to 10"),
    ("summary mean wait", replace(14, "AvrageStopInQueue Is:1.1"), [], 14, "10 / 10 is 1"),
    ("summary idle", replace(15, "AvrageIdleTime Is:0.34"), [], 15, "330 / 10 / 100 is 0.33"),
    ("summary label", replace(12, "MaxStopInQueue:0"), [], 12, "expected the summary of day 1"),
    ("dashed line", replace(16, "-" * 30), [], 16, "expected the dashed line"),
    ("21 days", report(LINES[:339] + LINES[:16] + LINES[339:]), [], 340,
     "a report has 20 days"),
    ("interval header", replace(340, "--------Hade Aksare Toule Saf--------------"), [], 340,
     "expected the maximum queue length report"),
    ("largest queue", replace(341, "Max_Qeue_Lentgh:3"), [], 341,
     "Max_Qeue_Lentgh 3 is not the largest number of customers who waited on one day, 2"),
    ("interval bound", replace(346, "Final_Result2:3.8216"), [], 346,
     "upper bound 3.8216 of the mean delay report"),
    ("interval bound not a number", replace(352, "Final_Result2:nan"), [], 352, "not a number"),
    ("text after the reports", report(LINES + ["extra"]), [], 353, "after the interval reports"),
    ("bare CR inside a line", replace(1, "1    31    14    31\r    31    45    1    14    31    "),
     [], 1, "expected customer row 1 of day 1"),
    ("NUL bytes", b"\x00\x01\x02\x03", [], 1, "binary data (byte 0x00)"),
    ("a byte outside ASCII", GOLDEN.replace(b"MaxStopInQueue Is:1", b"MaxStopInQueue Is:\xff", 1),
     [], 30, "binary data (byte 0xff)"),
    ("compressed data", b"\x1f\x8b\x08\x00" + GOLDEN[:50], [], 1, "binary data (byte 0x1f)"),
    ("missing file", b"", ["/nonexistent/report.txt"], None,
     "cannot read /nonexistent/report.txt: No such file or directory"),
    ("unknown option", GOLDEN, ["--colour"], None, "unrecognized arguments: --colour"),
    ("an abbreviated option", GOLDEN, ["--form", "svg"], None, "unrecognized arguments: --form"),
    # How argparse lists the choices after this differs between Python versions.
    ("bad format", GOLDEN, ["--format", "pdf"], None, "argument --format: invalid choice: 'pdf'"),
    ("format without a value", GOLDEN, ["--format"], None,
     "argument --format: expected one argument"),
    ("empty output folder", GOLDEN, ["--output-dir="], None,
     "argument --output-dir: needs a folder name"),
    ("two reports", GOLDEN, ["a.txt", "b.txt"], None, "more than one REPORT given ('a.txt' and 'b.txt')"),
)


class BadInput(unittest.TestCase):
    def test_table(self):
        with tempfile.TemporaryDirectory() as work:
            out = os.path.join(work, "out")
            for name, data, args, line, text in CASES:
                with self.subTest(name):
                    os.makedirs(out, exist_ok=True)
                    old = os.path.join(out, "timeline.svg")
                    with open(old, "wb") as f:
                        f.write(b"an earlier picture")
                    result = support.run_tool(["--output-dir", out] + args, stdin=data)
                    self.assertEqual(result.returncode, 2)
                    self.assertEqual(result.stdout, b"")
                    message = result.stderr.decode("ascii")
                    self.assertEqual(message.count("\n"), 1, message)
                    self.assertTrue(message.endswith("\n"))
                    prefix = "barbershop-plot: " + (f"line {line}: " if line else "")
                    self.assertTrue(message.startswith(prefix), message)
                    if line is None:
                        self.assertNotIn("line ", message.split(": ")[1])
                    self.assertIn(text, message)
                    self.assertEqual(os.listdir(out), ["timeline.svg"])
                    with open(old, "rb") as f:
                        self.assertEqual(f.read(), b"an earlier picture")

    def test_the_issue_example_word_for_word(self):
        result = support.run_tool(
            ["--output-dir", os.devnull + "/never"],
            stdin=replace(3, "3    40    22    127    127    150    1    23    16    "))
        self.assertEqual((result.returncode, result.stderr),
                         (2, b"barbershop-plot: line 3: end of service 150 is not start 127 "
                             b"+ service 22\n"))

    def test_a_standard_input_that_cannot_be_read(self):
        # Open for writing only: reading it fails with EBADF.
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "input"), "wb") as stdin:
                result = subprocess.run([sys.executable, support.TOOL, "--output-dir", work],
                                        stdin=stdin, capture_output=True, timeout=60)
            self.assertEqual((result.returncode, result.stdout, result.stderr),
                             (2, b"", b"barbershop-plot: cannot read standard input: "
                                      b"Bad file descriptor\n"))
            self.assertEqual(os.listdir(work), ["input"])

    def test_help_and_bad_usage_as_a_module(self):
        # python3 -m barbershop_plot is the same command.
        for as_module in (False, True):
            with self.subTest(as_module=as_module), tempfile.TemporaryDirectory() as work:
                result = support.run_tool(["--help"], cwd=work, as_module=as_module)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertTrue(result.stdout.startswith(
                    b"usage: barbershop-plot [--format svg|png] [--output-dir DIR] [REPORT]\n"))
                self.assertIn(b"--output-dir DIR", result.stdout)
                self.assertIn(b"exit status: 0 pictures written", result.stdout)
                self.assertEqual(os.listdir(work), [])
                result = support.run_tool(["--format", "gif"], stdin=GOLDEN, cwd=work,
                                          as_module=as_module)
                self.assertEqual((result.returncode, result.stdout), (2, b""))
                self.assertRegex(result.stderr, rb"\Abarbershop-plot: argument --format: "
                                 rb"invalid choice: 'gif' [^\n]*\(usage: barbershop-plot "
                                 rb"\[--format svg\|png\] \[--output-dir DIR\] \[REPORT\]\)\n\Z")
                self.assertEqual(os.listdir(work), [])


if __name__ == "__main__":
    unittest.main()

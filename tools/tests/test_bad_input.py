# SPDX-License-Identifier: MIT
"""Anything that is not a whole, consistent report: exit 2, one line on
standard error, the line number for content errors, and no file written
or changed in the output folder. The table of cases runs the command's
main() in process (quicker); the rest run it as a process."""

import os
import subprocess
import sys
import tempfile

from barbershop_tools import plot

from . import support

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


STRAY_CR = "a carriage return (CR) not followed by a line feed: a report's lines end in LF or CR LF"
SIX_DIGITS = "a whole number of 6 digits, more than the program prints (5 at most)"

# name, standard input, arguments, the line named (None: no line), text the message holds.
# Golden facts used: lines 1-3 are day 1's customers 1-3
# (1 31 14 31 31 45 1 14 31 / 2 56 24 87 87 111 1 24 42 / 3 40 22 127 127 149 1 22 16);
# lines 11-16 are day 1's summary; line 25 is day 2's customer 9, the first who waits
# (9 26 18 379 382 400 3 21 0); line 30 is day 2's count of waiters (1); lines 340-352
# are the interval reports.
CASES = (
    ("empty input", b"", [], None, "the report is empty"),
    # A report cut short is named by its last line.
    ("19 days", up_to_day(19), [], 323, "ends after day 19"),
    ("interval reports missing", up_to_day(20), [], 339, "interval reports are cut short"),
    ("last interval line missing", report(LINES[:-1]), [], 351, "cut short"),
    ("cut inside a summary", report(LINES[:99]), [], 99,
     "the report ends before the summary of day 6: it is cut short"),
    ("cut inside a day", report(LINES[:20]), [], 20,
     "the report ends before a customer row or the summary of day 2"),
    ("no final line feed", GOLDEN[:-1], [], 352, "no line feed"),
    ("cut inside a row, without a line feed", GOLDEN[:GOLDEN.index(b"    87    111")], [], 2,
     "the last line has no line feed: the report is cut short"),
    # The first thing wrong is said, not the missing line feed at the end.
    ("a wrong row in a report without its last line feed",
     replace(3, "3    40    22    127    127    150    1    23    16    ")[:-1], [], 3,
     "end of service 150 is not start 127 + service 22"),
    ("a stray line", insert(5, "hello"), [], 5, "'hello'"),
    ("an empty line", insert(17, ""), [], 17, "expected customer row 1 of day 2"),
    ("eight numbers in a row", replace(2, "2    56    24    87    87    111    1    24    "), [], 2,
     "expected a customer row"),
    # (Where the customer did not wait; test_exact_messages has the case of
    # a customer who did.)
    ("end of service after a wait",
     replace(25, "9    26    18    379    382    401    3    22    0    "), [], 25,
     "end of service 401 is not start 382 + service 18"),
    ("start ignores the wait", replace(25, "9    26    18    379    379    397    1    18    -3    "),
     [], 25, "idle time '-3' in a customer row of day 2 is a whole number with a sign, which the "
             "program never prints"),
    ("start before arrival", replace(1, "1    31    14    31    30    44    1    13    31    "),
     [], 1, "start of service 30 is before arrival 31"),
    ("waited 0", replace(1, "1    31    14    31    31    45    0    14    31    "), [], 1,
     "minutes waited 0 should be 1"),
    ("waited 1 for a wait of 3", replace(25, "9    26    18    379    382    400    1    21    0    "),
     [], 25, "minutes waited 1 should be start 382 - arrival 379 = 3"),
    ("time in the shop", replace(1, "1    31    14    31    31    45    1    15    31    "), [], 1,
     "time in the shop 15 is not end 45 - arrival 31"),
    ("customer number", replace(2, "3    56    24    87    87    111    1    24    42    "), [], 2,
     "customer number 3 where 2 comes next"),
    ("gap outside its class", replace(1, "1    20    14    20    20    34    1    14    20    "), [], 1,
     "gap 20 of customer 1 of day 1 is outside the short class's 25 to 44 minutes"),
    ("service outside its class", replace(2, "2    56    19    87    87    106    1    19    42    "),
     [], 2, "service 19 of customer 2 of day 1 is outside the long class's 20 to 34 minutes"),
    # One above the top of the class, on rows that are otherwise consistent.
    ("gap one above its class", replace(1, "1    45    14    45    45    59    1    14    45    "), [], 1,
     "gap 45 of customer 1 of day 1 is outside the short class's 25 to 44 minutes"),
    ("service one above its class", replace(2, "2    56    35    87    87    122    1    35    42    "),
     [], 2, "service 35 of customer 2 of day 1 is outside the long class's 20 to 34 minutes"),
    ("summary count", replace(11, "Sum Of Customers:11"), [], 11,
     "counts 11 customers, but the day has 10 rows"),
    ("summary count not a number", replace(11, "Sum Of Customers:ten"), [], 11, "not a whole number"),
    # Whole numbers as the program writes them: no leading zero, sign, real
    # form or exponent, and no more digits than a 16-bit number has.
    ("a leading zero in a row", replace(2, "2    56    24    087    87    111    1    24    42    "),
     [], 2, "arrival '087' in a customer row of day 1 is a whole number with a leading zero, "
            "which the program never prints"),
    ("a leading zero in a count", replace(11, "Sum Of Customers:010"), [], 11,
     "'Sum Of Customers:' is followed by '010', a whole number with a leading zero, which the "
     "program never prints"),
    ("a sign on zero", replace(7, "7    26    17    331    331    348    1    17    -0    "), [], 7,
     "idle time '-0' in a customer row of day 1 is a whole number with a sign"),
    ("a sign on a count", replace(11, "Sum Of Customers:-10"), [], 11,
     "'Sum Of Customers:' is followed by '-10', a whole number with a sign, which the program "
     "never prints"),
    ("six thousand digits in a count", replace(11, "Sum Of Customers:1" + "0" * 6000), [], 11,
     "a whole number of 6001 digits, more than the program prints (5 at most)"),
    ("six thousand digits in a row",
     replace(2, "2    56    24    87    87    111    1    24    4" + "2" * 6000 + "    "), [], 2,
     "idle time '4222222222222222222222222222222222222...' in a customer row of day 1 is a whole "
     "number of 6001 digits"),
    ("Max_Qeue_Lentgh with a leading zero", replace(341, "Max_Qeue_Lentgh:02"), [], 341,
     "'Max_Qeue_Lentgh:' is followed by '02', a whole number with a leading zero"),
    # Six digits are one more than any whole number of the report has;
    # five are still read as a number (and then found wrong).
    ("a count of six digits", replace(11, "Sum Of Customers:100000"), [], 11,
     "'Sum Of Customers:' is followed by '100000', " + SIX_DIGITS),
    ("a count of five digits", replace(11, "Sum Of Customers:99999"), [], 11,
     "the summary of day 1 counts 99999 customers, but the day has 10 rows"),
    ("Max_Qeue_Lentgh of six digits", replace(341, "Max_Qeue_Lentgh:100000"), [], 341,
     "'Max_Qeue_Lentgh:' is followed by '100000', " + SIX_DIGITS),
    ("a first row with six digits",
     replace(1, "100000    31    14    31    31    45    1    14    31    "), [], 1,
     "customer number '100000' in a customer row of day 1 is " + SIX_DIGITS),
    ("a row with six digits",
     replace(3, "3    40    22    127    127    149    1    22    160000    "), [], 3, "idle time '160000' in a customer row of day 1 is " + SIX_DIGITS),
    ("a row with five digits",
     replace(3, "3    40    22    127    127    16000    1    22    16    "), [], 3,
     "end of service 16000 is not start 127 + service 22"),
    # Reals as the program writes them, %g of a float.
    ("a count of waiters as a real", replace(30, "MaxStopInQueue Is:1.0"), [], 30,
     "'MaxStopInQueue Is:' is followed by '1.0', not written as the program writes a number "
     "(%g: 1)"),
    ("a waiting total with an exponent", replace(13, "AvrageTimeStopInQueue Is:1e+01"), [], 13,
     "'AvrageTimeStopInQueue Is:' is followed by '1e+01', not written as the program writes "
     "a number (%g: 10)"),
    # Reals beyond any float.
    ("a waiting mean beyond any float", replace(14, "AvrageStopInQueue Is:1e+999"), [], 14,
     "'AvrageStopInQueue Is:' is followed by '1e+999', beyond any float, which the program "
     "never prints"),
    ("a bound beyond a float", replace(352, "Final_Result2:1e+39"), [], 352,
     "'Final_Result2:' is followed by '1e+39', beyond any float, which the program never "
     "prints"),
    ("summary label", replace(12, "MaxStopInQueue:0"), [], 12, "expected the summary of day 1"),
    ("dashed line", replace(16, "-" * 30), [], 16, "expected the dashed line"),
    ("21 days", report(LINES[:339] + LINES[:16] + LINES[339:]), [], 340,
     "a report has 20 days"),
    ("interval header", replace(340, "--------Hade Aksare Toule Saf--------------"), [], 340,
     "expected the maximum queue length report"),
    ("interval bound not a number", replace(352, "Final_Result2:nan"), [], 352, "not a number"),
    # Nothing after the interval reports, nor between their lines.
    ("text after the reports", report(LINES + ["extra"]), [], 353,
     "'extra' after the interval reports: a report ends with them"),
    ("text without a line feed after the reports", GOLDEN + b"extra", [], 353,
     "'extra' after the interval reports: a report ends with them"),
    ("an empty line after the reports", GOLDEN + b"\n", [], 353,
     "'' after the interval reports: a report ends with them"),
    ("a second report after the first", GOLDEN + GOLDEN, [], 353,
     "'1    31    14    31    31    45    1 ...' after the interval reports: a report "
     "ends with them"),
    ("text between the last dashed line and the interval reports", insert(340, "extra"), [], 340,
     "expected the maximum queue length report ('--------Hade Aksare Toule Saf"
     "---------------...'), found 'extra'"),
    ("text after the last interval header", insert(351, "extra"), [], 351,
     "expected the lower bound of the idle share report ('Final_Result1:...'), found 'extra'"),
    ("text after the last dashed line, on it", replace(339, LINES[338] + "extra"), [], 339,
     "the dashed line closing the summary of day 20 is followed by 'extra'"),
    ("text after the last bound, on its line", replace(352, "Final_Result2:0.729273 extra"), [],
     352, "'Final_Result2:' is followed by '0.729273 extra', not a number"),
    # Line ends: LF or CR LF, nothing else; any other carriage return is
    # named as such (it used to be found as a number or a row that does not
    # read, with the CR somewhere in the message).
    ("bare CR inside a line", replace(1, "1    31    14    31\r    31    45    1    14    31    "),
     [], 1, STRAY_CR),
    ("CR CR LF on a row", GOLDEN.replace(b"31    \n", b"31    \r\r\n", 1), [], 1, STRAY_CR),
    ("CR CR LF on a summary line", replace(11, "Sum Of Customers:10\r\r"), [], 11, STRAY_CR),
    ("CR CR LF on the dashed line", replace(16, LINES[15] + "\r\r"), [], 16, STRAY_CR),
    ("CR CR LF on the last line", replace(352, "Final_Result2:0.729273\r\r"), [], 352, STRAY_CR),
    ("CR CR LF everywhere", GOLDEN.replace(b"\n", b"\r\r\n"), [], 1, STRAY_CR),
    ("CR alone", GOLDEN.replace(b"\n", b"\r"), [], 1, STRAY_CR),
    ("CR LF, then CR CR LF on line 41",
     report(LINES[:40]).replace(b"\n", b"\r\n") + report(LINES[40:]).replace(b"\n", b"\r\r\n", 1),
     [], 41, STRAY_CR),
    ("NUL bytes", b"\x00\x01\x02\x03", [], 1, "binary data (byte 0x00)"),
    ("a first line longer than any row", b"1    " * 5000, [], 1,
     "expected customer row 1 of day 1"),
    ("longer than a report can be", GOLDEN * 3, [], None,
     "the input is longer than a report can be (34624 bytes at most)"),
    ("a byte outside ASCII", GOLDEN.replace(b"MaxStopInQueue Is:1", b"MaxStopInQueue Is:\xff", 1),
     [], 30, "binary data (byte 0xff)"),
    ("compressed data", b"\x1f\x8b\x08\x00" + GOLDEN[:50], [], 1, "binary data (byte 0x1f)"),
    ("a DEL byte", GOLDEN.replace(b"Sum Of Customers:10", b"Sum Of Customers:1\x7f0", 1), [], 11,
     "binary data (byte 0x7f)"),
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
    ("two reports", GOLDEN, ["a.txt", "b.txt"], None, "unrecognized arguments: b.txt"),
)


class BadInput(support.TestCase):
    def test_table(self):
        with tempfile.TemporaryDirectory() as work:
            for i, (name, data, args, line, text) in enumerate(CASES):
                with self.subTest(name):
                    # A folder of its own: a case wrongly accepted fails alone.
                    out = os.path.join(work, str(i))
                    os.makedirs(out)
                    old = os.path.join(out, "timeline.svg")
                    with open(old, "wb") as f:
                        f.write(b"an earlier picture")
                    status, stdout, message = support.run_main(plot.main,
                                                               ["--output-dir", out] + args, data)
                    self.assertEqual(status, 2)
                    self.assertEqual(stdout, b"")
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

    def test_exact_messages(self):
        # The whole line, word for word, for one case of each kind of message:
        # a row, a report cut short, a report too long, a line too long to be
        # shown whole (its first 37 characters and "...").
        cases = (
            (replace(3, "3    40    22    127    127    150    1    23    16    "),
             b"line 3: end of service 150 is not start 127 + service 22"),
            (report(LINES[:100]),
             b"line 100: the report ends before the dashed line closing the summary of "
             b"day 6: it is cut short"),
            (GOLDEN + b"\n" * (34624 - len(GOLDEN) + 1),
             b"the input is longer than a report can be (34624 bytes at most)"),
            (insert(5, "a note the program never writes, longer than forty characters"),
             b"line 5: expected a customer row or the summary of day 1 ('Sum Of Customers:...'), "
             b"found 'a note the program never writes, long...'"),
        )
        for data, message in cases:
            with self.subTest(message):
                result = support.run_tool(["--output-dir", os.devnull + "/never"], stdin=data)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (2, b"", b"barbershop-plot: " + message + b"\n"))

    def test_the_longest_report_is_read_whole(self):
        # 34624 bytes are read and judged as a report (here: empty lines
        # after the interval reports); one more is too long (test_exact_messages).
        data = GOLDEN + b"\n" * (34624 - len(GOLDEN))
        result = support.run_tool(["--output-dir", os.devnull + "/never"], stdin=data)
        self.assertEqual((result.returncode, result.stderr),
                         (2, b"barbershop-plot: line 353: '' after the interval reports: "
                             b"a report ends with them\n"))

    def test_a_standard_input_that_cannot_be_read(self):
        # Open for writing only: reading it fails with EBADF.
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "input"), "wb") as stdin:
                result = subprocess.run([sys.executable, support.PLOT, "--output-dir", work],
                                        stdin=stdin, capture_output=True, timeout=60)
            self.assertEqual((result.returncode, result.stdout, result.stderr),
                             (2, b"", b"barbershop-plot: cannot read standard input: "
                                      b"Bad file descriptor\n"))
            self.assertEqual(os.listdir(work), ["input"])

    def test_help_and_bad_usage_as_a_module(self):
        # python3 -m barbershop_tools is the same command.
        for as_module in (False, True):
            with self.subTest(as_module=as_module), tempfile.TemporaryDirectory() as work:
                result = support.run_tool(["--help"], cwd=work, as_module=as_module)
                self.assertEqual((result.returncode, result.stderr), (0, b""))
                self.assertTrue(result.stdout.startswith(
                    b"usage: barbershop-plot [--format svg|png] [--output-dir DIR] "
                    b"[REPORT | --study STUDY_DIR [--days D] | --days-needed DAYS_DIR "
                    b"[--precision P] | --rule RULE_DIR]\n"))
                self.assertIn(b"--output-dir DIR", result.stdout)
                self.assertIn(b"exit status: 0 pictures written", result.stdout)
                self.assertEqual(os.listdir(work), [])
                result = support.run_tool(["--format", "gif"], stdin=GOLDEN, cwd=work,
                                          as_module=as_module)
                self.assertEqual((result.returncode, result.stdout), (2, b""))
                self.assertRegex(result.stderr, rb"\Abarbershop-plot: argument --format: "
                                 rb"invalid choice: 'gif' [^\n]*\(usage: barbershop-plot "
                                 rb"\[--format svg\|png\] \[--output-dir DIR\] "
                                 rb"\[REPORT \| --study STUDY_DIR \[--days D\] \| "
                                 rb"--days-needed DAYS_DIR \[--precision P\] \| "
                                 rb"--rule RULE_DIR\]\)\n\Z")
                self.assertEqual(os.listdir(work), [])


class WithoutMatplotlib(support.TestCase):
    """An interpreter without matplotlib (here: one that may not import it):
    --help and a bad report need none; drawing says in one line what is
    missing, exit 1, and nothing is written."""

    def run_without(self, args, stdin):
        hide = ("import runpy, sys; sys.modules['matplotlib'] = None; "
                f"sys.argv = [{support.PLOT!r}] + sys.argv[1:]; "
                f"runpy.run_path({support.PLOT!r}, run_name='__main__')")
        return subprocess.run([sys.executable, "-c", hide] + args, input=stdin,
                              capture_output=True, timeout=60)

    def test_without_matplotlib(self):
        with tempfile.TemporaryDirectory() as work:
            out = os.path.join(work, "out")
            cases = (  # arguments, input, exit status, start of standard error
                (["--help"], b"", 0, b""),
                (["--output-dir", out], replace(3, "3    40    22    127    127    150    1    23"
                                                   "    16    "),
                 2, b"barbershop-plot: line 3: end of service 150"),
                (["--output-dir", out], GOLDEN, 1,
                 b"barbershop-plot: cannot draw: " + sys.executable.encode()
                 + b" has no matplotlib (on Debian: apt install python3-matplotlib)\n"),
            )
            for args, data, status, message in cases:
                with self.subTest(args=args, status=status):
                    result = self.run_without(args, data)
                    self.assertEqual(result.returncode, status, result.stderr)
                    self.assertTrue(result.stderr.startswith(message), result.stderr)
                    self.assertLessEqual(result.stderr.count(b"\n"), 1)
                    self.assertEqual(os.listdir(work), [])

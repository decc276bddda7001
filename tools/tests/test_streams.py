# SPDX-License-Identifier: MIT
"""Both commands, started with standard input, output or error closed, full
or read by no one, on --help as on real work: each ends with its documented
exit status and at most one line on standard error, never a traceback
(a lost output is 1, bad input 2). Run as processes from bash, whose
redirections make those descriptors."""

import os
import subprocess
import sys
import tempfile

from . import support

GOLDEN = support.golden_bytes()
# Standard output buffered, as a user has it (PYTHONUNBUFFERED would hide
# what is left in the buffer after a failed write).
BUFFERED = {k: v for k, v in os.environ.items() if k != "PYTHONUNBUFFERED"}
TABLES = "barbershop-tables"
PLOT = "barbershop-plot"

# command, bash words after "$TOOL" ($REPORT: the standard report, $BAD: a
# report that is not whole, $OUT: a folder to be made), exit status, the
# standard error after "command: " (None: nothing at all), what standard
# output starts with (None: nothing at all). "0|1" is for a reader that
# leaves at a moment the command cannot know: before or after its write.
CASES = (
    (TABLES, 'summary <&-', 2, "cannot read standard input: it is closed", None),
    (TABLES, 'summary <&- >&- 2>&-', 2, None, None),
    (TABLES, 'summary "$REPORT" >&-', 1, "cannot write the table to standard output: it is closed",
     None),
    (TABLES, 'summary "$REPORT" >/dev/full', 1,
     "cannot write the table to standard output: No space left on device", None),
    (TABLES, 'summary "$REPORT" >/dev/full 2>/dev/full', 1, None, None),
    (TABLES, 'summary "$REPORT" 2>&-', 0, None, b"measure,mean,sd,"),
    (TABLES, 'summary <"$BAD" 2>&-', 2, None, None),
    (TABLES, 'summary <"$BAD" 2>/dev/full', 2, None, None),
    (TABLES, '--help >&-', 1, "cannot write the help to standard output: it is closed", None),
    (TABLES, '--help >/dev/full', 1, "cannot write the help to standard output: No space left "
     "on device", None),
    (TABLES, '--help >/dev/full 2>&-', 1, None, None),
    (TABLES, '--help 2>&-', 0, None, b"usage: barbershop-tables "),
    (TABLES, '--help <&-', 0, None, b"usage: barbershop-tables "),
    (TABLES, '--output-dir "$REPORT" <"$REPORT"', 1,
     "cannot write the tables to $REPORT: Not a directory", None),
    (TABLES, '--output-dir "$OUT" "$REPORT" <&- >&- 2>&-', 0, None, None),
    (TABLES, '--help | true', "0|1", None, None),
    (TABLES, 'customers "$REPORT" | head -c1 >/dev/null', "0|1", None, None),
    (PLOT, '<&-', 2, "cannot read standard input: it is closed", None),
    (PLOT, '<"$BAD" 2>/dev/full', 2, None, None),
    (PLOT, '--help >&-', 1, "cannot write the help to standard output: it is closed", None),
    (PLOT, '--help >/dev/full', 1, "cannot write the help to standard output: No space left "
     "on device", None),
    (PLOT, '--help 2>&-', 0, None, b"usage: barbershop-plot "),
    (PLOT, '--help | true', "0|1", None, None),
    (PLOT, '--output-dir "$REPORT" "$REPORT"', 1,
     "cannot write the pictures to $REPORT: Not a directory", None),
    # Drawing needs none of the three: the pictures are written.
    (PLOT, '--output-dir "$OUT" "$REPORT" <&- >&- 2>&-', 0, None, None),
)


class ClosedFullAndGone(support.TestCase):
    def test_each_case_in_one_line_or_none(self):
        with tempfile.TemporaryDirectory() as work:
            report, bad = os.path.join(work, "report.txt"), os.path.join(work, "bad.txt")
            with open(report, "wb") as f:
                f.write(GOLDEN)
            with open(bad, "wb") as f:
                f.write(GOLDEN[:100])
            for number, (command, words, status, message, output) in enumerate(CASES):
                with self.subTest(f"{command} {words}"):
                    if command == PLOT and "--output-dir" in words and not support.HAS_MATPLOTLIB:
                        self.skipTest(support.NO_MATPLOTLIB)   # it draws before it writes
                    out = os.path.join(work, f"out{number}")
                    tool = support.TABLES if command == TABLES else support.PLOT
                    script = (f'"$PYTHON" "$TOOL" {words}; exit "${{PIPESTATUS[0]}}"'
                              if "|" in words else f'exec "$PYTHON" "$TOOL" {words}')
                    env = dict(BUFFERED, PYTHON=sys.executable, TOOL=tool, REPORT=report,
                               BAD=bad, OUT=out)
                    result = subprocess.run(["bash", "-c", script], env=env, capture_output=True,
                                            timeout=60)
                    if status == "0|1":
                        self.assertIn(result.returncode, (0, 1), result.stderr)
                    else:
                        self.assertEqual(result.returncode, status, result.stderr)
                    expected = b"" if message is None else (
                        f"{command}: {message.replace('$REPORT', report)}\n".encode())
                    self.assertEqual(result.stderr, expected)
                    if output is None:
                        self.assertEqual(result.stdout, b"")
                    else:
                        self.assertTrue(result.stdout.startswith(output), result.stdout[:80])
                    if "$OUT" in words:
                        names = ("customers.csv", "days.csv", "intervals.csv", "summary.csv") \
                            if command == TABLES else ("days.svg", "timeline.svg", "usage.svg")
                        self.assertEqual(sorted(os.listdir(out)), list(names))

    def test_a_reader_gone_before_the_first_write(self):
        # The reading end of the pipe closed before the command starts: every
        # write fails with EPIPE. Exit 1, quietly, as filters end.
        cases = ((support.TABLES, ["customers"]), (support.TABLES, ["--help"]),
                 (support.PLOT, ["--help"]))
        for tool, args in cases:
            with self.subTest(tool=os.path.basename(tool), args=args):
                read_end, write_end = os.pipe()
                os.close(read_end)
                try:
                    result = subprocess.run([sys.executable, tool, *args], input=GOLDEN,
                                            stdout=write_end, stderr=subprocess.PIPE,
                                            env=BUFFERED, timeout=60)
                finally:
                    os.close(write_end)
                self.assertEqual((result.returncode, result.stderr), (1, b""))

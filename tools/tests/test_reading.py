# SPDX-License-Identifier: MIT
"""Reading is bounded: whatever the input, the reader takes at most a
little more than the longest report can be, and stops at the first line
when that line cannot start a report. In process, with streams that never
end, and as a command fed by /dev/zero and by a writer that never stops."""

import io
import os
import subprocess
import sys

from barbershop_tools.printed import ReportError
from barbershop_tools.report import parse_report, read_report

from . import support


GOLDEN = support.golden_bytes()
FIRST_ROW = GOLDEN[:GOLDEN.index(b"\n") + 1]


class Endless:
    """A binary stream that repeats pattern for ever and counts the bytes it
    hands out; reading it to its end is a fault of the reader."""

    def __init__(self, pattern):
        self.pattern = pattern
        self.given = 0

    def _next(self, size):
        start = self.given % len(self.pattern)
        out = (self.pattern * (size // len(self.pattern) + 2))[start:start + size]
        self.given += len(out)
        return out

    def read(self, size=-1):
        if size is None or size < 0:
            raise AssertionError("read to the end of a stream that never ends")
        return self._next(size)

    def readline(self, size=-1):
        if size is None or size < 0:
            raise AssertionError("a line read without a bound")
        line = self._next(size)
        end = line.find(b"\n")
        if end >= 0:
            self.given -= len(line) - end - 1
            line = line[:end + 1]
        return line


class BoundedReading(support.TestCase):
    def test_endless_streams(self):
        # pattern, bytes read at most (worked out by hand: a customer row is
        # at most 9 cells of 6 characters and 4 spaces, and CR LF: 92 bytes;
        # a report at most 34624), message.
        cases = (
            ("zeros", b"\0", 93, "line 1: binary data (byte 0x00), not a report"),
            ("yes", b"y\n", 2, "line 1: expected customer row 1 of day 1, found 'y'"),
            ("a line of spaces", b" ", 93, "line 1: expected customer row 1 of day 1"),
            ("customer rows", FIRST_ROW, 34625,
             "the input is longer than a report can be (34624 bytes at most)"),
            ("reports", GOLDEN, 34625, "the input is longer than a report can be"),
        )
        for name, pattern, most, message in cases:
            with self.subTest(name):
                stream = Endless(pattern)
                with self.assertRaises(ReportError) as caught:
                    read_report(stream)
                self.assertTrue(str(caught.exception).startswith(message), str(caught.exception))
                self.assertLessEqual(stream.given, most)

    def test_the_standard_report_is_read_whole(self):
        # From an unbuffered stream that hands out a few bytes per read, as
        # a pipe may.
        class Trickle(io.RawIOBase):
            def __init__(self, data):
                self.data = data
                self.given = 0

            def readable(self):
                return True

            def readinto(self, buffer):
                out = self.data[self.given:self.given + min(len(buffer), 7)]
                buffer[:len(out)] = out
                self.given += len(out)
                return len(out)

        report = read_report(Trickle(GOLDEN))
        self.assertEqual(report, parse_report(GOLDEN))


class EndlessInputToTheCommand(support.TestCase):
    """The command ends quickly, exit 2, one line, nothing written."""

    def check(self, result, message):
        self.assertEqual((result.returncode, result.stdout), (2, b""))
        self.assertTrue(result.stderr.startswith(b"barbershop-plot: " + message), result.stderr)
        self.assertEqual(result.stderr.count(b"\n"), 1)

    def test_dev_zero(self):
        with open(os.devnull.replace("null", "zero"), "rb") as zeros:
            result = subprocess.run([sys.executable, support.PLOT, "--output-dir",
                                     os.devnull + "/never"], stdin=zeros, capture_output=True,
                                    timeout=support.TIME_LIMIT)
        self.check(result, b"line 1: binary data (byte 0x00)")

    def test_a_writer_that_never_stops(self):
        for name, pattern, message in (("yes", b"y\n", b"line 1: expected customer row 1"),
                                       ("rows", FIRST_ROW, b"the input is longer than a report")):
            with self.subTest(name):
                writer = subprocess.Popen(
                    [sys.executable, "-c", "import sys\nwhile True: sys.stdout.buffer.write("
                     f"{pattern!r} * 4096)"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                try:
                    result = subprocess.run([sys.executable, support.PLOT, "--output-dir",
                                             os.devnull + "/never"], stdin=writer.stdout,
                                            capture_output=True, timeout=support.TIME_LIMIT)
                finally:
                    writer.stdout.close()
                    writer.kill()
                    writer.wait()
                self.check(result, message)

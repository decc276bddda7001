# SPDX-License-Identifier: MIT
"""The report's printed form: the summary labels, the interval reports'
headers and labels, how its numbers are written, the error for a report that
is not one (ReportError) with the helpers its messages use, and Lines,
which reads a report's labelled lines one after another.

A real is read as the program writes one, C's %g of a float: six
significant digits at most, no trailing zero, an exponent only where %g
gives one (the number pattern the tables' reader uses too), and a value
a float holds. What the value is, is the program's
business: a reader takes it as printed.
"""

import re
from typing import Callable, Optional

from .model import Printed
from .table_input import NUMBER_RE, describe

SUMMARY_LABELS = ("Sum Of Customers:", "MaxStopInQueue Is:",
                  "AvrageTimeStopInQueue Is:", "AvrageStopInQueue Is:",
                  "AvrageIdleTime Is:")
DASHED = "----------------final result for each variable------------------------"

# The interval reports: (key, header, whether the header is followed by the
# Max_Qeue_Lentgh line, plain-English name used in messages).
INTERVALS = (
    ("queue_length", "--------Hade Aksare Toule Saf---------------", True,
     "maximum queue length"),
    ("delay", "--------Motevasete Zamane Entezare Moshtarian Dar Saf---------------",
     False, "mean delay"),
    ("in_queue", "--------Motevasete Zamanie Tedade Moshtarian Dar Saf---------------",
     False, "number in queue"),
    ("idle", "--------Darsade Bikarie Araieshgar---------------", False,
     "idle share"),
)
# The lines that follow an interval report's header.
MAX_QUEUE_LABEL = "Max_Qeue_Lentgh:"
LOWER_LABEL = "Final_Result1:"
UPPER_LABEL = "Final_Result2:"

# A whole number as the program writes it: no sign, no leading zero, at most
# five digits (its whole numbers are 16-bit; none of them is negative).
INTEGER_DIGITS = 5
INTEGER = r"(?:0|[1-9][0-9]{0,%d})" % (INTEGER_DIGITS - 1)
# Each cell of a customer row is followed by this.
CELL_SPACE = "    "
ROW_RE = re.compile(r"(?:" + INTEGER + CELL_SPACE + r"){9}")
# A line laid out as a customer row, but with whole numbers the program
# does not write (a sign, a leading zero, too many digits) in it.
ROW_SHAPE_RE = re.compile(r"(?:-?[0-9]+" + CELL_SPACE + r"){9}")
INTEGER_RE = re.compile(INTEGER)
SIGNED_DIGITS_RE = re.compile(r"-?[0-9]+")
# Any byte but a printable ASCII character, LF or CR.
BAD_BYTE_RE = re.compile(rb"[^\n\r -~]")
# A carriage return that is not the first half of a CR LF line end.
STRAY_CR_RE = re.compile(rb"\r(?!\n)")


class ReportError(Exception):
    """A report that is not whole and consistent; line is 1-based or None."""

    def __init__(self, message: str, line: Optional[int] = None) -> None:
        super().__init__(message)
        self.message = message
        self.line = line

    def __str__(self) -> str:
        if self.line is None:
            return self.message
        return f"line {self.line}: {self.message}"


def not_an_integer(text: str) -> str:
    """Why text, which INTEGER_RE refuses, is not a whole number as the
    program writes one."""
    if not SIGNED_DIGITS_RE.fullmatch(text):
        return "not a whole number"
    if text.startswith("-"):
        return "a whole number with a sign, which the program never prints"
    if len(text) > 1 and text.startswith("0"):
        return "a whole number with a leading zero, which the program never prints"
    return (f"a whole number of {len(text)} digits, more than the program prints "
            f"({INTEGER_DIGITS} at most)")


# The largest finite float, as %g prints it: a printed real is no larger.
LARGEST_REAL = 3.40282e+38


def not_a_real(text: str) -> Optional[str]:
    """Why text is not a real as the program prints one, or None if it is."""
    if not NUMBER_RE.fullmatch(text):
        return "not a number"
    value = float(text)
    if abs(value) > LARGEST_REAL:
        return "beyond any float, which the program never prints"
    if "%g" % value != text:
        return f"not written as the program writes a number (%g: {'%g' % value})"
    return None


# What a Lines reader may say instead of "expected ...": (line, what) -> message or None.
Misplaced = Callable[[str, str], Optional[str]]


class Lines:
    """A report's lines, read one after another from index pos, the next line.

    cut_short ends the message for a report that stops before a line it
    needs; misplaced(line, what), if given, may return a better message than
    the plain "expected ..." one for a line without the label it should have.
    """

    def __init__(self, lines: list[str], pos: int = 0, cut_short: str = "it is cut short",
                 misplaced: Optional[Misplaced] = None) -> None:
        self.lines = lines
        self.pos = pos
        self.cut_short = cut_short
        self.misplaced = misplaced

    def take(self, label: str, what: str) -> tuple[str, int]:
        """The next line's rest after label, and its line number."""
        if self.pos >= len(self.lines):
            # Named by its last line, as every other content error is.
            raise ReportError(f"the report ends before {what}: {self.cut_short}",
                              len(self.lines))
        line = self.lines[self.pos]
        self.pos += 1
        if not line.startswith(label):
            message = self.misplaced(line, what) if self.misplaced else None
            raise ReportError(message or f"expected {what} ('{label}...'), found {describe(line)}",
                              self.pos)
        return line[len(label):], self.pos

    def take_alone(self, label: str, what: str, called: Optional[str] = None) -> int:
        """A line that is label and nothing else, called `called` (default what)
        in the message if something follows the label; returns its line number."""
        rest, line_no = self.take(label, what)
        if rest:
            raise ReportError(f"{called or what} is followed by {describe(rest)}", line_no)
        return line_no

    def take_integer(self, label: str, what: str) -> tuple[Printed, int]:
        """The next line's whole number after label, and its line number."""
        text, line_no = self.take(label, what)
        if not INTEGER_RE.fullmatch(text):
            raise ReportError(f"'{label}' is followed by {describe(text)}, "
                              f"{not_an_integer(text)}", line_no)
        return Printed(text, int(text)), line_no

    def take_real(self, label: str, what: str) -> tuple[Printed, int]:
        """The next line's real after label, and its line number."""
        text, line_no = self.take(label, what)
        why = not_a_real(text)
        if why:
            raise ReportError(f"'{label}' is followed by {describe(text)}, {why}", line_no)
        return Printed(text, float(text)), line_no

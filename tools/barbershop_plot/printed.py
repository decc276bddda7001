"""The report's printed form: the summary labels, the interval reports'
headers, how its numbers are written, and the error for a report that is
not whole and consistent (ReportError), with the helpers its messages use.
"""

import math
import re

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

INTEGER = r"(?:0|[1-9][0-9]*)"
REAL = r"-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?(?:e[+-][0-9]+)?"
ROW_RE = re.compile(r"(?:" + INTEGER + r" {4}){9}")
INTEGER_RE = re.compile(INTEGER)
REAL_RE = re.compile(REAL)


class ReportError(Exception):
    """A report that is not whole and consistent; line is 1-based or None."""

    def __init__(self, message, line=None):
        super().__init__(message)
        self.message = message
        self.line = line

    def __str__(self):
        if self.line is None:
            return self.message
        return f"line {self.line}: {self.message}"


def describe(text):
    """A short, printable rendering of a line for error messages."""
    if len(text) > 40:
        text = text[:37] + "..."
    return repr(text)


def printed_agrees(text, exact, scale=0.0):
    """Whether a real printed with six significant digits can stand for exact.

    The program stores its reals in single precision, so besides the rounding
    to six digits we allow the tiny error of single-precision arithmetic on
    values of magnitude `scale` (the intermediates of the computation).
    """
    printed = float(text)
    if printed == exact:
        return True
    magnitude = max(abs(printed), abs(exact))
    if magnitude == 0.0:
        return True
    half_digit = 0.5 * 10.0 ** (math.floor(math.log10(magnitude)) - 5)
    slack = 1.2e-7 * (magnitude + abs(scale))
    return abs(printed - exact) <= half_digit + slack


# SPDX-License-Identifier: MIT
"""The longest report the program can print, worked out from the model and
the report's printed form: a reader stops there instead of reading whatever
it is given (a report is refused, never read to the end, when it is longer).

Each line is counted at its widest: every number at the widest text of its
kind and every line with a CR LF end. The bound is therefore about twice
the length of a real report (16 KiB for the standard run), and a long one
is never refused.
"""

from .model import COLUMNS, DAY_MINUTES, LONG_CLASS, REPLICATIONS, SHORT_CLASS
from .printed import (CELL_SPACE, DASHED, INTERVALS, LOWER_LABEL, MAX_QUEUE_LABEL,
                      SUMMARY_LABELS, UPPER_LABEL)

WIDEST_INTEGER = len("-32768")      # whole numbers are written as 16-bit integers
WIDEST_REAL = len("-1.23456e-45")   # reals as %g of a float: six significant digits
LINE_END = len("\r\n")              # the longer of the two line ends read


def most_customers_per_day() -> int:
    """Customers keep arriving while the clock is at most DAY_MINUTES; the
    most arrive when every gap is the shortest of its class (the classes
    alternate, the short one first): 16."""
    clock = customers = 0
    while clock <= DAY_MINUTES:
        customers += 1
        clock += (LONG_CLASS if customers % 2 == 0 else SHORT_CLASS).gap_min
    return customers


LONGEST_ROW = len(COLUMNS) * (WIDEST_INTEGER + len(CELL_SPACE)) + LINE_END
LONGEST_SUMMARY = (len(SUMMARY_LABELS[0]) + WIDEST_INTEGER
                   + sum(len(label) + WIDEST_REAL for label in SUMMARY_LABELS[1:])
                   + len(DASHED) + len(SUMMARY_LABELS) * LINE_END + LINE_END)
LONGEST_INTERVALS = sum(len(header) + LINE_END
                        + (len(MAX_QUEUE_LABEL) + WIDEST_INTEGER + LINE_END if has_max else 0)
                        + len(LOWER_LABEL) + len(UPPER_LABEL) + 2 * (WIDEST_REAL + LINE_END)
                        for _, header, has_max, _ in INTERVALS)
# Every day as long as a day can be, then the interval reports: 34,624 bytes.
LONGEST_REPORT = (REPLICATIONS * (most_customers_per_day() * LONGEST_ROW + LONGEST_SUMMARY)
                  + LONGEST_INTERVALS)

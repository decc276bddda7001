"""barbershop-plot: draw three pictures from a barbershop report.

The report is read whole and checked against the model before anything is
drawn: every customer row must follow from its predecessor the way the
simulation builds it, every day summary must agree with its rows, and the
interval reports must agree with the last day. Only a report that passes
is drawn, into temporary files that are renamed into place once all three
pictures exist, so a bad report never leaves a half-written folder behind.

Parsing needs only the standard library; matplotlib is imported after the
report has been accepted, so errors are reported quickly.

The package, one concept per module:
  model       the model the report comes from; a report's rows, days and whole
  printed     the report's printed form: labels, numbers, ReportError
  report      the strict parser: bytes to lines, the days, the whole report
  intervals   the program's four interval reports, recomputed and checked
  statistics  the figures drawn: t interval, usage profile, percentiles
  pictures    the three pictures (matplotlib)
  command     arguments, input, writing the files, main()

The names below are the package's interface: the tests use all of them
but Report and ReportError, which are what parse_report returns and raises.
"""

from .model import COLUMNS, Day, Report, Row
from .printed import ReportError
from .report import parse_report
from .statistics import percentile, t_interval, usage_profile

__all__ = ["COLUMNS", "Day", "Report", "Row", "ReportError", "parse_report",
           "percentile", "t_interval", "usage_profile"]

"""barbershop-plot: draw three pictures from a barbershop report; and
barbershop-tables: the same report as CSV tables.

The report is read whole (never more than the longest report can be) and
checked against the model before anything is drawn: every customer row
must follow from its predecessor the way the simulation builds it, every
day summary must print what its rows give, and the interval reports must
print what the last day gives. Only a report that
passes is drawn, into temporary files that are renamed into place once all
three pictures exist, so a bad report never leaves a half-written folder;
the tables are written the same way.

Reading needs only the standard library, and so do the tables; the drawing
module, the only one that imports matplotlib, is imported after the report
has been accepted.

The package, one concept per module:
  model       the model's constants; a report's rows, days, interval reports
  printed     the report's printed form: labels, numbers as printed, ReportError
  report      the strict parser: read_report (a binary stream to a Report)
  longest     the longest report the program can print: where reading stops
  intervals   the program's four interval reports, recomputed and checked
  measures    the figures drawn: t interval, usage profile, quartiles
  pictures    the three pictures (matplotlib)
  tables      the three CSV tables
  atomic      writing a set of files into a folder, all or nothing
  arguments   what both commands share: argparse, REPORT, reading it
  command     barbershop-plot: its arguments, writing the pictures, main()
  tables_command  barbershop-tables: its arguments, the tables out, main()
"""

from .measures import quartiles, t_interval, usage_profile
from .model import COLUMNS, Day, DaySummary, IntervalReport, Printed, Report, Row
from .printed import ReportError, printed_real
from .report import parse_report, read_report

__all__ = ["COLUMNS", "Day", "DaySummary", "IntervalReport", "Printed", "Report", "Row",
           "ReportError", "parse_report", "printed_real", "quartiles", "read_report",
           "t_interval", "usage_profile"]

# SPDX-License-Identifier: MIT
"""The barbershop companions: barbershop-plot draws three pictures from a
barbershop report (or one of a study that barbershop-study wrote),
barbershop-tables turns it into CSV tables.

The report is read whole (never more than the longest report can be) and
checked before anything is drawn or written: its layout, labels and the
form of each number; its 20 days and 4 interval reports; every customer row
on its own (its number, its class's bounds, end = start + service and the
like); each summary's count of customers against the day's rows. How a
row follows from the one before it, the summaries' other figures and the
interval reports are the program's arithmetic, read as printed. Only a report that passes is used;
pictures and tables go into temporary files that are renamed into place
once all of them exist, and a failure or an interruption on the way puts
the folder back as it was.

Reading needs only the standard library, and so do the tables; pictures.py
and study_pictures.py, the only modules that import matplotlib, are
imported after the report or study has been accepted.

One module per concept, and one per command:
  model       the model's constants; a report's rows, days, interval reports
  printed     the report's printed form: labels, numbers as printed, ReportError
  report      the strict parser: read_report (a binary stream to a Report)
  longest     the longest report the program can print: where reading stops
  summary     the run's six measures across its days: mean, sd, 95 % interval;
              the usage profile over the day, and quartiles
  pictures    the three pictures (matplotlib)
  table_input reading the companions' CSV tables: lines, header, fields, numbers
  study       a simulation study's two tables, read and checked; a zip plot's ranks
  study_pictures  the study's picture (matplotlib)
  study_days_picture  a study of several numbers of days, by days (matplotlib)
  days_tables the days program's tables, read and checked
  days_pictures  the days program's pictures (matplotlib)
  csv_tables  the CSV tables
  atomic      writing a set of files into a folder, all or none
  streams     standard output and error, whatever state they are in
  arguments   what both commands share: argparse, reading REPORT
  plot        the barbershop-plot command
  tables      the barbershop-tables command
"""

# SPDX-License-Identifier: MIT
"""barbershop-plot --study: tables that are not a whole, consistent study
give exit status 2 and one line that names the file and, for content, its
line; nothing is written. The usage around the option, and what the
fixture study holds once read.

The fixture (study_fixture.py) is a study of 5, 20 and 80 days a run, 20
runs each, with values chosen by hand; its docstring says which line holds
what. The reader checks the layout and the bounds, and reads the figures as
written.
"""

import contextlib
import io
import os
import shutil
import subprocess
import tempfile
import unittest

from barbershop_tools import plot
from barbershop_tools.study import StudyError, read_study

from . import study_fixture, support

FIXTURE = study_fixture.folder()
P, R = "performance.csv", "runs.csv"
# The program that writes studies: named in BARBERSHOP_STUDY, or else where
# `make test` builds it.
STUDY_PROGRAM = (os.environ.get("BARBERSHOP_STUDY")
                 or os.path.join(os.path.dirname(support.TOOLS), "build", "barbershop-study"))


PERFORMANCE = study_fixture.PERFORMANCE.split(b"\n")[:-1]
RUNS = study_fixture.RUNS.split(b"\n")[:-1]


def joined(lines):
    return b"".join(line + b"\n" for line in lines)


def replaced(lines, number, text):
    """lines with line `number` (1-based) replaced by text."""
    out = list(lines)
    out[number - 1] = text
    return joined(out)


def field_set(lines, number, column, value):
    """lines with one field of line `number` (0-based column) set to value."""
    cells = lines[number - 1].split(b",")
    cells[column] = value
    return replaced(lines, number, b",".join(cells))


def performance(number, column, value):
    return {P: field_set(PERFORMANCE, number, column, value)}


def runs(number, column, value):
    return {R: field_set(RUNS, number, column, value)}


def with_runs(count):
    """performance.csv with every row's runs set to count."""
    out = PERFORMANCE
    for number in range(2, len(PERFORMANCE) + 1):
        out = field_set(out, number, 3, str(count).encode()).split(b"\n")[:-1]
    return {P: joined(out)}


# name, {file: its new bytes}, the file named, the line named (None: none), text.
# performance.csv's lines 2-11 are the 5-day study, 12-21 the 20-day one,
# 22-31 the 80-day one; runs.csv's lines 2-201, 202-401 and 402-601 theirs.
CASES = (
    # performance.csv on its own.
    ("empty performance table", {P: b""}, P, None, "the table is empty"),
    ("header with columns swapped",
     {P: replaced(PERFORMANCE, 1, PERFORMANCE[0].replace(b"bias,bias_mcse", b"bias_mcse,bias"))},
     P, 1, "the header should be 'measure,method,days,runs,truth,"),
    ("the header of the study before days", {P: replaced(PERFORMANCE, 1, PERFORMANCE[0].replace(
        b"days,", b"", 1))}, P, 1, "the header should be"),
    ("header with a byte-order mark", {P: b"\xef\xbb\xbf" + joined(PERFORMANCE)}, P, 1,
     "the header should be"),
    ("rows of two measures swapped",
     {P: joined(PERFORMANCE[:1] + [PERFORMANCE[2], PERFORMANCE[1]] + PERFORMANCE[3:])}, P, 2,
     "share_waited,t where customers,t comes next"),
    ("a method of another name", performance(4, 1, b"report"), P, 4,
     "no measure and method 'queued_minutes_per_customer,report'; "
     "queued_minutes_per_customer,t comes next"),
    ("the method's old name", performance(13, 1, b"t20"), P, 13,
     "no measure and method 'share_waited,t20'"),
    ("program where only t is", performance(3, 1, b"program"), P, 3,
     "no measure and method 'share_waited,program'"),
    # A table cut short is named by its last line.
    ("a row missing", {P: joined(PERFORMANCE[:-1])}, P, 30,
     "the table ends before the row of most_waiting_at_once,program"),
    ("no rows", {P: joined(PERFORMANCE[:1])}, P, 1, "the table ends before the row of customers,t"),
    ("a row more", {P: joined(PERFORMANCE + [PERFORMANCE[1]])}, P, 32,
     "the table ends before the row of share_waited,t"),
    ("a field missing", {P: replaced(PERFORMANCE, 5, PERFORMANCE[4].rsplit(b",", 1)[0])}, P, 5,
     "18 fields where a row has 19"),
    ("a field more", {P: replaced(PERFORMANCE, 5, PERFORMANCE[4] + b",0")}, P, 5,
     "20 fields where a row has 19"),
    ("coverage not a number", performance(4, 11, b"0.7x"), P, 4,
     "coverage '0.7x' is not a number"),
    ("coverage nan", performance(4, 11, b"nan"), P, 4, "coverage 'nan' is not a number"),
    ("an empty field", performance(4, 6, b""), P, 4, "bias '' is not a number"),
    ("a truth beyond any double", performance(2, 4, b"1e+999"), P, 2,
     "truth 1e+999 is beyond any double"),
    ("runs with a leading zero", performance(2, 3, b"020"), P, 2,
     "runs '020' is not a whole number"),
    ("runs of one row differ", performance(13, 3, b"21"), P, 13,
     "runs 21, but the rows above count 20"),
    ("a study of one run", with_runs(1), P, 2, "runs 1: a study needs at least 2 runs"),
    ("days of one row differ", performance(3, 2, b"6"), P, 3,
     "days 6, but the rows above for this study count 5"),
    ("one day a run", {P: joined([PERFORMANCE[0]] + [line.replace(b",5,", b",1,", 1)
                                                    for line in PERFORMANCE[1:11]]
                                 + PERFORMANCE[11:])}, P, 2,
     "days 1: a run has 2 to 1000 days"),
    ("1001 days a run", {P: joined(PERFORMANCE[:21] + [line.replace(b",80,", b",1001,", 1)
                                                       for line in PERFORMANCE[21:]])}, P, 22,
     "days 1001: a run has 2 to 1000 days"),
    ("days not a number", performance(2, 2, b"5.0"), P, 2, "days '5.0' is not a whole number"),
    ("coverage above 1", performance(2, 11, b"1.5"), P, 2, "coverage 1.5 is not a share (0 to 1)"),
    ("negative be_coverage", performance(2, 13, b"-0.1"), P, 2,
     "be_coverage -0.1 is not a share"),
    ("a Wilson bound above 1", performance(2, 16, b"1.01"), P, 2,
     "coverage_upper 1.01 is not a share"),
    ("coverage below its Wilson interval", performance(3, 15, b"0.61"), P, 3,
     "coverage_lower 0.61 is above coverage 0.6"),
    ("coverage above its Wilson interval", performance(3, 16, b"0.59"), P, 3,
     "coverage 0.6 is above coverage_upper 0.59"),
    ("be_coverage outside its Wilson interval", performance(3, 18, b"0.5"), P, 3,
     "be_coverage 0.55 is above be_coverage_upper 0.5"),
    ("negative emp_se", performance(2, 8, b"-0.22"), P, 2, "emp_se -0.22 is negative"),
    ("negative coverage MC SE", performance(2, 12, b"-0.01"), P, 2,
     "coverage_mcse -0.01 is negative"),
    ("no line feed at the end", {P: joined(PERFORMANCE)[:-1]}, P, 31,
     "the last line has no line feed: the table is cut short"),
    ("a byte that is not UTF-8", performance(7, 0, b"mean_number\xffwaiting"), P, 7,
     "bytes that are not UTF-8 (byte 0xff at column 12)"),
    ("a carriage return inside a line", performance(7, 0, b"mean_number\rwaiting"), P, 7,
     "a carriage return (CR) not followed by a line feed"),
    ("a line longer than any row", {P: replaced(PERFORMANCE, 3, b"1" * 5000)}, P, 3,
     "longer than any line of the table can be (300 bytes at most)"),
    ("binary data", {P: b"\x1f\x8b\x08\x00" + b"\x00" * 5000}, P, 1, "longer than any line"),
    # runs.csv.
    ("empty runs table", {R: b""}, R, None, "the table is empty"),
    ("runs header only", {R: joined(RUNS[:1])}, R, 1,
     "the table has no rows: performance.csv counts 20 runs"),
    ("runs header without days",
     {R: replaced(RUNS, 1, RUNS[0].replace(b"days,", b""))}, R,
     1, "the header should be 'run,start_state,measure,method,days,estimate,lower,upper'"),
    ("a run's last row missing", {R: joined(RUNS[:-1])}, R, 600,
     "the table ends inside run 20 of 80 days: performance.csv counts 20 runs for each number "
     "of days"),
    ("the last study missing", {R: joined(RUNS[:401])}, R, 401,
     "the table ends inside run 1 of 80 days"),
    ("a run more", {R: joined(RUNS + RUNS[-10:])}, R, 602,
     "after the last run: performance.csv counts 20 runs for each of 3 numbers of days"),
    ("more runs in performance.csv", with_runs(21), R, 202,
     "run 1 where run 21 comes next (10 rows a run, runs 1 to 21 for each number of days)"),
    ("fewer runs in performance.csv", with_runs(19), R, 192, "run 20 where run 1 comes next"),
    ("a run number skipped", runs(12, 0, b"3"), R, 12, "run 3 where run 2 comes next"),
    ("a run number not a number", runs(12, 0, b"two"), R, 12, "run 'two' is not a whole number"),
    ("the 20-day runs numbered on", runs(202, 0, b"21"), R, 202, "run 21 where run 1 comes next"),
    ("a whole run numbered out of turn", {R: joined(RUNS[:11] + [
        line.replace(b"2,", b"3,", 1) for line in RUNS[11:21]] + RUNS[21:])}, R, 12,
     "run 3 where run 2 comes next"),
    ("two rows of a run swapped", {R: joined(RUNS[:13] + [RUNS[14], RUNS[13]] + RUNS[15:])}, R,
     14, "'queued_minutes_per_customer,program' where queued_minutes_per_customer,t comes "
         "next"),
    ("a measure misspelt", runs(3, 2, b"share_waitd"), R, 3,
     "'share_waitd,t' where share_waited,t comes next"),
    ("a row of other days", runs(250, 4, b"5"), R, 250,
     "days 5 where the runs of 20 days come next"),
    ("start state changes within a run", runs(13, 1, b"1013904227"), R, 13,
     "start_state 1013904227 differs from the start_state 1013904226 of run 2's first row"),
    ("start state beyond 32 bits", {R: joined(RUNS[:1] + [
        line.replace(b",2654435761,", b",4294967296,") for line in RUNS[1:11]] + RUNS[11:])}, R,
     2, "start_state 4294967296 is more than a 32-bit state can be (4294967295)"),
    ("a negative start state", runs(2, 1, b"-1"), R, 2, "start_state '-1' is not a whole number"),
    ("lower above upper", {R: replaced(RUNS, 4, b"1,2654435761,queued_minutes_per_customer,t,"
                                                b"5,0.625,0.875,0.375")}, R, 4,
     "lower 0.875 is above upper 0.375"),
    ("a bound not a number", runs(4, 6, b"0,375"), R, 4, "9 fields where a row has 8"),
    ("a bound with a comma for a point", runs(4, 6, b"0;375"), R, 4,
     "lower '0;375' is not a number"),
    ("an upper bound of inf", runs(4, 7, b"inf"), R, 4, "upper 'inf' is not a number"),
    ("an upper bound beyond any double", runs(4, 7, b"1e+400"), R, 4,
     "upper 1e+400 is beyond any double"),
    ("a field more in a row", {R: replaced(RUNS, 4, RUNS[3] + b",1")}, R, 4,
     "9 fields where a row has 8"),
    ("a quoted field", runs(4, 2, b'"queued_minutes_per_customer"'), R, 4,
     "where queued_minutes_per_customer,t comes next"),
    ("an empty line", {R: joined(RUNS[:5] + [b""] + RUNS[5:])}, R, 6,
     "1 fields where a row has 8"),
    ("a byte that is not UTF-8 in runs", runs(100, 2, b"idle\xe9share"), R, 100,
     "bytes that are not UTF-8 (byte 0xe9"),
    ("NUL bytes in a number", runs(100, 5, b"0\x00\x00"), R, 100,
     "estimate '0\\x00\\x00' is not a number"),
    ("runs table cut inside a line", {R: joined(RUNS)[:-5]}, R, 601,
     "the last line has no line feed: the table is cut short"),
    ("a runs line longer than any row", {R: replaced(RUNS, 50, RUNS[49] + b"0" * 400)}, R, 50,
     "longer than any line of the table can be"),
    # Line 155 is run 16's fourth row, line 161 its last.
    ("a fault above a long line", {R: field_set(RUNS, 155, 6, b"9").replace(
        RUNS[160], RUNS[160] + b"0" * 400)}, R, 155, "lower 9 is above upper 6.1"),
    ("CR CR LF", {R: replaced(RUNS, 7, RUNS[6] + b"\r\r")}, R, 7,
     "a carriage return (CR) not followed by a line feed"),
)


def run_in_process(args):
    """barbershop-plot's main(args) in this process (quicker than a process
    per case): its exit status and what it wrote on standard error. Any
    exception but SystemExit fails the test that runs it."""
    err = io.StringIO()
    with contextlib.redirect_stderr(err):
        try:
            status = plot.main(args)
        except SystemExit as e:
            status = e.code
    return status, err.getvalue()


class StudyInput(support.TestCase):
    def test_table(self):
        # In process; test_a_bad_table_in_a_process runs one of them as the
        # command does.
        with tempfile.TemporaryDirectory() as work:
            for i, (name, files, named, line, text) in enumerate(CASES):
                with self.subTest(name):
                    # A folder of its own: a case wrongly accepted fails alone.
                    out = os.path.join(work, f"out{i}")
                    os.mkdir(out)
                    old = os.path.join(out, "study.svg")
                    with open(old, "wb") as f:
                        f.write(b"an earlier picture")
                    study = os.path.join(work, name.replace(" ", "_"))
                    shutil.copytree(FIXTURE, study)
                    for file, data in files.items():
                        with open(os.path.join(study, file), "wb") as f:
                            f.write(data)
                    status, message = run_in_process(["--study", study, "--output-dir", out])
                    self.assertEqual(status, 2)
                    self.assertEqual(message.count("\n"), 1, message)
                    where = os.path.join(study, named) + (f": line {line}: " if line else ": ")
                    self.assertTrue(message.startswith("barbershop-plot: " + where), message)
                    self.assertIn(text, message)
                    self.assertEqual(os.listdir(out), ["study.svg"])
                    with open(old, "rb") as f:
                        self.assertEqual(f.read(), b"an earlier picture")

    def test_a_bad_table_in_a_process(self):
        with tempfile.TemporaryDirectory() as work:
            study = os.path.join(work, "study")
            shutil.copytree(FIXTURE, study)
            with open(os.path.join(study, R), "wb") as f:
                f.write(runs(4, 7, b"0.1x")[R])
            result = support.run_tool(["--study", study, "--output-dir", work])
            self.assertEqual((result.returncode, result.stdout, result.stderr),
                             (2, b"", f"barbershop-plot: {study}/runs.csv: line 4: upper '0.1x' "
                                      f"is not a number\n".encode()))
            self.assertEqual(os.listdir(work), ["study"])

    def test_folders_and_files_that_cannot_be_read(self):
        with tempfile.TemporaryDirectory() as work:
            no_runs = os.path.join(work, "no_runs")
            shutil.copytree(FIXTURE, no_runs)
            os.unlink(os.path.join(no_runs, R))
            folder_for_file = os.path.join(work, "folder_for_file")
            shutil.copytree(FIXTURE, folder_for_file)
            os.unlink(os.path.join(folder_for_file, P))
            os.mkdir(os.path.join(folder_for_file, P))
            a_file = os.path.join(no_runs, P)
            cases = (
                (os.path.join(work, "missing"),
                 f"cannot read the study folder {work}/missing: No such file or directory"),
                (a_file, f"cannot read the study folder {a_file}: Not a directory"),
                (work, f"cannot read {work}/performance.csv: No such file or directory"),
                (no_runs, f"cannot read {no_runs}/runs.csv: No such file or directory"),
                (folder_for_file, f"cannot read {folder_for_file}/performance.csv: Is a directory"),
            )
            for folder, message in cases:
                with self.subTest(folder):
                    result = support.run_tool(["--study", folder, "--output-dir",
                                               os.path.join(work, "out")])
                    self.assertEqual((result.returncode, result.stdout, result.stderr),
                                     (2, b"", f"barbershop-plot: {message}\n".encode()))
                    self.assertFalse(os.path.exists(os.path.join(work, "out")))

    def test_usage(self):
        # --study, --days-needed, --rule and REPORT exclude each other, in
        # either order; each needs a folder name; --days goes with --study
        # alone and takes the days of one of its studies. The usage shows
        # every way.
        cases = (
            (["--study", FIXTURE, "report.txt"],
             "argument REPORT: not allowed with argument --study"),
            (["report.txt", "--study", FIXTURE],
             "argument --study: not allowed with argument REPORT"),
            (["--study", FIXTURE, "-"], "argument REPORT: not allowed with argument --study"),
            (["--study", FIXTURE, "--rule", FIXTURE],
             "argument --rule: not allowed with argument --study"),
            (["--days-needed", FIXTURE, "--study", FIXTURE],
             "argument --study: not allowed with argument --days-needed"),
            (["--study"], "argument --study: expected one argument"),
            (["--study="], "argument --study: needs a folder name"),
            (["--rule="], "argument --rule: needs a folder name"),
            (["--stud", FIXTURE], "unrecognized arguments: --stud"),
            (["--days", "20"], "argument --days: only with --study"),
            (["--rule", FIXTURE, "--days", "20"], "argument --days: only with --study"),
            (["--study", FIXTURE, "--days", "1"],
             "argument --days: takes a whole number of days from 2 to 1000, not '1'"),
            (["--study", FIXTURE, "--days", "1001"],
             "argument --days: takes a whole number of days from 2 to 1000, not '1001'"),
            (["--study", FIXTURE, "--days=-5"],
             "argument --days: takes a whole number of days from 2 to 1000, not '-5'"),
            (["--precision", "0.1"], "argument --precision: only with --days-needed"),
            (["--days-needed", FIXTURE, "--precision", "1"],
             "argument --precision: takes a number between 0 and 1, not '1'"),
            (["--days-needed", FIXTURE, "--precision", "0"],
             "argument --precision: takes a number between 0 and 1, not '0'"),
            (["--days-needed", FIXTURE, "--precision", "nan"],
             "argument --precision: takes a number between 0 and 1, not 'nan'"),
        )
        with tempfile.TemporaryDirectory() as work:
            for args, text in cases:
                with self.subTest(args):
                    result = support.run_tool(args + ["--output-dir", work])
                    self.assertEqual((result.returncode, result.stdout), (2, b""))
                    self.assertEqual(result.stderr.decode(),
                                     f"barbershop-plot: {text} (usage: barbershop-plot "
                                     f"[--format svg|png] [--output-dir DIR] "
                                     f"[REPORT | --study STUDY_DIR [--days D] | --days-needed "
                                     f"DAYS_DIR [--precision P] | --rule RULE_DIR])\n")
                    self.assertEqual(os.listdir(work), [])
        result = support.run_tool(["--help"])
        self.assertEqual(result.returncode, 0)
        self.assertIn(b"--study STUDY_DIR", result.stdout)
        self.assertIn(b"2 bad usage, or a report or tables that cannot be read", result.stdout)

    def test_days_the_study_does_not_have(self):
        status, message = run_in_process(["--study", FIXTURE, "--days", "40"])
        self.assertEqual((status, message),
                         (2, f"barbershop-plot: {FIXTURE}/performance.csv: no study of 40 days "
                             f"to draw (--days): its runs have 5, 20, 80 days\n"))


class FixtureRead(support.TestCase):
    def test_what_the_fixture_holds(self):
        study = read_study(FIXTURE)
        self.assertEqual((study.runs, study.days, study.zip_days), (20, (5, 20, 80), 20))
        self.assertEqual([(p.measure, p.method, p.days, p.line) for p in study.performance[10:20]],
                         [("customers", "t", 20, 12), ("share_waited", "t", 20, 13),
                          ("queued_minutes_per_customer", "t", 20, 14),
                          ("queued_minutes_per_customer", "program", 20, 15),
                          ("mean_number_waiting", "t", 20, 16),
                          ("mean_number_waiting", "program", 20, 17), ("idle_share", "t", 20, 18),
                          ("idle_share", "program", 20, 19),
                          ("most_waiting_at_once", "t", 20, 20),
                          ("most_waiting_at_once", "program", 20, 21)])
        queued = study.of_days(20)[2]
        self.assertEqual((queued.truth, queued.coverage, queued.coverage_mcse, queued.mean_width,
                          queued.coverage_lower, queued.coverage_upper, queued.be_coverage_lower,
                          queued.be_coverage_upper),
                         (0.5, 0.7, 0.10247, 0.5, 0.481027, 0.854523, 0.386582, 0.781193))
        self.assertEqual(study.of_days(80)[0].line, 22)
        # Run 1's and run 20's queued_minutes_per_customer,t of 20 days
        # (lines 204 and 394); only the 20-day study's runs are kept.
        kept = study.intervals[2]
        self.assertEqual([(kept.estimate[i], kept.lower[i], kept.upper[i]) for i in (0, 19)],
                         [(0.625, 0.375, 0.875), (0.25, 0.0, 0.5)])
        self.assertEqual([len(k.lower) for k in study.intervals], [20] * 10)

    def test_the_zip_plots_of_another_study(self):
        # --days 5: the 5-day runs, half-widths twice the 20-day ones'.
        cases = ((5, (0.625, 0.125, 1.125)), (80, (0.625, 0.5, 0.75)), (20, (0.625, 0.375, 0.875)))
        for days, first in cases:
            with self.subTest(days=days):
                study = read_study(FIXTURE, days)
                kept = study.intervals[2]
                self.assertEqual(study.zip_days, days)
                self.assertEqual((kept.estimate[0], kept.lower[0], kept.upper[0]), first)
                self.assertEqual(len(kept.lower), 20)

    def test_the_first_study_without_a_20_day_one(self):
        # A study of 5 and 80 days: the 5-day runs are drawn unless asked.
        with tempfile.TemporaryDirectory() as work:
            study_fixture.write(work, joined(PERFORMANCE[:11] + PERFORMANCE[21:]),
                                joined(RUNS[:201] + RUNS[401:]))
            study = read_study(work)
            self.assertEqual((study.days, study.zip_days), ((5, 80), 5))
            self.assertEqual(study.intervals[2].lower[0], 0.125)

    def test_figures_are_read_as_written(self):
        # The reader does not redo the study's arithmetic: a bias, width,
        # coverage or MC SE that runs.csv would not give is read as it is.
        cells = PERFORMANCE[13].split(b",")
        cells[6], cells[10], cells[11], cells[12] = b"7", b"3", b"0.8", b"0.2"
        with tempfile.TemporaryDirectory() as work:
            study_fixture.write(work, replaced(PERFORMANCE, 14, b",".join(cells)))
            queued = read_study(work).of_days(20)[2]
            self.assertEqual((queued.bias, queued.mean_width, queued.coverage,
                              queued.coverage_mcse), (7, 3, 0.8, 0.2))

    def test_no_bound_on_the_runs_but_the_tables_own(self):
        # The study program writes up to 3834791 runs of 20 days (with one
        # truth run), and up to 38347912 of 2: no count of runs is refused for
        # its size; a count that runs.csv does not hold is refused for that.
        for runs in (1000001, 3834791, 38347912):
            with self.subTest(runs=runs):
                with tempfile.TemporaryDirectory() as work:
                    study_fixture.write(work, with_runs(runs)[P])
                    with self.assertRaises(StudyError) as caught:
                        read_study(work)
                    self.assertEqual((os.path.basename(caught.exception.path),
                                      caught.exception.line), (R, 202))
                    self.assertEqual(caught.exception.message,
                                     f"run 1 where run 21 comes next (10 rows a run, runs 1 "
                                     f"to {runs} for each number of days)")

    def test_read_in_small_blocks(self):
        # runs.csv is read in blocks of BLOCK_BYTES, checked a block of whole
        # runs at a time: with blocks of 333 bytes, lines and runs straddle
        # them, and the study read is the same; a fault is still found on
        # its line, in the first block or a later one, and the first of two
        # faults is the one named.
        from barbershop_tools import study
        whole = read_study(FIXTURE)
        cases = (
            (None, None, None),
            (field_set(RUNS, 12, 0, b"3"), 12, "run 3 where run 2 comes next"),
            (field_set(RUNS, 250, 6, b"0.9"), 250, "lower 0.9 is above upper"),
            (replaced(RUNS, 599, RUNS[598] + b"0" * 400), 599, "longer than any line"),
            (field_set(RUNS, 150, 6, b"0.9").replace(RUNS[160], RUNS[160] + b"0" * 400), 150,
             "lower 0.9 is above upper"),
            (joined(RUNS)[:-1], 601, "the last line has no line feed"),
        )
        saved = study.BLOCK_BYTES
        study.BLOCK_BYTES = 333
        try:
            with tempfile.TemporaryDirectory() as work:
                shutil.copy(os.path.join(FIXTURE, P), work)
                for data, line, text in cases:
                    with self.subTest(line=line, text=text):
                        with open(os.path.join(work, R), "wb") as f:
                            f.write(data if data is not None else joined(RUNS))
                        if data is None:
                            self.assertEqual(read_study(work), whole)
                            continue
                        with self.assertRaises(study.StudyError) as caught:
                            read_study(work)
                        self.assertEqual(caught.exception.line, line)
                        self.assertIn(text, caught.exception.message)
        finally:
            study.BLOCK_BYTES = saved

    def test_row_by_row_reads_the_same(self):
        # Blocks that the quick check refuses are read again row by row: with
        # every block refused, each study's runs are still the ones kept.
        from barbershop_tools import study
        saved = study.RunsReader.quick
        study.RunsReader.quick = lambda self, lines: False
        try:
            by_rows = {days: read_study(FIXTURE, days) for days in (5, 20, 80)}
        finally:
            study.RunsReader.quick = saved
        for days, read in by_rows.items():
            with self.subTest(days=days):
                self.assertEqual(read, read_study(FIXTURE, days))
                self.assertEqual(read.intervals[2].lower[0],
                                 {5: 0.125, 20: 0.375, 80: 0.5}[days])

    def test_lines_ending_in_cr_lf_read_the_same(self):
        with tempfile.TemporaryDirectory() as work:
            for name, lines in ((P, PERFORMANCE), (R, RUNS)):
                with open(os.path.join(work, name), "wb") as f:
                    f.write(b"".join(line + b"\r\n" for line in lines))
            self.assertEqual(read_study(work), read_study(FIXTURE))


class ProgramStudies(support.TestCase):
    """Studies as barbershop-study writes them are accepted whole: the
    smallest, a start state at the top of its range, and a few hundred runs."""

    def test_the_program_s_tables_are_read(self):
        if not os.path.isfile(STUDY_PROGRAM):
            raise unittest.SkipTest(f"no barbershop-study at {STUDY_PROGRAM} (build it, or name "
                                    f"it in BARBERSHOP_STUDY)")
        with tempfile.TemporaryDirectory() as work:
            for args in (["--runs", "2", "--truth-runs", "1"],
                         ["--runs", "40", "--state", "4294967295"],
                         ["--runs", "300", "--truth-runs", "50", "--state", "77"]):
                with self.subTest(args):
                    folder = os.path.join(work, "_".join(args))
                    subprocess.run([STUDY_PROGRAM, *args, "--output-dir", folder], check=True,
                                   stdout=subprocess.DEVNULL, timeout=60)
                    study = read_study(folder)
                    self.assertEqual(study.runs, int(args[1]))
                    self.assertEqual(len(study.intervals[0].lower), int(args[1]))
            # Several numbers of days, in the order given; the 20-day runs kept.
            folder = os.path.join(work, "days")
            subprocess.run([STUDY_PROGRAM, "--days", "2,1000,20", "--runs", "3", "--truth-runs",
                            "2", "--output-dir", folder], check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=60)
            study = read_study(folder)
            self.assertEqual((study.days, study.zip_days, len(study.intervals[9].upper)),
                             ((2, 1000, 20), 20, 3))

# SPDX-License-Identifier: MIT
"""barbershop-plot --study: tables that are not a whole, consistent study
give exit status 2 and one line that names the file and, for content, its
line; nothing is written. The usage around the option, and what the
fixture study holds once read.

The fixture (study_fixture.py) is a study of 20 runs with values chosen by
hand; its docstring says which line holds what.
"""

import contextlib
import io
import os
import shutil
import subprocess
import tempfile
import unittest

from barbershop_tools import plot
from barbershop_tools.study import read_study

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


# name, {file: its new bytes}, the file named, the line named (None: none), text.
CASES = (
    # performance.csv on its own.
    ("empty performance table", {P: b""}, P, None, "the table is empty"),
    ("header with columns swapped",
     {P: replaced(PERFORMANCE, 1, PERFORMANCE[0].replace(b"bias,bias_mcse", b"bias_mcse,bias"))},
     P, 1, "the header should be 'measure,method,runs,truth,"),
    ("header with a byte-order mark", {P: b"\xef\xbb\xbf" + joined(PERFORMANCE)}, P, 1,
     "the header should be"),
    ("rows of two measures swapped",
     {P: joined(PERFORMANCE[:1] + [PERFORMANCE[2], PERFORMANCE[1]] + PERFORMANCE[3:])}, P, 2,
     "share_waited,t20 where customers,t20 comes next"),
    ("a method of another name", performance(4, 1, b"report"), P, 4,
     "no measure and method 'queued_minutes_per_customer,report'; "
     "queued_minutes_per_customer,t20 comes next"),
    ("program where only t20 is", performance(3, 1, b"program"), P, 3,
     "no measure and method 'share_waited,program'"),
    # A table cut short is named by its last line.
    ("a row missing", {P: joined(PERFORMANCE[:-1])}, P, 10,
     "the table ends before the row of most_waiting_at_once,program"),
    ("a row more", {P: joined(PERFORMANCE + [PERFORMANCE[-1]])}, P, 12,
     "after the 10 rows of the table"),
    ("a field missing", {P: replaced(PERFORMANCE, 5, PERFORMANCE[4].rsplit(b",", 1)[0])}, P, 5,
     "13 fields where a row has 14"),
    ("a field more", {P: replaced(PERFORMANCE, 5, PERFORMANCE[4] + b",0")}, P, 5,
     "15 fields where a row has 14"),
    ("coverage not a number", performance(4, 10, b"0.7x"), P, 4, "coverage '0.7x' is not a number"),
    ("coverage nan", performance(4, 10, b"nan"), P, 4, "coverage 'nan' is not a number"),
    ("an empty field", performance(4, 5, b""), P, 4, "bias '' is not a number"),
    ("a truth beyond any double", performance(2, 3, b"1e+999"), P, 2,
     "truth 1e+999 is beyond any double"),
    ("runs with a leading zero", performance(2, 2, b"020"), P, 2,
     "runs '020' is not a whole number"),
    ("runs of one row differ", performance(3, 2, b"21"), P, 3,
     "runs 21, but the rows above count 20"),
    ("a study of one run", {P: joined([PERFORMANCE[0]] + [line.replace(b",20,", b",1,", 1)
                                                         for line in PERFORMANCE[1:]])},
     P, 2, "runs 1: a study needs at least 2 runs"),
    ("more runs than are read", {P: joined([PERFORMANCE[0]] + [
        line.replace(b",20,", b",1000001,", 1) for line in PERFORMANCE[1:]])}, P, 2,
     "runs 1000001: more than this command reads (1000000 at most)"),
    ("coverage above 1", performance(2, 10, b"1.5"), P, 2, "coverage 1.5 is not a share (0 to 1)"),
    ("negative be_coverage", performance(2, 12, b"-0.1"), P, 2,
     "be_coverage -0.1 is not a share"),
    ("negative emp_se", performance(2, 7, b"-0.159027"), P, 2, "emp_se -0.159027 is negative"),
    ("one measure, two truths", performance(5, 3, b"0.51"), P, 5,
     "the truth of queued_minutes_per_customer differs from its row above (line 4)"),
    ("no line feed at the end", {P: joined(PERFORMANCE)[:-1]}, P, 11,
     "the last line has no line feed: the table is cut short"),
    ("a byte that is not UTF-8", performance(7, 0, b"mean_number\xffwaiting"), P, 7,
     "bytes that are not UTF-8 (byte 0xff at column 12)"),
    ("a carriage return inside a line", performance(7, 0, b"mean_number\rwaiting"), P, 7,
     "a carriage return (CR) not followed by a line feed"),
    ("a line longer than any row", {P: replaced(PERFORMANCE, 3, b"1" * 5000)}, P, 3,
     "longer than any line of the table can be (300 bytes at most)"),
    ("binary data", {P: b"\x1f\x8b\x08\x00" + b"\x00" * 5000}, P, 1, "longer than any line"),
    # performance.csv against runs.csv: line 4 is queued_minutes_per_customer,t20,
    # whose truth 0.5 is held by 14 of the 20 intervals, 3 of them with a bound
    # at 0.5 (runs 5, 8 and 20), which six significant digits may have rounded
    # from the other side; and whose mean estimate, 0.5125, by 12 of them.
    ("coverage", performance(4, 10, b"0.75"), P, 4,
     "queued_minutes_per_customer,t20: coverage 0.75 does not follow from runs.csv, where "
     "11 to 14 of 20 intervals hold the truth 0.5"),
    ("be_coverage", performance(4, 12, b"0.65"), P, 4,
     "be_coverage 0.65 does not follow from runs.csv, where 12 of 20 intervals hold the mean "
     "estimate 0.5125"),
    ("bias", performance(4, 5, b"0.0126"), P, 4,
     "bias 0.0126 does not follow from runs.csv, which gives 0.0125 (mean estimate 0.5125 - "
     "truth 0.5)"),
    ("mean width", performance(4, 9, b"0.51"), P, 4,
     "mean_width 0.51 does not follow from runs.csv, which gives 0.5"),
    ("empirical SE", performance(4, 7, b"0.344"), P, 4,
     "emp_se 0.344 does not follow from runs.csv, which gives 0.343885"),
    ("bias MC SE", performance(4, 6, b"0.0769"), P, 4,
     "bias_mcse 0.0769 does not follow from runs.csv, which gives emp_se / sqrt(runs) = "
     "0.076895"),
    ("empirical SE's MC SE", performance(4, 8, b"0.0558"), P, 4,
     "emp_se_mcse 0.0558 does not follow from runs.csv"),
    ("coverage MC SE", performance(4, 11, b"0.1"), P, 4,
     "coverage_mcse 0.1 is not sqrt(coverage (1 - coverage) / runs) = 0.10247"),
    ("be_coverage MC SE", performance(4, 13, b"0.11"), P, 4,
     "be_coverage_mcse 0.11 is not sqrt(be_coverage (1 - be_coverage) / runs) = 0.109545"),
    # runs.csv.
    ("empty runs table", {R: b""}, R, None, "the table is empty"),
    ("runs header only", {R: joined(RUNS[:1])}, R, 1,
     "the table has no rows: performance.csv counts 20 runs"),
    ("runs header misspelt", {R: replaced(RUNS, 1, RUNS[0].replace(b"start_state", b"state"))}, R,
     1, "the header should be 'run,start_state,measure,method,estimate,lower,upper'"),
    ("a run's last row missing", {R: joined(RUNS[:-1])}, R, 200,
     "the table ends after 19 whole runs of the 20 performance.csv counts"),
    ("a run more", {R: joined(RUNS + RUNS[-10:])}, R, 202,
     "after run 20: performance.csv counts 20 runs"),
    ("more runs in performance.csv", {P: joined([PERFORMANCE[0]] + [
        line.replace(b",20,", b",21,", 1) for line in PERFORMANCE[1:]])}, R, 201,
     "the table ends after 20 whole runs of the 21 performance.csv counts"),
    ("fewer runs in performance.csv", {P: joined([PERFORMANCE[0]] + [
        line.replace(b",20,", b",19,", 1) for line in PERFORMANCE[1:]])}, R, 192,
     "after run 19: performance.csv counts 19 runs"),
    ("a run number skipped", runs(12, 0, b"3"), R, 12, "run 3 where run 2 comes next"),
    ("a run number not a number", runs(12, 0, b"two"), R, 12, "run 'two' is not a whole number"),
    ("a whole run numbered out of turn", {R: joined(RUNS[:11] + [
        line.replace(b"2,", b"3,", 1) for line in RUNS[11:21]] + RUNS[21:])}, R, 12,
     "run 3 where run 2 comes next"),
    ("two rows of a run swapped", {R: joined(RUNS[:13] + [RUNS[14], RUNS[13]] + RUNS[15:])}, R,
     14, "'queued_minutes_per_customer,program' where queued_minutes_per_customer,t20 comes "
         "next"),
    ("a measure misspelt", runs(3, 2, b"share_waitd"), R, 3,
     "'share_waitd,t20' where share_waited,t20 comes next"),
    ("start state changes within a run", runs(13, 1, b"1013904227"), R, 13,
     "start_state 1013904227 differs from the start_state 1013904226 of run 2's first row"),
    ("start state beyond 32 bits", {R: joined(RUNS[:1] + [
        line.replace(b",2654435761,", b",4294967296,") for line in RUNS[1:11]] + RUNS[11:])}, R,
     2, "start_state 4294967296 is more than a 32-bit state can be (4294967295)"),
    ("a negative start state", runs(2, 1, b"-1"), R, 2, "start_state '-1' is not a whole number"),
    ("lower above upper", {R: replaced(RUNS, 4, b"1,2654435761,queued_minutes_per_customer,t20,"
                                                b"0.625,0.875,0.375")}, R, 4,
     "lower 0.875 is above upper 0.375"),
    ("estimate off the middle", runs(4, 4, b"0.626"), R, 4,
     "estimate 0.626 is not the middle of the interval 0.375 to 0.875"),
    ("a bound not a number", runs(4, 5, b"0,375"), R, 4, "8 fields where a row has 7"),
    ("a bound with a comma for a point", runs(4, 5, b"0;375"), R, 4,
     "lower '0;375' is not a number"),
    ("an upper bound of inf", runs(4, 6, b"inf"), R, 4, "upper 'inf' is not a number"),
    ("an upper bound beyond any double", runs(4, 6, b"1e+400"), R, 4,
     "upper 1e+400 is beyond any double"),
    ("a field more in a row", {R: replaced(RUNS, 4, RUNS[3] + b",1")}, R, 4,
     "8 fields where a row has 7"),
    ("a quoted field", runs(4, 2, b'"queued_minutes_per_customer"'), R, 4,
     "where queued_minutes_per_customer,t20 comes next"),
    ("an empty line", {R: joined(RUNS[:5] + [b""] + RUNS[5:])}, R, 6,
     "1 fields where a row has 7"),
    ("a byte that is not UTF-8 in runs", runs(100, 2, b"idle\xe9share"), R, 100,
     "bytes that are not UTF-8 (byte 0xe9"),
    ("NUL bytes in a number", runs(100, 4, b"0\x00\x00"), R, 100,
     "estimate '0\\x00\\x00' is not a number"),
    ("runs table cut inside a line", {R: joined(RUNS)[:-5]}, R, 201,
     "the last line has no line feed: the table is cut short"),
    ("a runs line longer than any row", {R: replaced(RUNS, 50, RUNS[49] + b"0" * 400)}, R, 50,
     "longer than any line of the table can be"),
    # Line 155 is run 16's fourth row, line 161 its last.
    ("a fault above a long line", {R: field_set(RUNS, 155, 4, b"0.6").replace(
        RUNS[160], RUNS[160] + b"0" * 400)}, R, 155, "estimate 0.6 is not the middle"),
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
            out = os.path.join(work, "out")
            os.mkdir(out)
            old = os.path.join(out, "study.svg")
            with open(old, "wb") as f:
                f.write(b"an earlier picture")
            for name, files, named, line, text in CASES:
                with self.subTest(name):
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
                f.write(runs(4, 6, b"0.1x")[R])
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
        # --study and REPORT exclude each other, in either order; --study
        # needs a folder name. The usage shows both ways.
        cases = (
            (["--study", FIXTURE, "report.txt"],
             "argument REPORT: not allowed with argument --study"),
            (["report.txt", "--study", FIXTURE],
             "argument --study: not allowed with argument REPORT"),
            (["--study", FIXTURE, "-"], "argument REPORT: not allowed with argument --study"),
            (["--study"], "argument --study: expected one argument"),
            (["--study="], "argument --study: needs a folder name"),
            (["--stud", FIXTURE], "unrecognized arguments: --stud"),
        )
        with tempfile.TemporaryDirectory() as work:
            for args, text in cases:
                with self.subTest(args):
                    result = support.run_tool(args + ["--output-dir", work])
                    self.assertEqual((result.returncode, result.stdout), (2, b""))
                    self.assertEqual(result.stderr.decode(),
                                     f"barbershop-plot: {text} (usage: barbershop-plot "
                                     f"[--format svg|png] [--output-dir DIR] "
                                     f"[REPORT | --study STUDY_DIR])\n")
                    self.assertEqual(os.listdir(work), [])
        result = support.run_tool(["--help"])
        self.assertEqual(result.returncode, 0)
        self.assertIn(b"--study STUDY_DIR", result.stdout)
        self.assertIn(b"2 bad usage, or a report or study that cannot be read", result.stdout)


class FixtureRead(support.TestCase):
    def test_what_the_fixture_holds(self):
        study = read_study(FIXTURE)
        self.assertEqual(study.runs, 20)
        self.assertEqual([(p.measure, p.method, p.line) for p in study.performance], [
            ("customers", "t20", 2), ("share_waited", "t20", 3),
            ("queued_minutes_per_customer", "t20", 4),
            ("queued_minutes_per_customer", "program", 5), ("mean_number_waiting", "t20", 6),
            ("mean_number_waiting", "program", 7), ("idle_share", "t20", 8),
            ("idle_share", "program", 9), ("most_waiting_at_once", "t20", 10),
            ("most_waiting_at_once", "program", 11)])
        queued = study.performance[2]
        self.assertEqual((queued.truth, queued.coverage, queued.coverage_mcse, queued.mean_width),
                         (0.5, 0.7, 0.10247, 0.5))
        # Run 1's and run 20's queued_minutes_per_customer,t20 (lines 4 and 194).
        kept = study.intervals[2]
        self.assertEqual([(kept.estimate[i], kept.lower[i], kept.upper[i]) for i in (0, 19)],
                         [(0.625, 0.375, 0.875), (0.25, 0.0, 0.5)])
        self.assertEqual(len(kept.lower), 20)

    def test_figures_within_rounding_are_accepted(self):
        # What performance.csv computed from unrounded figures may differ from
        # what six-digit runs.csv gives: queued_minutes_per_customer,t20
        # (line 4) has three intervals with a bound printed as the truth 0.5,
        # so 11 to 14 of 20 may hold it; a bias or width off by a unit of
        # the sixth digit of the estimates is rounding too.
        cases = (
            ("13 of 20 hold the truth", {10: b"0.65", 11: b"0.106654"}),
            ("11 of 20 hold the truth", {10: b"0.55", 11: b"0.111243"}),
            ("bias", {5: b"0.0125001"}),
            ("mean width", {9: b"0.500001"}),
        )
        with tempfile.TemporaryDirectory() as work:
            for name, fields in cases:
                with self.subTest(name):
                    study = os.path.join(work, name.replace(" ", "_"))
                    os.mkdir(study)
                    shutil.copy(os.path.join(FIXTURE, R), study)
                    cells = PERFORMANCE[3].split(b",")
                    for column, value in fields.items():
                        cells[column] = value
                    with open(os.path.join(study, P), "wb") as f:
                        f.write(replaced(PERFORMANCE, 4, b",".join(cells)))
                    self.assertEqual(read_study(study).performance[2].coverage,
                                     float(cells[10]))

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
            (field_set(RUNS, 150, 4, b"0.6"), 150, "estimate 0.6 is not the middle"),
            (replaced(RUNS, 199, RUNS[198] + b"0" * 400), 199, "longer than any line"),
            (field_set(RUNS, 150, 4, b"0.6").replace(RUNS[160], RUNS[160] + b"0" * 400), 150,
             "estimate 0.6 is not the middle"),
            (joined(RUNS)[:-1], 201, "the last line has no line feed"),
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

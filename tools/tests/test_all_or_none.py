# SPDX-License-Identifier: MIT
"""--output-dir writes all the files or none: a failure at any step, a
rename half-way through above all, leaves the folder as it was (the same
names, bytes and files), with no temporary or kept file left, and the
message names the file in its place. In process with a failing system
call put in, and, as root, as a process whose rename of the third table
the kernel refuses."""

import contextlib
import errno
import os
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

from barbershop_tools import atomic, csv_tables, tables
from barbershop_tools.report import parse_report

from . import support

NAMES = ("customers.csv", "days.csv", "intervals.csv", "summary.csv")
OLD = {name: b"old " + name.encode() for name in NAMES}
NEW = {name: b"new " + name.encode() for name in NAMES}
REAL = {call: getattr(os, call) for call in ("replace", "link", "rename", "unlink")}


def refuse(code=errno.EPERM):
    """A system call's failure, as the kernel reports it."""
    return OSError(code, os.strerror(code))


def failing(call, when, failure=None):
    """os.<call> patched: it raises failure (EPERM) when when(*its paths)
    is true, and does its work otherwise."""
    def stand_in(*args, **kwargs):
        if when(*args[:2]):
            raise failure or refuse()
        return REAL[call](*args, **kwargs)
    return mock.patch.object(os, call, stand_in)


def into(name):
    """True for a rename of a new file onto name."""
    return lambda source, target: source.endswith(".part") and target.endswith(name)


def back_onto(name):
    """True for a kept old file renamed back onto name."""
    return lambda source, target: source.endswith(".old") and target.endswith(name)


def always(*_):
    return True


def full_disk(name):
    def write(out):
        out.write(b"half of " + name.encode())
        raise refuse(errno.ENOSPC)
    return write


class InProcess(support.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.out = work.name

    def folder(self):
        """Every file in the folder, hidden ones too, with its bytes."""
        found = {}
        for name in sorted(os.listdir(self.out)):
            with open(os.path.join(self.out, name), "rb") as f:
                found[name] = f.read()
        return found

    def put(self, files):
        for name, data in files.items():
            with open(os.path.join(self.out, name), "wb") as f:
                f.write(data)

    def write_all(self, writers=None):
        writers = writers or {}
        atomic.write_all(self.out, [(name, writers.get(name, lambda out, n=name: out.write(NEW[n])))
                                    for name in NAMES])

    def test_a_failure_leaves_the_folder_as_it_was(self):
        some = {"customers.csv": OLD["customers.csv"], "summary.csv": OLD["summary.csv"]}
        refused_links = failing("link", always)
        cases = (  # name, files before, what fails, writers, the file the error names
            ("the third rename, all four replaced", OLD,
             [failing("replace", into("intervals.csv"))], {}, "intervals.csv"),
            ("the third rename, all four replaced, no hard links",
             OLD, [refused_links, failing("replace", into("intervals.csv"))], {}, "intervals.csv"),
            ("the third rename, into an empty folder", {},
             [failing("replace", into("intervals.csv"))], {}, "intervals.csv"),
            ("the third rename, two replaced and two new", some,
             [failing("replace", into("intervals.csv"))], {}, "intervals.csv"),
            ("the third rename, two replaced and two new, no hard links", some,
             [refused_links, failing("replace", into("intervals.csv"))], {}, "intervals.csv"),
            ("the third file moved aside, no hard links", OLD,
             [refused_links, failing("rename", lambda source, target: source.endswith(
                 "intervals.csv"))], {}, "intervals.csv"),
            ("the first rename", OLD, [failing("replace", into("customers.csv"))], {},
             "customers.csv"),
            ("the last rename", OLD, [failing("replace", into("summary.csv"))], {}, "summary.csv"),
            ("the second file written to a full disk", OLD, [], {"days.csv": full_disk("days.csv")},
             "days.csv"),
        )
        for name, before, patches, writers, named in cases:
            with self.subTest(name):
                for leftover in os.listdir(self.out):
                    os.unlink(os.path.join(self.out, leftover))
                self.put(before)
                with self.assertRaises(OSError) as caught, contextlib.ExitStack() as stack:
                    for patch in patches:
                        stack.enter_context(patch)
                    self.write_all(writers)
                self.assertEqual(caught.exception.filename, os.path.join(self.out, named))
                self.assertEqual(self.folder(), before)

    def test_a_folder_made_for_the_files(self):
        # The folder and its parent did not exist: after a failure they do
        # not either; nor after a folder found where a file should go.
        out = os.path.join(self.out, "new", "folder")
        with self.assertRaises(OSError) as caught:
            with failing("replace", into("intervals.csv")):
                atomic.write_all(out, [(name, lambda f: f.write(b"new")) for name in NAMES])
        self.assertEqual(caught.exception.filename, os.path.join(out, "intervals.csv"))
        self.assertEqual(os.listdir(self.out), [])
        with self.assertRaises(IsADirectoryError):
            # "." names the folder itself: a folder where a file should go.
            atomic.write_all(out, [("customers.csv", lambda f: f.write(b"new")), (".", None)])
        self.assertEqual(os.listdir(self.out), [])

    def test_a_symbolic_link_in_the_place_of_a_file(self):
        # A table that is a symbolic link to a file elsewhere: after a
        # failure it is that link again, and the file it points to is
        # untouched; after success it is the new table, and the file it
        # pointed to is still untouched.
        elsewhere = os.path.join(self.out, "elsewhere")
        os.mkdir(elsewhere)
        target = os.path.join(elsewhere, "mine.csv")
        with open(target, "wb") as f:
            f.write(b"my own table")
        out = os.path.join(self.out, "od")
        os.mkdir(out)
        link = os.path.join(out, "customers.csv")
        os.symlink(target, link)
        files = [(name, lambda f, n=name: f.write(NEW[n])) for name in NAMES]
        with self.assertRaises(OSError), failing("replace", into("intervals.csv")):
            atomic.write_all(out, files)
        self.assertEqual((os.listdir(out), os.readlink(link)), (["customers.csv"], target))
        atomic.write_all(out, files)
        self.assertFalse(os.path.islink(link))
        with open(target, "rb") as f:
            self.assertEqual(f.read(), b"my own table")

    def test_success_without_hard_links(self):
        self.put(OLD)
        with failing("link", always):
            self.write_all()
        self.assertEqual(self.folder(), NEW)

    def test_an_interruption_half_way(self):
        # Ctrl-C during the third rename: undone too, and it goes on up.
        self.put(OLD)
        with self.assertRaises(KeyboardInterrupt):
            with failing("replace", into("intervals.csv"), KeyboardInterrupt()):
                self.write_all()
        self.assertEqual(self.folder(), OLD)

    def test_a_file_that_cannot_be_put_back(self):
        # The third rename fails, then so does putting the first table
        # back: the message says both, and where the earlier table is kept
        # (never removed); the second table is put back.
        self.put(OLD)
        with self.assertRaises(OSError) as caught:
            with failing("replace", lambda source, target: into("intervals.csv")(source, target)
                         or back_onto("customers.csv")(source, target)):
                self.write_all()
        kept = [name for name in os.listdir(self.out) if name.endswith(".old")]
        self.assertEqual(len(kept), 1, kept)
        self.assertRegex(kept[0], r"\A\.customers\.[^.]+\.csv\.old\Z")
        self.assertEqual(
            str(caught.exception),
            f"[Errno 1] Operation not permitted; and {self.out}/customers.csv could not be put "
            f"back as it was: Operation not permitted (the earlier one is kept as "
            f"{self.out}/{kept[0]}): '{self.out}/intervals.csv'")
        self.assertEqual(self.folder(), {**OLD, "customers.csv": NEW["customers.csv"],
                                         kept[0]: OLD["customers.csv"]})

    def test_the_command_names_the_table(self):
        # barbershop-tables itself: exit 1, one line naming the table.
        report = os.path.join(self.out, "report.txt")
        with open(report, "wb") as f:
            f.write(support.golden_bytes())
        out = os.path.join(self.out, "od")
        os.mkdir(out)
        with failing("replace", into("intervals.csv")):
            status, stdout, stderr = support.run_main(tables.main, ["--output-dir", out, report])
        self.assertEqual((status, stdout, stderr),
                         (1, b"", f"barbershop-tables: cannot write the tables to "
                                  f"{out}/intervals.csv: Operation not permitted\n"))
        self.assertEqual(os.listdir(out), [])


NOBODY = 65534   # the user the command runs as: not the owner of the folder


def files_and_inodes(folder):
    found = {}
    for name in NAMES:
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            found[name] = (os.stat(path).st_ino, f.read())
    return found


@unittest.skipUnless(hasattr(os, "geteuid") and os.geteuid() == 0,
                     "needs root, to run the command as another user")
class AsAProcess(support.TestCase):
    def test_a_table_that_cannot_be_replaced(self):
        # A folder with the sticky bit, owned by root, holding the standard
        # run's tables: customers.csv and days.csv belong to the user the
        # command runs as, intervals.csv and summary.csv to root. The kernel
        # lets that user replace the first two, and refuses intervals.csv
        # (neither the folder nor the file is the user's): the third table
        # fails after two have been renamed into place. barbershop-seeded 7
        # gives other tables, so any of them left behind shows.
        seven = support.report_for_state(7)
        try:
            probe = subprocess.run([sys.executable, support.TABLES, "--help"], user=NOBODY,
                                   group=NOBODY, extra_groups=[], capture_output=True,
                                   timeout=60).returncode
        except OSError:   # not even started: the interpreter is out of that user's reach
            probe = None
        if probe != 0:
            self.skipTest(f"{sys.executable} {support.TABLES} cannot be run as user {NOBODY}")
        with tempfile.TemporaryDirectory() as work:
            os.chmod(work, 0o755)
            out = os.path.join(work, "od")
            os.mkdir(out)
            standard = parse_report(support.golden_bytes())
            for name in NAMES:
                path = os.path.join(out, name)
                with open(path, "wb") as f:
                    f.write(csv_tables.table_csv(standard, name[:-len(".csv")]))
                if name in ("customers.csv", "days.csv"):
                    os.chown(path, NOBODY, NOBODY)
            os.chmod(out, 0o1777)
            before = files_and_inodes(out)
            result = subprocess.run([sys.executable, support.TABLES, "--output-dir", out],
                                    input=seven, user=NOBODY, group=NOBODY, extra_groups=[],
                                    cwd=work, capture_output=True, timeout=60)
            self.assertEqual((result.returncode, result.stdout, result.stderr.decode()),
                             (1, b"", f"barbershop-tables: cannot write the tables to "
                                      f"{out}/intervals.csv: Operation not permitted\n"))
            # The same files, the very ones (their inodes), with their bytes.
            self.assertEqual(sorted(os.listdir(out)), list(NAMES))
            self.assertEqual(files_and_inodes(out), before)
            # And without the refusal, the same command replaces all four.
            os.chown(os.path.join(out, "intervals.csv"), NOBODY, NOBODY)
            os.chown(os.path.join(out, "summary.csv"), NOBODY, NOBODY)
            result = subprocess.run([sys.executable, support.TABLES, "--output-dir", out],
                                    input=seven, user=NOBODY, group=NOBODY, extra_groups=[],
                                    cwd=work, capture_output=True, timeout=60)
            self.assertEqual((result.returncode, result.stderr), (0, b""))
            self.assertEqual(sorted(os.listdir(out)), list(NAMES))
            report = parse_report(seven)
            for name in NAMES:
                with open(os.path.join(out, name), "rb") as f:
                    self.assertEqual(f.read(), csv_tables.table_csv(report, name[:-len(".csv")]))


# SPDX-License-Identifier: MIT
"""A folder left as it was: --output-dir interrupted by SIGINT, SIGTERM or
SIGHUP at any step (making the folder, writing a file, renaming one into
place), or failing in the kernel (a file-size limit, a full disk), leaves
the folder with the names and bytes it had, no temporary file, and no
folder made for the output. Interrupted, the command ends by the signal
and says nothing; failed, it says why in one line, exit 1.

The signal comes from the command itself at the chosen step (a stand-in
for the system call sends it), so the step is the same on any machine."""

import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import textwrap

from barbershop_tools import atomic

from . import support

GOLDEN = support.golden_bytes()
NAMES = ("customers.csv", "days.csv", "intervals.csv", "summary.csv")
OLD = {name: b"old " + name.encode() for name in NAMES}

# Runs a launcher with os.<call> sending signal number SIGNUM to the
# process just after that call's nth use (or, for "write", after the first
# write into the nth file opened): argv is TOOLS LAUNCHER SIGNUM CALL NTH ARGUMENTS...
CHILD = textwrap.dedent("""\
    import os, runpy, sys
    tools, launcher, signum, call, nth = sys.argv[1:6]
    signum, nth = int(signum), int(nth)
    sys.path.insert(0, tools)
    uses = 0

    def signalling(real, counted=True):
        def stand_in(*args, **kwargs):
            global uses
            uses += counted
            mine = uses   # os.makedirs calls itself for a missing parent
            result = real(*args, **kwargs)
            if mine == nth:
                os.kill(os.getpid(), signum)
            return result
        return stand_in

    if call == "write":
        real_fdopen = os.fdopen

        def fdopen(*args, **kwargs):
            global uses
            out = real_fdopen(*args, **kwargs)
            uses += 1
            if uses == nth:
                out.write = signalling(out.write, counted=False)
            return out
        os.fdopen = fdopen
    else:
        setattr(os, call, signalling(getattr(os, call)))
    sys.argv = [launcher] + sys.argv[6:]
    runpy.run_path(launcher, run_name="__main__")
    """)

# The steps at which the signal comes: (name, os call, its nth use).
STEPS = (
    ("making the folder", "makedirs", 1),
    ("writing the second file", "write", 2),
    ("renaming the first file into place", "replace", 1),
    ("renaming the third file into place", "replace", 3),
    ("renaming the last file into place", "replace", 4),
)
ENDING = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


def folder(path):
    """Every file in path, hidden ones too, with its bytes."""
    found = {}
    for name in sorted(os.listdir(path)):
        with open(os.path.join(path, name), "rb") as f:
            found[name] = f.read()
    return found


class Work(support.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.work = work.name

    def fresh(self, name, files):
        """A folder of that name in the work folder holding files (None:
        no folder)."""
        path = os.path.join(self.work, name)
        shutil.rmtree(path, ignore_errors=True)
        if files is not None:
            os.makedirs(path)
            for file, data in files.items():
                with open(os.path.join(path, file), "wb") as f:
                    f.write(data)
        return path


class Interrupted(Work):
    def interrupt(self, launcher, args, signum, call, nth, preexec_fn=None):
        return subprocess.run([sys.executable, "-B", "-c", CHILD, support.TOOLS, launcher,
                               str(int(signum)), call, str(nth), *args],
                              input=GOLDEN, capture_output=True, timeout=support.TIME_LIMIT,
                              preexec_fn=preexec_fn)

    def check_signal(self, signum, call, nth):
        """At that step, into a folder of the four tables, one with one of
        them, and a folder not there yet (its parent neither)."""
        for before in (OLD, {"days.csv": OLD["days.csv"]}, None):
            with self.subTest(files=None if before is None else sorted(before)):
                out = self.fresh("out", before)
                target = out if before is not None else os.path.join(out, "new")
                result = self.interrupt(support.TABLES, ["--output-dir", target], signum,
                                        call, nth)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (-signum, b"", b""))
                if before is None:
                    self.assertFalse(os.path.lexists(out), os.listdir(self.work))
                else:
                    self.assertEqual(folder(out), before)

    # One test per signal and step (each test's time limit covers three
    # runs of the command): test_sigint_writing_the_second_file, ...
    for _signum in ENDING:
        for _step, _call, _nth in STEPS:
            locals()[f"test_{_signum.name.lower()}_{_step.replace(' ', '_')}"] = (
                lambda self, signum=_signum, call=_call, nth=_nth:
                self.check_signal(signum, call, nth))
    del _signum, _step, _call, _nth

    def test_a_signal_after_the_files_are_in_place(self):
        # The last step, the kept old files removed: the tables are
        # written, and then the command ends by the signal.
        out = self.fresh("out", OLD)
        result = self.interrupt(support.TABLES, ["--output-dir", out], signal.SIGTERM,
                                "unlink", 1)
        self.assertEqual((result.returncode, result.stderr), (-signal.SIGTERM, b""))
        written = folder(out)
        self.assertEqual(sorted(written), list(NAMES))
        self.assertTrue(written["days.csv"].startswith(b"day,customers,"))

    def test_an_ignored_signal_stays_ignored(self):
        # As under nohup: SIGHUP ignored before the command starts.
        out = self.fresh("out", OLD)
        result = self.interrupt(support.TABLES, ["--output-dir", out], signal.SIGHUP,
                                "write", 2,
                                preexec_fn=lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN))
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(sorted(folder(out)), list(NAMES))

    @support.needs_matplotlib
    def test_pictures(self):
        for signum, call, nth in ((signal.SIGINT, "write", 2), (signal.SIGTERM, "replace", 2)):
            with self.subTest(signal=signal.Signals(signum).name, call=call):
                out = self.fresh("out", {"timeline.svg": b"an earlier picture"})
                result = self.interrupt(support.PLOT, ["--output-dir", out], signum, call, nth)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (-signum, b"", b""))
                self.assertEqual(folder(out), {"timeline.svg": b"an earlier picture"})

    def test_in_process_sigint_becomes_keyboard_interrupt(self):
        # With Python's own SIGINT handler (python3 -m, or a program that
        # calls write_all), the folder is put back, then KeyboardInterrupt.
        out = self.fresh("out", OLD)
        previous = signal.signal(signal.SIGINT, signal.default_int_handler)
        self.addCleanup(signal.signal, signal.SIGINT, previous)

        def interrupted(f):
            f.write(b"half")
            os.kill(os.getpid(), signal.SIGINT)
            f.write(b"the rest")

        files = [(name, lambda f: f.write(b"new")) for name in NAMES]
        files[1] = ("days.csv", interrupted)
        with self.assertRaises(KeyboardInterrupt):
            atomic.write_all(out, files)
        self.assertEqual(folder(out), OLD)
        self.assertIs(signal.getsignal(signal.SIGINT), signal.default_int_handler)
        self.assertIs(signal.getsignal(signal.SIGTERM), signal.SIG_DFL)


class FailedInTheKernel(Work):
    """Writes the kernel refuses: exit 1, one line naming the file, the
    folder as it was."""

    def tables(self, target, preexec_fn):
        return subprocess.run([sys.executable, "-B", support.TABLES, "--output-dir", target],
                              input=GOLDEN, capture_output=True, timeout=support.TIME_LIMIT,
                              preexec_fn=preexec_fn)

    def check_failed(self, out, before, target, result, why):
        self.assertEqual((result.returncode, result.stdout, result.stderr.decode()),
                         (1, b"", f"barbershop-tables: cannot write the tables to "
                                  f"{target}/customers.csv: {why}\n"))
        if before is None:
            self.assertFalse(os.path.lexists(os.path.join(out, "new")), os.listdir(out))
        else:
            self.assertEqual(folder(out), before)

    def test_a_file_size_limit(self):
        # customers.csv is over 9000 bytes; the limit is 4096. With SIGXFSZ
        # ignored by the caller, and at its default as `ulimit -f` leaves it
        # (Python ignores it itself).
        def limited(ignore):
            def start():
                resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
                if ignore:
                    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            return start

        for ignore in (True, False):
            for before in (OLD, None):
                with self.subTest(sigxfsz_ignored=ignore, folder=before is not None):
                    out = self.fresh("out", OLD if before else {})
                    target = out if before else os.path.join(out, "new")
                    result = self.tables(target, limited(ignore))
                    self.check_failed(out, before, target, result, "File too large")
                    if not before:
                        self.assertEqual(os.listdir(out), [])

    def test_a_full_disk(self):
        # A file system of 12 KiB (three pages): with an earlier days.csv in
        # it, customers.csv (three pages) does not fit. Needs the right to
        # mount one (root, outside most containers' limits).
        mount = os.path.join(self.work, "small")
        os.mkdir(mount)
        made = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=12k", "tmpfs", mount],
                              capture_output=True, timeout=support.TIME_LIMIT)
        if made.returncode != 0:
            self.skipTest(f"cannot mount a small file system here: {made.stderr.decode().strip()}")
        self.addCleanup(subprocess.run, ["umount", mount], timeout=support.TIME_LIMIT)
        before = {"days.csv": OLD["days.csv"]}
        for name, data in before.items():
            with open(os.path.join(mount, name), "wb") as f:
                f.write(data)
        for target in (mount, os.path.join(mount, "new")):
            with self.subTest(target=os.path.basename(target)):
                result = self.tables(target, None)
                self.check_failed(mount, before, target, result, "No space left on device")

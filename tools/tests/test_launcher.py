# SPDX-License-Identifier: MIT
"""The launchers find their package wherever they are started from: through
a symbolic link (or a chain of them, absolute or relative) in another
folder, to the source tree's launcher or to an installed one, whose package
is in ../share/barbershop; and say so in one line where there is none."""

import fcntl
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

from . import support

GOLDEN = support.golden_bytes()
LAUNCHERS = (support.TABLES, support.PLOT)


class Launcher(support.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.work = work.name

    def installed(self):
        """A tree laid out as `cmake --install` lays it: the launchers in
        bin/, the package's sources in share/barbershop/."""
        prefix = os.path.join(self.work, "prefix")
        os.makedirs(os.path.join(prefix, "bin"))
        for launcher in LAUNCHERS:
            shutil.copy2(launcher, os.path.join(prefix, "bin"))
        shutil.copytree(os.path.join(support.TOOLS, "barbershop_tools"),
                        os.path.join(prefix, "share", "barbershop", "barbershop_tools"),
                        ignore=shutil.ignore_patterns("__pycache__"))
        return os.path.join(prefix, "bin")

    def link(self, name, target):
        path = os.path.join(self.work, "links", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        os.symlink(target, path)
        return path

    def check_runs(self, path, name):
        """The command at path, name, converts the standard report, and its
        help names the command."""
        tables = name == "barbershop-tables"
        if tables:
            result = subprocess.run([sys.executable, path, "days"], input=GOLDEN,
                                    capture_output=True, timeout=60)
            self.assertEqual((result.returncode, result.stderr), (0, b""))
            self.assertTrue(result.stdout.startswith(b"day,customers,waiters,"), result.stdout)
        result = subprocess.run([sys.executable, path, "--help"], capture_output=True, timeout=60)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertTrue(result.stdout.startswith(b"usage: " + name.encode() + b" "),
                        result.stdout[:60])

    def test_through_symbolic_links(self):
        bin_folder = self.installed()
        for launcher in LAUNCHERS:
            name = os.path.basename(launcher)
            installed = os.path.join(bin_folder, name)
            cases = (  # what the link is, and the link
                ("to the source tree's", lambda: self.link(f"a-{name}", launcher)),
                ("to the installed one", lambda: self.link(f"b-{name}", installed)),
                ("relative, to the installed one",
                 lambda: self.link(f"c-{name}", os.path.relpath(installed,
                                                                os.path.join(self.work, "links")))),
                ("to a link to the source tree's",
                 lambda: self.link(f"d-{name}", self.link(f"e-{name}", launcher))),
            )
            for what, make in cases:
                with self.subTest(name=name, link=what):
                    self.check_runs(make(), name)

    def test_one_launcher_named_by_its_link(self):
        # barbershop-tables is a link to barbershop-plot: the name met first
        # on the way through the links says which command runs; a link of
        # another name to barbershop-plot itself, or a copy of it under
        # another name, is barbershop-plot.
        self.assertEqual(os.path.realpath(support.TABLES), os.path.realpath(support.PLOT))
        copy = os.path.join(self.work, "copied", "plot-copy")
        os.makedirs(os.path.dirname(copy))
        shutil.copy2(support.PLOT, copy)
        cases = (  # the path run, the command it is
            (self.link("tables", support.TABLES), "barbershop-tables"),
            (self.link("plot", support.PLOT), "barbershop-plot"),
            (self.link("barbershop-tables-link", self.link("barbershop-plot", support.TABLES)),
             "barbershop-plot"),
        )
        for path, name in cases:
            with self.subTest(path=os.path.basename(path)):
                self.check_runs(path, name)
        # A copy beside no package says so under barbershop-plot's name.
        result = subprocess.run([sys.executable, copy, "--help"], capture_output=True, timeout=60)
        self.assertEqual((result.returncode, result.stdout), (1, b""))
        self.assertTrue(result.stderr.startswith(b"barbershop-plot: cannot find its "
                                                 b"barbershop_tools package"), result.stderr)

    def test_as_the_program_the_link_names(self):
        # Run as a user runs it: the link itself, through the launcher's
        # first line (/usr/bin/python3).
        if not os.access("/usr/bin/python3", os.X_OK):
            self.skipTest("no /usr/bin/python3, the launchers' interpreter")
        link = self.link("barbershop-tables", support.TABLES)
        result = subprocess.run([link, "intervals"], input=GOLDEN, capture_output=True, timeout=60)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(result.stdout.split(b"\n")[1], b"queue_length,-0.13934,0.13934")

    def test_no_package_anywhere(self):
        # A copy of a launcher, not a link: nothing beside it. One line, exit 1.
        for launcher in LAUNCHERS:
            name = os.path.basename(launcher)
            with self.subTest(name):
                copy = os.path.join(self.work, "alone", "bin", name)
                os.makedirs(os.path.dirname(copy), exist_ok=True)
                shutil.copy2(launcher, copy)
                result = subprocess.run([sys.executable, copy, "--help"], capture_output=True,
                                        timeout=60)
                here = os.path.dirname(copy)
                share = os.path.join(self.work, "alone", "share", "barbershop")
                self.assertEqual((result.returncode, result.stdout, result.stderr.decode()),
                                 (1, b"", f"{name}: cannot find its barbershop_tools package "
                                          f"(looked in {here} and {share})\n"))


def unread(pipe):
    """The bytes written into pipe that its reader has not taken yet."""
    return struct.unpack("i", fcntl.ioctl(pipe.fileno(), termios.FIONREAD, b"\0" * 4))[0]


class Interrupt(support.TestCase):
    def test_ctrl_c_ends_a_command_without_a_traceback(self):
        """Interrupted while it waits for its report on standard input, each
        command ends by SIGINT and says nothing."""
        for launcher in LAUNCHERS:
            with self.subTest(launcher=os.path.basename(launcher)):
                arguments = ["summary"] if launcher == support.TABLES else []
                with subprocess.Popen([sys.executable, launcher, *arguments], stdin=subprocess.PIPE,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE) as command:
                    # Part of a report. Once the command has taken it from
                    # the pipe it is reading its report, past the launcher's
                    # first step, where SIGINT gets its default action; it
                    # waits for the rest. However long its start takes,
                    # only the test's time limit ends the wait.
                    command.stdin.write(GOLDEN[:100])
                    command.stdin.flush()
                    while unread(command.stdin) and command.poll() is None:
                        time.sleep(0.01)
                    command.send_signal(signal.SIGINT)
                    out, err = command.communicate(timeout=support.TIME_LIMIT)
                self.assertEqual((command.returncode, out, err), (-signal.SIGINT, b"", b""))

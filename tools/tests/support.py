# SPDX-License-Identifier: MIT
"""What the companions' tests share: where things are, a time limit for
every test, the skip for the drawing tests, running a command as a
process, the golden report and reports of other runs."""

import contextlib
import faulthandler
import functools
import importlib.util
import io
import os
import signal
import subprocess
import sys
import unittest

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PLOT = os.path.join(TOOLS, "barbershop-plot")
TABLES = os.path.join(TOOLS, "barbershop-tables")
# The module python3 -m runs for each command.
MODULES = {PLOT: "barbershop_tools.plot", TABLES: "barbershop_tools.tables"}
GOLDEN = os.path.join(os.path.dirname(TOOLS), "tests", "golden", "full_run.txt")
# Where `make test` builds barbershop-seeded, for a run by hand.
SEEDED = os.path.join(os.path.dirname(TOOLS), "build", "barbershop-seeded")

HAS_MATPLOTLIB = importlib.util.find_spec("matplotlib") is not None
NO_MATPLOTLIB = f"{sys.executable} has no matplotlib (on Debian: apt install python3-matplotlib)"
needs_matplotlib = unittest.skipUnless(HAS_MATPLOTLIB, NO_MATPLOTLIB)

# Seconds a test may run; every process a test starts has a time limit too.
# A backstop against a hang, not a judge of speed: a picture test that takes
# a few seconds on a quiet machine has taken over a minute on a busy one.
TIME_LIMIT = 300


class TimedOut(Exception):
    pass


class TestCase(unittest.TestCase):
    """A test that fails under its own name when it runs longer than
    TIME_LIMIT seconds, instead of hanging the suite: SIGALRM interrupts
    it with TimedOut. Should the interpreter itself be stuck, where no
    signal handler can run, faulthandler ends the process a little later
    with every thread's stack, which names the test too."""

    def run(self, result=None):
        def stop(signum, frame):
            raise TimedOut(f"{self.id()} ran longer than its time limit, {TIME_LIMIT} s")

        previous = signal.signal(signal.SIGALRM, stop)
        signal.alarm(TIME_LIMIT)
        faulthandler.dump_traceback_later(TIME_LIMIT + 30, exit=True)
        try:
            return super().run(result)
        finally:
            signal.alarm(0)
            faulthandler.cancel_dump_traceback_later()
            signal.signal(signal.SIGALRM, previous)


@functools.lru_cache(maxsize=None)
def report_for_state(state):
    """The report the program prints when its generator starts from state,
    from barbershop-seeded: the one CTest names in BARBERSHOP_SEEDED, or
    else the one `make test` built; without either the test is skipped."""
    program = os.environ.get("BARBERSHOP_SEEDED") or SEEDED
    if not os.path.isfile(program):
        raise unittest.SkipTest(f"no barbershop-seeded at {program} (build it, or name it in "
                                f"BARBERSHOP_SEEDED)")
    return subprocess.run([program, str(state)], check=True, stdout=subprocess.PIPE,
                          timeout=60).stdout


def golden_bytes():
    with open(GOLDEN, "rb") as f:
        return f.read()


def run_tool(args, stdin=b"", cwd=None, as_module=False, tool=PLOT, env=None):
    """Run the command tool (barbershop-plot unless TABLES is named) with
    this interpreter, as the script or (as_module) as python3 -m."""
    command = [sys.executable, tool]
    if as_module:
        env = dict(env or os.environ, PYTHONPATH=TOOLS, PYTHONDONTWRITEBYTECODE="1")
        command = [sys.executable, "-m", MODULES[tool]]
    return subprocess.run(command + list(args), input=stdin, cwd=cwd, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)


def run_main(main, args, stdin=b""):
    """A command's main(args) in this process, as the process would run it
    but quicker: standard input holds stdin, standard output and standard
    error are kept. Returns (exit status, standard output as bytes,
    standard error as text)."""
    out = io.TextIOWrapper(io.BytesIO(), encoding="utf-8", write_through=True)
    err = io.StringIO()
    saved = sys.stdin
    sys.stdin = io.TextIOWrapper(io.BytesIO(stdin), encoding="utf-8")
    try:
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            try:
                status = main(list(args))
            except SystemExit as e:
                status = 0 if e.code is None else e.code
    finally:
        sys.stdin = saved
    return status, out.buffer.getvalue(), err.getvalue()

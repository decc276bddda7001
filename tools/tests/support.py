"""What the companion's tests share: where things are, loading the command's
package, running it as a process, and the golden report.

Reading and refusing reports needs only the standard library; the drawing
tests call require_matplotlib(), which without matplotlib exits with status
77, which CTest shows as skipped, after saying why.
"""

import functools
import importlib
import importlib.util
import os
import subprocess
import sys
import unittest

SKIPPED = 77


def require_matplotlib():
    if importlib.util.find_spec("matplotlib") is None:
        print(f"SKIPPED: {sys.executable} has no matplotlib; install python3-matplotlib "
              f"to test drawing with barbershop-plot")
        sys.exit(SKIPPED)


HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(os.path.dirname(HERE), "barbershop-plot")
TABLES_TOOL = os.path.join(os.path.dirname(HERE), "barbershop-tables")
# The module python3 -m runs for each command.
MODULES = {TOOL: "barbershop_plot", TABLES_TOOL: "barbershop_plot.tables_command"}
GOLDEN = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tests", "golden", "full_run.txt")


def load_tool():
    """The command's package, barbershop_plot, beside the command in tools/."""
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.dirname(TOOL))
    return importlib.import_module("barbershop_plot")


@functools.lru_cache(maxsize=None)
def report_for_state(state):
    """The report the program prints when its generator starts from state,
    from barbershop-seeded, which CTest names in BARBERSHOP_SEEDED; without
    it the test is skipped."""
    program = os.environ.get("BARBERSHOP_SEEDED")
    if not program:
        raise unittest.SkipTest("BARBERSHOP_SEEDED names no program "
                                "(CTest sets it to the built barbershop-seeded)")
    return subprocess.run([program, str(state)], check=True, stdout=subprocess.PIPE,
                          timeout=60).stdout


def golden_bytes():
    with open(GOLDEN, "rb") as f:
        return f.read()


def run_tool(args, stdin=b"", cwd=None, as_module=False, tool=TOOL):
    """Run the command tool (barbershop-plot unless TABLES_TOOL is named)
    with this interpreter, as the script or (as_module) as python3 -m."""
    env = None
    command = [sys.executable, tool]
    if as_module:
        env = dict(os.environ, PYTHONPATH=os.path.dirname(tool), PYTHONDONTWRITEBYTECODE="1")
        command = [sys.executable, "-m", MODULES[tool]]
    return subprocess.run(command + list(args), input=stdin, cwd=cwd, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)

"""What the companion's tests share: where things are, loading the command's
package, running it as a process, and the golden report.

The tests need matplotlib. Without it every test file exits with status 77,
which CTest shows as skipped, after saying why.
"""

import importlib
import importlib.util
import os
import subprocess
import sys

SKIPPED = 77

if importlib.util.find_spec("matplotlib") is None:
    print(f"SKIPPED: {sys.executable} has no matplotlib; install python3-matplotlib "
          f"to test barbershop-plot")
    sys.exit(SKIPPED)

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(os.path.dirname(HERE), "barbershop-plot")
GOLDEN = os.path.join(os.path.dirname(os.path.dirname(HERE)), "tests", "golden", "full_run.txt")


def load_tool():
    """The command's package, barbershop_plot, beside the command in tools/."""
    sys.dont_write_bytecode = True
    sys.path.insert(0, os.path.dirname(TOOL))
    return importlib.import_module("barbershop_plot")


def golden_bytes():
    with open(GOLDEN, "rb") as f:
        return f.read()


def run_tool(args, stdin=b"", cwd=None):
    """Run the command with this interpreter (the one that has matplotlib)."""
    return subprocess.run([sys.executable, TOOL] + list(args), input=stdin, cwd=cwd,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)

# SPDX-License-Identifier: MIT
"""Running the suite leaves no __pycache__ in the checkout, however it is
started: with discovery from tools/ (which meets barbershop_tools before
tests/), with discovery of tests/, or one module alone, without -B and
without PYTHONDONTWRITEBYTECODE. Tried on a copy of tools/, where each
way runs one quick test."""

import os
import shutil
import subprocess
import sys
import tempfile

from . import support

WAYS = (
    ["-m", "unittest", "discover", "-k", "test_a_real_as_the_program_writes_it"],
    ["-m", "unittest", "discover", "-s", "tests", "-t", ".", "-k", "test_a_real_as_the_program_writes_it"],
    ["-m", "unittest", "tests.test_parse", "-k", "test_a_real_as_the_program_writes_it"],
)


class NoBytecode(support.TestCase):
    def test_no_pycache_after_the_suite(self):
        env = {k: v for k, v in os.environ.items() if k != "PYTHONDONTWRITEBYTECODE"}
        for way in WAYS:
            with self.subTest(" ".join(way)), tempfile.TemporaryDirectory() as work:
                tools = os.path.join(work, "tools")
                shutil.copytree(support.TOOLS, tools,
                                ignore=shutil.ignore_patterns("__pycache__", "*.pyc"))
                os.makedirs(os.path.join(work, "tests", "golden"))
                shutil.copy2(support.GOLDEN, os.path.join(work, "tests", "golden"))
                result = subprocess.run([sys.executable, *way], cwd=tools, env=env,
                                        capture_output=True, timeout=120)
                self.assertEqual(result.returncode, 0, result.stderr[-2000:])
                self.assertIn(b"Ran 1 test", result.stderr)
                left = sorted(os.path.relpath(os.path.join(folder, name), work)
                              for folder, folders, _ in os.walk(work) for name in folders
                              if name == "__pycache__")
                self.assertEqual(left, [])

# SPDX-License-Identifier: MIT
"""A test that never ends fails under its own name once its time limit has
passed, and the tests after it still run."""

import subprocess
import sys
import textwrap

from . import support

SUITE = textwrap.dedent("""\
    import time
    import unittest
    from tests import support
    support.TIME_LIMIT = 1

    class Suite(support.TestCase):
        def test_a_loop_that_never_ends(self):
            while True:
                pass

        def test_a_sleep_that_never_ends(self):
            time.sleep(3600)

        def test_the_next_one(self):
            pass

    unittest.main(argv=["suite", "-v"])
    """)


class TimeLimit(support.TestCase):
    def test_a_hang_fails_under_its_name(self):
        result = subprocess.run([sys.executable, "-B", "-c", SUITE], cwd=support.TOOLS,
                                capture_output=True, text=True, timeout=support.TIME_LIMIT)
        self.assertEqual(result.returncode, 1, result.stderr)
        for name in ("a_loop_that_never_ends", "a_sleep_that_never_ends"):
            self.assertIn(f"ERROR: test_{name} (", result.stderr)
            self.assertIn(f"Suite.test_{name} ran longer than its time limit, 1 s",
                          result.stderr)
        self.assertIn("test_the_next_one (__main__.Suite", result.stderr)
        self.assertIn("Ran 3 tests", result.stderr)
        self.assertIn("FAILED (errors=2)", result.stderr)

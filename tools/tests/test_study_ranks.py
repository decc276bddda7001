# SPDX-License-Identifier: MIT
"""The zip plot's ranks: runs ordered by |estimate - truth| / half-width,
the coverers first, ties in run order, a zero-width interval that misses
the truth last; and the runs drawn when there are more than a plot draws.
No matplotlib needed."""

import math
from array import array

from barbershop_tools.study import Intervals, read_study, scaled_error, zip_ranks

from . import study_fixture, support

FIXTURE = study_fixture.folder()

# The fixture's queued_minutes_per_customer,t20 (truth 0.5), run by run as
# (estimate, lower, upper), |estimate - 0.5| / half-width, and whether it
# holds 0.5, worked out by hand (every value a sum of powers of 2, so that
# ties are exact):
#   run  1: 0.625  0.375 0.875  0.5   holds    run 11: 1.5    1.25   1.75   4     misses
#   run  2: 0.4375 0.3125 0.5625 0.5  holds    run 12: 0.375  0.125  0.625  0.5   holds
#   run  3: 1      0.75  1.25   2     misses   run 13: 0.875  0.75   1      3     misses
#   run  4: 0.5    0.25  0.75   0     holds    run 14: 0.5    0.375  0.625  0     holds
#   run  5: 0.5    0.5   0.5    0     holds    run 15: 0.25   -0.25  0.75   0.5   holds
#            (zero width, at the truth)        run 16: 0.6875 0.4375 0.9375 0.75  holds
#   run  6: 0.25   0.25  0.25   inf   misses   run 17: 0.4375 0.1875 0.6875 0.25  holds
#            (zero width, off the truth)       run 18: 0.125  0      0.25   3     misses
#   run  7: 0.125  -0.375 0.625 0.75  holds    run 19: 0.5    0      1      0     holds
#   run  8: 0.75   0.5   1      1     holds    run 20: 0.25   0      0.5    1     holds
#   run  9: 0      -0.25 0.25   2     misses
#   run 10: 0.5625 0.0625 1.0625 0.125 holds
# So 14 hold the truth, and the runs from rank 1 to 20 are:
RANKED = [4, 5, 14, 19, 10, 17, 1, 2, 12, 15, 7, 16, 8, 20, 3, 9, 13, 18, 11, 6]


class Ranks(support.TestCase):
    def setUp(self):
        self.queued = read_study(FIXTURE).intervals[2]

    def test_every_run_by_rank(self):
        zipped = zip_ranks(self.queued, 0.5, 3000)
        self.assertEqual((zipped.runs, zipped.coverers), (20, 14))
        self.assertEqual([(s.rank, s.run) for s in zipped.segments],
                         list(zip(range(1, 21), RANKED)))
        self.assertEqual([s.covers for s in zipped.segments], [True] * 14 + [False] * 6)
        # Each segment carries its run's bounds; its height is 5 % a rank.
        self.assertEqual([(s.lower, s.upper) for s in zipped.segments[:3]],
                         [(0.25, 0.75), (0.5, 0.5), (0.375, 0.625)])
        self.assertEqual([zipped.centile(s) for s in zipped.segments[::5]], [5, 30, 55, 80])

    def test_runs_spread_evenly_over_the_ranks(self):
        # At most 6 of the 20: ranks ceil(20 j / 6) for j = 1..6, the last
        # rank among them.
        zipped = zip_ranks(self.queued, 0.5, 6)
        self.assertEqual([(s.rank, s.run, s.covers) for s in zipped.segments],
                         [(4, 19, True), (7, 1, True), (10, 15, True), (14, 20, True),
                          (17, 13, False), (20, 6, False)])
        self.assertEqual((zipped.runs, zipped.coverers), (20, 14))
        # As many as there are runs: every run.
        self.assertEqual(len(zip_ranks(self.queued, 0.5, 20).segments), 20)
        self.assertEqual([s.rank for s in zip_ranks(self.queued, 0.5, 19).segments][:3],
                         [2, 3, 4])

    def test_a_coverer_ranks_first_whatever_the_rounding(self):
        # The truth is 1.5. Run 1 misses it by a hair (upper 1.4999999), its
        # estimate 0.9999999 half-widths away; run 2 holds it at its upper
        # bound, its estimate 0.99999 rounded off the middle, 1.00002
        # half-widths away. By that figure alone run 1 would rank first.
        # Run 3, a zero-width interval that misses, ranks last.
        intervals = Intervals(array("d", [1.0000001, 0.99999, 2.0]),
                              array("d", [0.5, 0.5, 2.0]), array("d", [1.4999999, 1.5, 2.0]))
        self.assertEqual([(s.rank, s.run, s.covers)
                          for s in zip_ranks(intervals, 1.5, 10).segments],
                         [(1, 2, True), (2, 1, False), (3, 3, False)])

    def test_scaled_error(self):
        cases = (  # estimate, lower, upper, truth, |estimate - truth| / half-width
            (0.625, 0.375, 0.875, 0.5, 0.5),
            (-2.0, -3.0, -1.0, 0.0, 2.0),
            (1.0, 0.0, 2.0, 1.0, 0.0),
            (0.5, 0.5, 0.5, 0.5, 0.0),           # zero width at the truth
            (0.25, 0.25, 0.25, 0.5, math.inf),   # zero width off it
            (0.0, -0.0, 0.0, 0.0, 0.0),
        )
        for estimate, lower, upper, truth, expected in cases:
            with self.subTest(estimate=estimate, lower=lower, upper=upper, truth=truth):
                self.assertEqual(scaled_error(estimate, lower, upper, truth), expected)

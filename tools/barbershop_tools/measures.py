# SPDX-License-Identifier: MIT
"""Figures the usage picture is drawn from: the barber's day in intervals
of a few minutes, and quartiles over the days. Standard library only.
"""

import statistics
from typing import Sequence

from .model import Day

USAGE_STEP = 15  # minutes: the barber's day is drawn in intervals this long


def usage_profile(days: Sequence[Day], step: int = USAGE_STEP
                  ) -> tuple[list[int], list[list[float]], list[list[float]]]:
    """Per interval of `step` minutes, from opening to the last end of service
    of any day: the busy share and the mean number of customers waiting, for
    each day. Returns (edges, busy, waiting) with busy[d][i], waiting[d][i]."""
    horizon = max(d.last_end for d in days)
    bins = -(-horizon // step)
    edges = [i * step for i in range(bins + 1)]

    def overlap(begin: int, end: int, i: int) -> int:
        return max(0, min(end, edges[i + 1]) - max(begin, edges[i]))

    busy, waiting = [], []
    for day in days:
        b = [0.0] * bins
        w = [0.0] * bins
        for row in day.rows:
            for i in range(row.start // step, min(bins, -(-row.end // step))):
                b[i] += overlap(row.start, row.end, i) / step
            for i in range(row.arrival // step, min(bins, -(-row.start // step))):
                w[i] += overlap(row.arrival, row.start, i) / step
        busy.append(b)
        waiting.append(w)
    return edges, busy, waiting


def quartiles(values: Sequence[float]) -> list[float]:
    """The three quartiles, interpolated linearly between the ordered values
    (as numpy's default percentile)."""
    return statistics.quantiles(values, n=4, method="inclusive")

"""Figures drawn from the report: the mean over the days with its 95 %
Student-t interval, the barber's day in intervals of a few minutes, and
percentiles. Standard library only.
"""

import math

from .model import T_19

USAGE_STEP = 15  # minutes: the barber's day is drawn in intervals this long


def t_interval(values):
    """Mean over the days and the half-width of its 95 % Student-t interval."""
    n = len(values)
    mean = sum(values) / n
    variance = sum((v - mean) ** 2 for v in values) / (n - 1)
    return mean, T_19 * math.sqrt(variance / n)


def usage_profile(days, step=USAGE_STEP):
    """Per interval of `step` minutes, from opening to the last end of service
    of any day: the busy share and the mean number of customers waiting, for
    each day. Returns (edges, busy, waiting) with busy[d][i], waiting[d][i]."""
    horizon = max(d.last_end for d in days)
    bins = -(-horizon // step)
    edges = [i * step for i in range(bins + 1)]

    def overlap(begin, end, i):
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


def percentile(values, q):
    """Linear-interpolated percentile (as numpy's default) of a list."""
    ordered = sorted(values)
    position = (len(ordered) - 1) * q
    low = math.floor(position)
    high = min(low + 1, len(ordered) - 1)
    return ordered[low] + (ordered[high] - ordered[low]) * (position - low)

# SPDX-License-Identifier: MIT
"""The three pictures: timeline, usage and days, drawn with matplotlib.

This is the one module that imports matplotlib; the command imports it only
once a report has been accepted, so a bad report is refused quickly (and
without matplotlib). PICTURES lists the pictures in the order they are
written.
"""

import statistics
from typing import Callable, Optional

import matplotlib
from matplotlib.axes import Axes
from matplotlib.figure import Figure
from matplotlib.lines import Line2D
from matplotlib.patches import Patch

from .model import DAY_MINUTES, STUDENT_T, IntervalReport, Report
from .summary import USAGE_STEP, quartiles, summary, usage_profile

# No display: the pictures are only written to files.
matplotlib.use("Agg")
matplotlib.rcParams.update({
    "svg.hashsalt": "barbershop-plot",   # fixed ids: the same report gives the same bytes
    "font.size": 10,
    "axes.titlesize": 11,
    "axes.spines.top": False,
    "axes.spines.right": False,
    "hatch.linewidth": 0.6,
})

# Colours readable in grey: the two classes differ in lightness, the wait is
# dark and drawn with its own shape, bands are hatched or of distinct grey.
LIGHT_BLUE = "#9ecae1"
DARK_BLUE = "#08306b"
RED = "#b2182b"
GREY = "#bdbdbd"
DARK_GREY = "#616161"   # edges of the grey day bars
MID_GREY = "#9e9e9e"    # edges of the hatched range and of the idle gap's legend patch
GRID = "#e0e0e0"
# The days picture's interval band, named so that it can be found (a leading
# underscore keeps it out of every legend).
BAND_LABEL = "_the 20 days' 95 % interval"
MINUS = "\u2212"   # a minus sign, as matplotlib writes one on its axes


def draw_timeline(report: Report) -> Figure:
    days = report.days
    horizon = max(d.last_end for d in days)
    fig = Figure(figsize=(10, 7.2))
    ax = fig.add_subplot()
    height = 0.52
    for day in days:
        y = day.number
        for long_class in (False, True):
            bars = [(r.start, r.service) for r in day.rows if r.long_class == long_class]
            ax.broken_barh(bars, (y - height / 2, height),
                           facecolors=DARK_BLUE if long_class else LIGHT_BLUE,
                           edgecolors=DARK_BLUE, linewidth=0.5)
        for r in day.rows:
            if r.start > r.arrival:
                # A wait happens while the previous service runs, so it is
                # drawn just below the lane: a thick line from arrival to
                # start of service, with a triangle at the arrival.
                y_wait = y + height / 2 + 0.09
                ax.plot([r.arrival, r.start], [y_wait, y_wait], color=RED,
                        linewidth=3, solid_capstyle="butt", zorder=4)
                ax.plot([r.arrival], [y_wait], marker="^", color=RED, markersize=6,
                        linestyle="none", zorder=4)
    ax.axvline(DAY_MINUTES, color="black", linestyle="--", linewidth=1)
    ax.text(DAY_MINUTES + 3, len(days) + 0.95, f"closing time, minute {DAY_MINUTES}",
            va="center", ha="left", fontsize=9)
    ax.set_xlim(0, horizon + 5)
    ax.set_ylim(len(days) + 1.2, 0.3)
    ax.set_yticks([d.number for d in days])
    ax.set_ylabel("day")
    ax.set_xlabel("minute of the day (0 = opening)")
    ax.set_xticks(range(0, horizon + 1, 60))
    ax.grid(axis="x", color=GRID, linewidth=0.6)
    ax.set_axisbelow(True)
    ax.set_title(f"The {len(days)} days customer by customer", loc="left")
    handles = [
        Patch(facecolor=LIGHT_BLUE, edgecolor=DARK_BLUE, linewidth=0.5,
              label="service, short class (odd customers)"),
        Patch(facecolor=DARK_BLUE, edgecolor=DARK_BLUE, label="service, long class (even customers)"),
        Line2D([], [], color=RED, linewidth=3, marker="^", markersize=6,
               label="wait in the queue, from arrival (\u25b2) to start of service"),
        Patch(facecolor="white", edgecolor=MID_GREY, linewidth=0.5,
              label="gap between bars: the barber is idle"),
        Line2D([], [], color="black", linestyle="--", linewidth=1, label="closing time"),
    ]
    fig.legend(handles=handles, loc="lower center", ncol=2, frameon=False, fontsize=9)
    fig.subplots_adjust(left=0.07, right=0.98, top=0.95, bottom=0.17)
    return fig


def draw_usage(report: Report, step: int = USAGE_STEP) -> Figure:
    days = report.days
    edges, busy, waiting = usage_profile(days, step)
    bins = len(edges) - 1
    fig = Figure(figsize=(10, 6.6))
    axes = fig.subplots(2, 1, sharex=True)
    panels = (
        (axes[0], busy, 100.0, "barber busy (% of the interval)",
         "The barber's busy share"),
        (axes[1], waiting, 1.0, "customers waiting (mean number)",
         "Customers waiting in the queue"),
    )
    for ax, per_day, scale, ylabel, title in panels:
        columns = [[per_day[d][i] * scale for d in range(len(days))] for i in range(bins)]
        mean = [statistics.fmean(c) for c in columns]
        low = [min(c) for c in columns]
        high = [max(c) for c in columns]
        quarters = [quartiles(c) for c in columns]
        q1 = [q[0] for q in quarters]
        q3 = [q[2] for q in quarters]
        ax.fill_between(edges, low + low[-1:], high + high[-1:], step="post",
                        facecolor="#f0f0f0", edgecolor=MID_GREY, hatch="////", linewidth=0,
                        label="range over the days (lowest to highest day)")
        ax.fill_between(edges, q1 + q1[-1:], q3 + q3[-1:], step="post",
                        facecolor=LIGHT_BLUE, edgecolor="none",
                        label="middle half of the days (25th to 75th percentile)")
        ax.step(edges, mean + mean[-1:], where="post", color=DARK_BLUE, linewidth=2,
                label=f"mean over the {len(days)} days")
        ax.axvline(DAY_MINUTES, color="black", linestyle="--", linewidth=1, label="closing time")
        ax.set_ylabel(ylabel)
        ax.set_title(title, loc="left")
        ax.grid(axis="both", color=GRID, linewidth=0.6)
        ax.set_axisbelow(True)
        ax.set_ylim(bottom=0)
    axes[0].set_ylim(0, 105)
    axes[1].set_xlabel(f"minute of the day (0 = opening), in {step}-minute intervals")
    axes[1].set_xlim(0, edges[-1])
    axes[1].set_xticks(range(0, edges[-1] + 1, 60))
    fig.suptitle(f"The barber's day, averaged over {len(days)} days "
                 f"(a day whose shop has emptied counts as idle)", fontsize=11)
    handles, labels = axes[0].get_legend_handles_labels()
    fig.legend(handles, labels, loc="lower center", ncol=2, frameon=False, fontsize=9)
    fig.subplots_adjust(left=0.09, right=0.98, top=0.9, bottom=0.2, hspace=0.3)
    return fig


# The days picture's rows, one per measure of the summary (summary.py):
# title and y-axis label.
DAY_ROWS = {
    "customers": ("Customers per day", "customers"),
    "share_waited": ("Share of the day's customers who waited", "share"),
    "queued_minutes_per_customer": (
        "Minutes queued per customer (start \u2212 arrival, 0 for who did not wait)", "minutes"),
    "mean_number_waiting": (
        "Time-average number waiting (minutes queued / minutes to the last end of service)",
        "customers"),
    "idle_share": (
        "Barber's idle share (idle minutes / minutes to the last end of service)", "share"),
    "most_waiting_at_once": (
        "Most customers waiting at once (from arrival to start of service)", "customers"),
}


def report_beside(measure: str, n: int) -> Optional[tuple[str, str]]:
    """The program's interval report drawn on a measure's row, as (key,
    label), None for none: each on the row of the figure nearest to the
    one it is computed from, which is not always the one its header names
    (the number-in-queue report's is the share who waited), and labelled
    with that figure."""
    return {
        "share_waited": ("in_queue", f"program: number\nin queue, named\nfor the time-average\n"
                                     f"number waiting,\nfrom day {n}'s share\nwho waited"),
        "queued_minutes_per_customer": ("delay", f"program:\nmean delay, from\nday {n}'s "
                                                 f"waiting\ncolumn (1 for\nno wait)"),
        "most_waiting_at_once": ("queue_length", "program:\nmax queue length,\nfrom the most "
                                                 "who\nwaited on any\none day"),
    }.get(measure)


def note_beside(measure: str, report: Report) -> str:
    """What the right-hand panel says in words where it draws no report."""
    n = len(report.days)
    idle = report.interval("idle")
    return {
        "customers": "the program\nreports no\ninterval here",
        "mean_number_waiting": ("the program's number-\nin-queue report, named\n"
                                "for this figure, is\ncomputed from the\nshare who waited:\n"
                                "drawn in that row"),
        "idle_share": f"the program's idle-\nshare report, {idle.lower.text.replace('-', MINUS)}\n"
                      f"to {idle.upper.text}, is day {n}'s\nidle minutes per\ncustomer / 100, "
                      f"not a\nshare of time: not\ndrawn on this axis",
    }.get(measure, "")


def draw_days(report: Report) -> Figure:
    n = len(report.days)
    measures = summary(report)
    # Each measure gets a row: the days on the left; on the right, sharing
    # its scale, the mean over the days with its interval and, where the
    # program prints one on a like figure, its interval report.
    fig = Figure(figsize=(10, 15))
    grid = fig.add_gridspec(len(measures), 2, width_ratios=(3, 1.25), wspace=0.06, hspace=0.7)
    xs = list(range(1, n + 1))
    for i, measure in enumerate(measures):
        title, ylabel = DAY_ROWS[measure.name]
        left = fig.add_subplot(grid[i, 0])
        right = fig.add_subplot(grid[i, 1], sharey=left)
        mean, half = measure.mean, measure.half_width
        left.bar(xs, measure.values, width=0.7, color=GREY, edgecolor=DARK_GREY, linewidth=0.5,
                 zorder=2)
        for ax in (left, right):
            ax.axhspan(mean - half, mean + half, facecolor=LIGHT_BLUE, edgecolor="none",
                       alpha=0.7, zorder=0, label=BAND_LABEL)
            ax.axhline(mean, color=DARK_BLUE, linewidth=1, zorder=1)
            ax.grid(axis="y", color=GRID, linewidth=0.6)
            ax.set_axisbelow(True)
        left.set_xlim(0.3, n + 0.7)
        left.set_xticks(xs)
        left.tick_params(axis="x", labelsize=8)
        left.set_xlabel("day", labelpad=1)
        left.set_ylabel(ylabel)
        left.set_title(title, loc="left", fontsize=10)
        if min(measure.values) >= 0 and left.get_ylim()[0] > 0:
            left.set_ylim(bottom=0)

        right.errorbar([0], [mean], yerr=[[half], [half]], fmt="o", color=DARK_BLUE,
                       markersize=6, capsize=5, linewidth=1.8, zorder=3)
        ticks, labels = [0], [f"{n}-day mean,\n95 % interval"]
        beside = report_beside(measure.name, n)
        if beside is not None:
            key, label = beside
            draw_report(right, report.interval(key))
            ticks.append(1)
            labels.append(label)
        else:
            right.text(0.72, 0.5, note_beside(measure.name, report), fontsize=7.5,
                       ha="center", va="center", color="#424242", transform=right.transAxes,
                       bbox={"facecolor": "white", "edgecolor": "none", "alpha": 0.85}, zorder=5)
        right.set_xlim(-0.6, 1.6 if beside is not None else 1.8)
        right.set_xticks(ticks)
        right.set_xticklabels(labels, fontsize=7.5)
        right.tick_params(axis="y", labelleft=False, length=0)
        right.spines["left"].set_visible(False)
    handles = [
        Patch(facecolor=GREY, edgecolor=DARK_GREY, label="each day"),
        Line2D([], [], color=DARK_BLUE, marker="o", linewidth=1.8,
               label=f"mean over the {n} days with its 95 % Student-t interval (t = {STUDENT_T})"),
        Patch(facecolor=LIGHT_BLUE, alpha=0.7, label="that interval, drawn across the days"),
        Line2D([], [], color=RED, marker="s", markerfacecolor="white", linestyle="--",
               linewidth=1.8, label=f"the program's interval report: from day {n}'s figures,\n"
                                    f"but the queue-length one from the most who waited\n"
                                    f"on any day; 10 where the number of days would be"),
    ]
    fig.legend(handles=handles, loc="lower center", ncol=2, frameon=False, fontsize=9)
    fig.suptitle(f"Day by day: the {n} days, their mean with a 95 % interval, "
                 f"and the program's own interval reports", fontsize=11)
    fig.subplots_adjust(left=0.1, right=0.98, top=0.955, bottom=0.095)
    return fig


# A program interval wider than this many times the span of the days'
# figures is drawn cut at the panel's edge, so that the day bars stay
# readable beside it.
WIDEST_REPORT = 3.0


def draw_report(ax: Axes, interval: IntervalReport) -> None:
    """The program's interval report at x = 1 of ax: a dashed red bar from
    its lower to its upper bound around a white square at its centre; a
    bound far off the days' scale is cut at the panel's edge, with an
    arrow and its printed value."""
    lower, upper = interval.bounds
    centre = (lower + upper) / 2
    bottom, top = ax.get_ylim()
    span = top - bottom
    if upper - lower <= WIDEST_REPORT * span:
        bar = ax.errorbar([1], [centre], yerr=[[centre - lower], [upper - centre]], fmt="s",
                          color=RED, markerfacecolor="white", markersize=6, capsize=5,
                          linewidth=1.8, zorder=3)
        bar[2][0].set_linestyle("--")
        return
    # Off scale: the panel keeps the days' scale.
    ax.set_ylim(bottom, top)
    shown_lower, shown_upper = max(lower, bottom), min(upper, top)
    ax.plot([1, 1], [shown_lower, shown_upper], color=RED, linestyle="--", linewidth=1.8,
            zorder=3, clip_on=False)
    if bottom <= centre <= top:
        ax.plot([1], [centre], marker="s", color=RED, markerfacecolor="white", markersize=6,
                zorder=4)
    for value, shown, marker, va in ((upper, shown_upper, "^", "top"),
                                     (lower, shown_lower, "v", "bottom")):
        if value != shown:
            ax.plot([1], [shown], marker=marker, color=RED, markersize=7, zorder=4,
                    clip_on=False)
            text = (interval.upper if value == upper else interval.lower).text
            ax.text(1.12, shown, text.replace("-", MINUS) + "\n(off scale)", fontsize=7.5,
                    color=RED, ha="left", va=va)


PICTURES: tuple[tuple[str, Callable[[Report], Figure]], ...] = (
    ("timeline", draw_timeline), ("usage", draw_usage), ("days", draw_days))

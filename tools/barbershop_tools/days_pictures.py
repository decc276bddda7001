# SPDX-License-Identifier: MIT
"""The pictures of barbershop-days' tables (days_tables.py), drawn with
matplotlib:

  days-needed  the confidence-interval method: per measure, the running
               mean over the days with its 95 % interval narrowing (log
               days axis), the band of +/- P x |mean| around the mean the
               rule answered with, and the day it chose
  rule         the rule judged: per measure a histogram of the days its
               applications used (from the fewest to the most), and the coverage of the rule's
               intervals with their 95 % Wilson intervals beside the
               nominal 95 %

P is not in the tables: it is the precision the user gives the plotter
(--precision), by default the days program's own default, 0.05.
"""

import matplotlib
from matplotlib.figure import Figure
from matplotlib.lines import Line2D
from matplotlib.patches import Patch
from matplotlib.ticker import (LogLocator, MaxNLocator, MultipleLocator, NullFormatter,
                               ScalarFormatter)

from .days_tables import DaysNeeded, Rule
from .study_pictures import GRID, MEASURES, NOMINAL, T_COLOUR, styled

matplotlib.use("Agg")

MEAN = "#08306b"
INTERVAL = "#6baed6"
TARGET = "#fdae6b"
CHOSEN = "#a50f15"
BARS = "#4292c6"


def log_days(ax: "matplotlib.axes.Axes") -> None:
    """A log axis of days, its ticks at 1, 2 and 5 times the powers of 10,
    written as plain numbers."""
    ax.set_xscale("log")
    ax.xaxis.set_major_locator(LogLocator(subs=(1, 2, 5)))
    ax.xaxis.set_major_formatter(ScalarFormatter())
    ax.xaxis.set_minor_formatter(NullFormatter())


@styled
def draw_days_needed(needed: DaysNeeded, precision: float) -> Figure:
    """A panel per measure: the trace, the precision band and the day chosen."""
    fig = Figure(figsize=(12, 13))
    grid = fig.add_gridspec(3, 2, hspace=0.5, wspace=0.22)
    for i, (answer, trace) in enumerate(zip(needed.answers, needed.traces)):
        title, unit, _ = MEASURES[answer.measure]
        ax = fig.add_subplot(grid[i // 2, i % 2], gid=f"trace-{answer.measure}")
        ax.fill_between(trace.day, trace.lower, trace.upper, color=INTERVAL, alpha=0.5,
                        linewidth=0, label="interval", zorder=2)
        ax.plot(trace.day, trace.mean, color=MEAN, linewidth=1.2, label="mean", zorder=3)
        if answer.days is not None:
            half = precision * abs(answer.mean)
            ax.axhspan(answer.mean - half, answer.mean + half, facecolor=TARGET, alpha=0.45,
                       edgecolor="none", zorder=1, label="precision band")
            ax.axvline(answer.days, color=CHOSEN, linewidth=1.2, zorder=4, label="chosen day")
            said = (f"the rule's answer: day {answer.days}, mean {answer.mean:.4g} "
                    f"({answer.lower:.4g} to {answer.upper:.4g}),\nrelative half-width "
                    f"{answer.relative_half_width:.3g}")
        else:
            said = f"no answer within the {trace.last} days the table holds"
        log_days(ax)
        ax.set_xlim(min(trace.day, default=3) / 1.1, max(trace.last, 4) * 1.1)
        ax.set_title(f"{title}\n{said}", loc="left", fontsize=8.5)
        ax.set_xlabel("days (log scale)", fontsize=8.5)
        ax.set_ylabel(unit, fontsize=8.5)
        ax.grid(axis="both", color=GRID, linewidth=0.6)
        ax.set_axisbelow(True)
    fig.legend(handles=[
        Line2D([], [], color=MEAN, linewidth=1.2, label="the mean of the days so far"),
        Patch(facecolor=INTERVAL, alpha=0.5, label="its 95 % t interval"),
        Patch(facecolor=TARGET, alpha=0.45,
              label=f"the rule's answer's mean \u00b1 {precision:g} \u00d7 |mean| "
                    f"(the precision asked for, given to the plotter)"),
        Line2D([], [], color=CHOSEN, linewidth=1.2, label="the day the rule chose"),
    ], loc="lower center", ncol=2, frameon=False, fontsize=9, bbox_to_anchor=(0.5, 0.005))
    fig.suptitle(f"How many days: each measure's running mean and its 95 % interval, day by "
                 f"day, until its relative half-width stays within {precision:g}",
                 fontsize=10.5)
    fig.subplots_adjust(left=0.08, right=0.97, top=0.93, bottom=0.1)
    return fig


@styled
def draw_rule(rule: Rule) -> Figure:
    """The days histograms, a panel per measure, and the coverage panel."""
    fig = Figure(figsize=(12, 15))
    outer = fig.add_gridspec(2, 1, height_ratios=(3, 1.1), hspace=0.3)
    grid = outer[0].subgridspec(3, 2, hspace=0.75, wspace=0.22)
    for i, (row, histogram) in enumerate(zip(rule.rows, rule.histograms)):
        title, _, _ = MEASURES[row.measure]
        ax = fig.add_subplot(grid[i // 2, i % 2], gid=f"days-{row.measure}")
        edges = histogram.edges
        found = row.applications - row.not_reached
        if not found:
            ax.axis("off")
            ax.text(0.5, 0.5, f"{title}:\nnone of the {row.applications} applications found "
                              f"an answer", ha="center", va="center", transform=ax.transAxes,
                    fontsize=9, color="#424242")
            continue
        width = edges[1] - edges[0]
        # Each bar over its days: a day's bar centred on it.
        ax.bar([edge - 0.5 + width / 2 for edge in edges[:-1]], histogram.count,
               width=width * (0.8 if width == 1 else 1), color=BARS, edgecolor="white",
               linewidth=0.5 if width > 1 else 0, label="days")
        if width == 1:
            ax.xaxis.set_major_locator(MaxNLocator(integer=True))
        said = (f"{found} of {row.applications} applications answered;\ndays: median "
                f"{row.days_median:g}, 90th centile {row.days_p90:g}, largest "
                f"{row.days_max:g}")
        ax.set_title(f"{title}\n{said}", loc="left", fontsize=8.5)
        ax.set_xlabel("days the rule used" + (f" (bins of {width} days)" if width > 1 else ""),
                      fontsize=8.5)
        ax.set_ylabel("applications", fontsize=8.5)
        ax.grid(axis="y", color=GRID, linewidth=0.6)
        ax.set_axisbelow(True)
    cover = fig.add_subplot(outer[1], gid="rule-coverage")
    shown = [(y, r) for y, r in enumerate(rule.rows) if r.not_reached < r.applications]
    for y, r in shown:
        cover.errorbar([100 * r.coverage], [y],
                       xerr=[[100 * (r.coverage - r.coverage_lower)],
                             [100 * (r.coverage_upper - r.coverage)]],
                       fmt="o", color=T_COLOUR, markersize=5, capsize=3, linewidth=1.4)
    low = max(0.0, min([NOMINAL] + [100 * r.coverage_lower for _, r in shown]) - 3)
    for y, r in shown:
        cover.text(low + 0.5, y - 0.32,
                   f"{100 * r.coverage:.1f} % ({100 * r.coverage_lower:.1f} to "
                   f"{100 * r.coverage_upper:.1f} %); answers within the precision of the "
                   f"truth: {100 * r.within:.1f} %", ha="left", va="center", fontsize=7.5)
    for y, r in enumerate(rule.rows):
        if r.not_reached == r.applications:
            cover.text(low + 0.5, y, "no answer found: no coverage", ha="left", va="center",
                       fontsize=7.5, color="#424242")
    cover.axvline(NOMINAL, color="black", linestyle="--", linewidth=1)
    cover.set_xlim(low, 100.5)
    cover.xaxis.set_major_locator(MultipleLocator(5 if low > 50 else 10))
    cover.set_yticks(range(len(rule.rows)))
    cover.set_yticklabels([MEASURES[r.measure][2] for r in rule.rows], fontsize=8)
    cover.set_ylim(len(rule.rows) - 0.5, -0.5)
    cover.set_xlabel(f"coverage (%) of the rule's intervals, with its 95 % Wilson interval; "
                     f"dashed: the nominal {NOMINAL:.0f} %", fontsize=8.5)
    cover.set_title("Does the interval the rule stops on hold the truth?", loc="left")
    cover.grid(axis="x", color=GRID, linewidth=0.6)
    cover.set_axisbelow(True)
    fig.suptitle(f"The rule judged over {rule.rows[0].applications} applications: the days "
                 f"each measure needed, and how often its interval held the truth",
                 fontsize=10.5)
    fig.subplots_adjust(left=0.14, right=0.97, top=0.92, bottom=0.05)
    return fig

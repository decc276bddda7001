# SPDX-License-Identifier: MIT
"""The picture of a study of several numbers of days (study.py): for each
measure, against the days of its runs on a log axis, the coverage of the
run's t interval and of the program's report, each with its 95 % Wilson
interval as a band and the nominal 95 % as a dashed line, and both
methods' mean widths. The figures are performance.csv's, as written.
"""

import matplotlib
from matplotlib.figure import Figure
from matplotlib.ticker import (FixedLocator, FuncFormatter, LogLocator, NullFormatter,
                               NullLocator, ScalarFormatter)

from .study import PROGRAM, T, Performance, Study
from .study_pictures import (GRID, MEASURES, NOMINAL, PROGRAM_COLOUR, REPORTS, T_COLOUR,
                             styled)

matplotlib.use("Agg")

METHODS = ((T, T_COLOUR, "o", "the run's t interval"),
           (PROGRAM, PROGRAM_COLOUR, "s", "the program's report"))


def series(study: Study, measure: str, method: str) -> list[Performance]:
    """The measure's rows of one method, in order of days."""
    return sorted((p for p in study.performance if (p.measure, p.method) == (measure, method)),
                  key=lambda p: p.days)


def days_axis(ax: "matplotlib.axes.Axes", days: list[int]) -> None:
    """A log axis of days, ticked at the study's own numbers of days."""
    ax.set_xscale("log")
    ax.xaxis.set_major_locator(FixedLocator(days))
    ax.xaxis.set_minor_locator(NullLocator())
    ax.xaxis.set_major_formatter(ScalarFormatter())
    ax.set_xlim(min(days) / 1.3, max(days) * 1.3)
    ax.grid(axis="both", color=GRID, linewidth=0.6)
    ax.set_axisbelow(True)


def draw_coverage(ax: "matplotlib.axes.Axes", rows: list[Performance], method: str,
                  colour: str, marker: str) -> None:
    """Coverage (%) against days with its Wilson band, and the nominal 95 %."""
    days = [p.days for p in rows]
    ax.fill_between(days, [100 * p.coverage_lower for p in rows],
                    [100 * p.coverage_upper for p in rows], color=colour, alpha=0.18,
                    linewidth=0, label=f"{method} Wilson band")
    ax.plot(days, [100 * p.coverage for p in rows], color=colour, marker=marker,
            markersize=5, linewidth=1.4, label=f"{method} coverage")
    ax.axhline(NOMINAL, color="black", linestyle="--", linewidth=1, label="nominal")


@styled
def draw_by_days(study: Study) -> Figure:
    """A row per measure: the t interval's coverage, the program's report's
    coverage, and both mean widths, against days."""
    days = sorted(set(study.days))
    measures = list(MEASURES)
    fig = Figure(figsize=(13, 3.1 * len(measures) + 1.6))
    grid = fig.add_gridspec(len(measures), 3, hspace=0.65, wspace=0.28)
    for i, measure in enumerate(measures):
        title, unit, _ = MEASURES[measure]
        t_rows, program_rows = series(study, measure, T), series(study, measure, PROGRAM)
        t_ax = fig.add_subplot(grid[i, 0], gid=f"coverage-{measure}-t")
        draw_coverage(t_ax, t_rows, T, T_COLOUR, "o")
        low = min([NOMINAL] + [100 * p.coverage_lower for p in t_rows])
        t_ax.set_ylim(max(0.0, low - 2), 100.5)
        t_ax.set_title(f"{title}:\nthe run's t interval's coverage (%)", loc="left",
                       fontsize=9)
        program_ax = fig.add_subplot(grid[i, 1], gid=f"coverage-{measure}-program")
        width_ax = fig.add_subplot(grid[i, 2], gid=f"width-{measure}")
        if program_rows:
            draw_coverage(program_ax, program_rows, PROGRAM, PROGRAM_COLOUR, "s")
            program_ax.set_ylim(-2, 102)
            program_ax.set_title(f"the program's {REPORTS[measure][0]}: coverage (%)",
                                 loc="left", fontsize=9)
        else:
            program_ax.axis("off")
            program_ax.text(0.5, 0.5, "the program prints no interval report\nabout this "
                                      "measure", ha="center", va="center",
                            transform=program_ax.transAxes, fontsize=9, color="#424242")
        for method, colour, marker, name in METHODS:
            rows = t_rows if method == T else program_rows
            if rows:
                width_ax.plot([p.days for p in rows], [p.mean_width for p in rows],
                              color=colour, marker=marker, markersize=5, linewidth=1.4,
                              markerfacecolor=colour if method == T else "white",
                              label=f"{method} mean width")
        width_ax.set_yscale("log")
        # Ticks at 1, 2 and 5 times the powers of ten, as plain numbers.
        width_ax.yaxis.set_major_locator(LogLocator(subs=(1, 2, 5)))
        width_ax.yaxis.set_major_formatter(FuncFormatter(lambda value, _: f"{value:g}"))
        width_ax.yaxis.set_minor_formatter(NullFormatter())
        width_ax.set_title(f"mean width ({unit}; log scale)", loc="left", fontsize=9)
        for ax in (t_ax, program_ax, width_ax):
            if ax.axison:
                days_axis(ax, days)
                ax.set_xlabel("days a run (log scale)", fontsize=8.5)
    handles = [
        fig.axes[0].lines[0], fig.axes[0].collections[0], fig.axes[0].lines[1],
    ]
    program_axes = [ax for ax in fig.axes if ax.get_gid() == "coverage-queued_minutes_per_"
                    "customer-program"]
    handles += [program_axes[0].lines[0], program_axes[0].collections[0]]
    fig.legend(handles=handles, labels=[
        "coverage of the run's t interval: the share of runs whose interval holds the truth",
        "its 95 % Wilson interval",
        f"nominal coverage, {NOMINAL:.0f} %",
        "coverage of the program's interval report about the measure",
        "its 95 % Wilson interval"], loc="lower center", ncol=2, frameon=False, fontsize=9,
        bbox_to_anchor=(0.5, 0.003))
    fig.suptitle(f"Studies of {study.runs} runs each, of "
                 f"{', '.join(map(str, study.days))} days a run: coverage and mean width "
                 f"against the days", fontsize=10.5)
    fig.subplots_adjust(left=0.06, right=0.98, top=0.95, bottom=0.08)
    return fig

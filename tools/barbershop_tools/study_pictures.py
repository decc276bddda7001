# SPDX-License-Identifier: MIT
"""The picture of a simulation study of one number of days (study.py),
drawn with matplotlib: the t intervals' coverage on an axis of their own
range, where 94 % and 95 % lie apart; a panel that compares the methods'
coverage and mean width; and for each measure and method a zip plot.
Every coverage is drawn with its 95 % Wilson interval, as the study wrote
it.

A zip plot (Morris, White & Crowther 2019) draws each run's interval as a
horizontal segment, its height the fractional centile of the run's rank by
|estimate - truth| / half-width: the intervals that hold the truth fill the
bottom, up to the coverage, and those that miss it the top. The truth is a
vertical line; the nominal 95 % a dashed horizontal one, beside the
coverage with its 95 % Wilson interval as a band, as the study wrote them.

The command imports this module only once the tables have been read.
"""

import functools
import math
from typing import Any, Callable, TypeVar, cast

import matplotlib
from matplotlib.collections import LineCollection
from matplotlib.figure import Figure
from matplotlib.lines import Line2D
from matplotlib.patches import Patch
from matplotlib.ticker import MultipleLocator, ScalarFormatter

from .study import PROGRAM, ROWS, T, Performance, Study, Zip, zip_ranks

matplotlib.use("Agg")
# Fixed ids: the same tables give the same bytes (read when a picture is saved).
matplotlib.rcParams["svg.hashsalt"] = "barbershop-plot"
# The tables' pictures' style, set while each is drawn: the report's
# pictures (pictures.py), drawn in the same process, keep theirs.
STYLE = {
    "font.size": 10,
    "axes.titlesize": 10,
    "axes.spines.top": False,
    "axes.spines.right": False,
}
Draw = TypeVar("Draw", bound=Callable[..., Figure])


def styled(draw: Draw) -> Draw:
    """draw, run in the tables' pictures' style."""
    @functools.wraps(draw)
    def drawn(*args: Any, **kwargs: Any) -> Figure:
        with matplotlib.rc_context(STYLE):
            return draw(*args, **kwargs)
    return cast(Draw, drawn)

# The most segments a zip plot draws; with more runs, this many spread
# evenly over the ranks.
MAX_DRAWN = 3000
# From this many segments on, a zip plot's segments are drawn as an image
# inside an SVG (the lines, text and axes stay vector).
RASTER_FROM = 500

# Readable in grey: the coverers light, the misses dark.
COVERS = "#6baed6"
MISSES = "#a50f15"
BAND = "#fdae6b"
BAND_LINE = "#d94801"
T_COLOUR = "#08306b"
PROGRAM_COLOUR = "#b2182b"
GRID = "#e0e0e0"
NOMINAL = 95.0

# Each measure's title, the label of its axis (its unit), and its name in
# the comparison panel.
MEASURES = {
    "customers": ("Customers per day", "customers per day", "customers"),
    "share_waited": ("Share of the day's customers who waited", "share of the day's customers",
                     "share who waited"),
    "queued_minutes_per_customer": ("Minutes queued per customer",
                                    "minutes queued per customer", "minutes queued"),
    "mean_number_waiting": ("Time-average number waiting", "customers waiting (time average)",
                            "number waiting"),
    "idle_share": ("Barber's idle share of the day", "share of the day idle", "idle share"),
    "most_waiting_at_once": ("Most customers waiting at once", "customers waiting at once",
                             "most waiting at once"),
}
# The program's interval report about each measure: its name, and what it
# is centred on, which is not the measure's own figure.
REPORTS = {
    "queued_minutes_per_customer": (
        "mean-delay report",
        "centred on the last day's printed waiting column per customer\n"
        "(1 minute for each customer who did not wait)"),
    "mean_number_waiting": (
        "number-in-queue report",
        "centred on the last day's share of customers who waited"),
    "idle_share": (
        "idle-share report",
        "centred on the last day's idle minutes per customer \u00f7 100"),
    "most_waiting_at_once": (
        "maximum-queue-length report",
        "centred on the most customers who waited on one day \u00f7 10,\n"
        "rounded down: 0 unless 10 or more waited"),
}


def t_name(days: int) -> str:
    return f"the run's {days}-day t interval"


def t_centre(days: int) -> str:
    return (f"the {days} days' mean \u2213 t(0.975, {days - 1}) sd / \u221a{days}, "
            f"sd over the run's days")


def method_name(measure: str, method: str, days: int) -> str:
    return t_name(days) if method == T else f"the program's {REPORTS[measure][0]}"


def percent(share: float, digits: int = 1) -> str:
    return f"{100 * share:.{digits}f} %"


def wilson_error(p: Performance) -> list[list[float]]:
    """The coverage's Wilson interval as an error bar's reach (in %) below
    and above it."""
    return [[100 * (p.coverage - p.coverage_lower)], [100 * (p.coverage_upper - p.coverage)]]


def draw_zip(ax: "matplotlib.axes.Axes", zipped: Zip, p: Performance,
             rasterized: bool) -> None:
    """One zip plot into ax."""
    for covers, colour, label in ((True, COVERS, "covers"), (False, MISSES, "misses")):
        chosen = [s for s in zipped.segments if s.covers == covers]
        lines = [((s.lower, zipped.centile(s)), (s.upper, zipped.centile(s)))
                 for s in chosen if s.upper > s.lower]
        width = 2.0 if len(zipped.segments) <= 100 else 0.6
        ax.add_collection(LineCollection(lines, colors=colour, linewidths=width, label=label,
                                         rasterized=rasterized, zorder=2))
        # A segment of no length would not show: a zero-width interval is a tick.
        points = [s for s in chosen if s.upper == s.lower]
        ax.plot([s.lower for s in points], [zipped.centile(s) for s in points],
                linestyle="none", marker="|", markersize=7, markeredgewidth=1.5, color=colour,
                label=f"{label}, zero width", rasterized=rasterized, zorder=2)
    # The band lies under the segments, which keep their colours; its edges
    # and the coverage are drawn over them.
    truth, coverage, low, high = p.truth, p.coverage, p.coverage_lower, p.coverage_upper
    ax.axhspan(100 * low, 100 * high, facecolor=BAND, alpha=0.45, edgecolor="none", zorder=1,
               label="coverage band")
    for edge in (low, high):
        ax.axhline(100 * edge, color=BAND_LINE, linestyle=":", linewidth=1, zorder=3,
                   label="coverage band edge")
    ax.axhline(100 * coverage, color=BAND_LINE, linewidth=1, zorder=3, label="coverage")
    ax.axhline(NOMINAL, color="black", linestyle="--", linewidth=1, zorder=4, label="nominal")
    ax.axvline(truth, color="black", linewidth=1.2, zorder=4, label="truth")
    ax.autoscale_view()
    ax.set_ylim(-2, 102)
    ax.set_yticks([0, 20, 40, 60, 80, 100])
    ax.grid(axis="both", color=GRID, linewidth=0.6)
    ax.set_axisbelow(True)


def t_coverage_limits(rows: tuple[Performance, ...]) -> tuple[float, float]:
    """The zoomed coverage axis (in %): the t intervals' Wilson intervals and
    the nominal 95 %, with half a per cent of room or more, on whole
    half-per-cents."""
    low = min([NOMINAL] + [100 * p.coverage_lower for p in rows])
    high = max([NOMINAL] + [100 * p.coverage_upper for p in rows])
    return (math.floor(2 * low - 1) / 2, math.ceil(2 * high + 1) / 2)


def draw_t_coverage(fig: Figure, grid: "matplotlib.gridspec.SubplotSpec",
                    rows: tuple[Performance, ...]) -> None:
    """The t intervals' coverage alone, on an axis of their own range, so
    that 94 % and 95 % lie apart: each with its Wilson interval."""
    inner = grid.subgridspec(1, 3, width_ratios=(2.1, 4.4, 0.6), wspace=0.05)
    ax = fig.add_subplot(inner[0, 1], gid="t-coverage")
    t_rows = tuple(p for p in rows if p.method == T)
    for y, p in enumerate(t_rows):
        ax.errorbar([100 * p.coverage], [y], xerr=wilson_error(p), fmt="o", color=T_COLOUR,
                    markersize=5, capsize=3, linewidth=1.4)
        ax.text(100 * p.coverage, y - 0.28, f"{percent(p.coverage, 2)} "
                f"({percent(p.coverage_lower, 2)} to {percent(p.coverage_upper, 2)})",
                ha="center", va="bottom", fontsize=7.5)
    ax.axvline(NOMINAL, color="black", linestyle="--", linewidth=1)
    low, high = t_coverage_limits(t_rows)
    ax.set_xlim(low, high)
    step = 0.5 if high - low <= 6 else 1 if high - low <= 12 else 5 if high - low <= 60 else 10
    ax.xaxis.set_major_locator(MultipleLocator(step))
    ax.set_yticks(range(len(t_rows)))
    ax.set_yticklabels([MEASURES[p.measure][2] for p in t_rows], fontsize=8)
    ax.set_ylim(len(t_rows) - 0.5, -0.5)
    ax.set_xlabel(f"coverage (%) of the {rows[0].days}-day t intervals, with its 95 % Wilson "
                  f"interval; dashed: the nominal {NOMINAL:.0f} %")
    ax.set_title(f"Coverage of the run's {rows[0].days}-day t intervals, on an axis of "
                 f"their own", loc="left")
    ax.grid(axis="x", color=GRID, linewidth=0.6)
    ax.set_axisbelow(True)


def draw_comparison(fig: Figure, grid: "matplotlib.gridspec.SubplotSpec",
                    rows: tuple[Performance, ...]) -> None:
    """The methods side by side: coverage with its Wilson interval, and the
    mean width against the t interval's for the same measure."""
    # The first column is room for the rows' names, the last for the widths.
    inner = grid.subgridspec(1, 4, width_ratios=(2.1, 3, 1.4, 0.6), wspace=0.05)
    cover = fig.add_subplot(inner[0, 1], gid="comparison-coverage")
    width = fig.add_subplot(inner[0, 2], sharey=cover, gid="comparison-width")
    t_width = {p.measure: p.mean_width for p in rows if p.method == T}
    for y, p in enumerate(rows):
        # Any: matplotlib's keyword arguments differ in type from one to another.
        style: dict[str, Any] = dict(fmt="o", color=T_COLOUR) if p.method == T else dict(
            fmt="s", color=PROGRAM_COLOUR, markerfacecolor="white")
        cover.errorbar([100 * p.coverage], [y], xerr=wilson_error(p),
                       markersize=5, capsize=3, linewidth=1.4, label=p.method, **style)
        # The figure beside its bar, on the side with room.
        right = p.coverage < 0.8
        x = 100 * (p.coverage_upper if right else p.coverage_lower) + (1.5 if right else -1.5)
        cover.text(x, y - 0.22, percent(p.coverage), ha="left" if right else "right",
                   va="center", fontsize=7.5)
        base = t_width[p.measure]
        if p.mean_width > 0 and base > 0:
            width.plot([p.mean_width / base], [y], linestyle="none", marker=style["fmt"],
                       color=style["color"], markerfacecolor=style.get("markerfacecolor",
                                                                       style["color"]),
                       markersize=5, label=p.method)
        width.text(1.04, y, f"{p.mean_width:.4g}",
                   transform=width.get_yaxis_transform(), va="center", fontsize=7.5)
    cover.axvline(NOMINAL, color="black", linestyle="--", linewidth=1)
    cover.set_xlim(-3, 103)
    cover.text(NOMINAL, -0.75, f"{NOMINAL:.0f} %", ha="center", va="bottom", fontsize=8)
    cover.set_xticks([0, 20, 40, 60, 80, 100])
    cover.set_xlabel("coverage (%) with its 95 % Wilson interval")
    cover.set_yticks(range(len(rows)))
    cover.set_yticklabels([f"{MEASURES[p.measure][2]}: "
                           + ("t" if p.method == T else f"program's {REPORTS[p.measure][0]}")
                           for p in rows], fontsize=8)
    cover.set_ylim(len(rows) - 0.5, -0.5)
    cover.set_title("Coverage of each method", loc="left")
    width.axvline(1, color="black", linewidth=0.8)
    width.set_xscale("log")
    width.xaxis.set_major_formatter(ScalarFormatter())
    width.set_xlabel("mean width \u00f7 its measure's t mean width\n(log scale)")
    width.set_title("Mean width (at the right: in the measure's unit)", loc="left")
    width.tick_params(axis="y", labelleft=False, length=0)
    for ax in (cover, width):
        ax.grid(axis="x", color=GRID, linewidth=0.6)
        ax.set_axisbelow(True)


@styled
def draw_study(study: Study, at_most: int = MAX_DRAWN) -> Figure:
    """The picture of the study of study.zip_days days: the t intervals'
    coverage, the comparison panel, then a row per measure with the zip plot
    of each of its methods."""
    runs = study.runs
    days = study.zip_days
    performance = study.of_days(days)
    drawn = min(runs, at_most)
    fig = Figure(figsize=(12, 32))
    outer = fig.add_gridspec(9, 1, height_ratios=(2.4, 3.6, 3, 3, 3, 3, 3, 3, 0.2),
                             hspace=0.55)
    draw_t_coverage(fig, outer[0], performance)
    draw_comparison(fig, outer[1], performance)
    zero_width = False
    rows = {(p.measure, p.method): (p, kept) for p, kept in zip(performance, study.intervals)}
    measures = list(dict.fromkeys(m for m, _ in ROWS))
    for i, measure in enumerate(measures):
        inner = outer[i + 2].subgridspec(1, 2, wspace=0.18)
        title, unit, _ = MEASURES[measure]
        for j, method in enumerate((T, PROGRAM)):
            # Named zip-MEASURE-METHOD, in the figure and the SVG.
            ax = fig.add_subplot(inner[0, j], gid=f"zip-{measure}-{method}")
            if (measure, method) not in rows:
                ax.axis("off")
                ax.text(0.5, 0.5, f"{title}:\nthe program prints no interval report\n"
                                  f"about this measure", ha="center", va="center",
                        transform=ax.transAxes, fontsize=9, color="#424242")
                continue
            p, kept = rows[(measure, method)]
            zipped = zip_ranks(kept, p.truth, at_most)
            zero_width = zero_width or any(s.lower == s.upper for s in zipped.segments)
            draw_zip(ax, zipped, p, drawn >= RASTER_FROM)
            centre = t_centre(days) if method == T else REPORTS[measure][1]
            ax.set_title(f"{title}: {method_name(measure, method, days)}\n{centre}", loc="left",
                         fontsize=9)
            ax.set_xlabel(f"{unit}\ntruth {p.truth:.4g}; coverage {percent(p.coverage)} "
                          f"({percent(p.coverage_lower)} to {percent(p.coverage_upper)}); "
                          f"mean width {p.mean_width:.4g}", fontsize=8.5)
            ax.set_ylabel("centile of the rank (%)", fontsize=8.5)
    handles = [
        Line2D([], [], color=COVERS, linewidth=3,
               label="a run's interval that holds the truth (lower \u2264 truth \u2264 upper)"),
        Line2D([], [], color=MISSES, linewidth=3, label="a run's interval that misses the truth"),
        Line2D([], [], color="black", linewidth=1.2,
               label="the truth: the measure's mean over the truth runs' days"),
        Line2D([], [], color="black", linestyle="--", linewidth=1,
               label=f"nominal coverage, {NOMINAL:.0f} %"),
        Line2D([], [], color=BAND_LINE, linewidth=1, label="the coverage (share of runs "
                                                           "whose interval holds the truth)"),
        Patch(facecolor=BAND, alpha=0.45, label="its 95 % Wilson interval"),
    ]
    if zero_width:
        handles.append(Line2D([], [], color="#424242", linestyle="none", marker="|",
                              markersize=7, label="an interval of zero width "
                                                  "(lower = upper), in its colour"))
    fig.legend(handles=handles, loc="lower center", ncol=2, frameon=False, fontsize=9,
               bbox_to_anchor=(0.5, 0.003))
    sample = ("every run drawn" if drawn == runs else
              f"{drawn} of the {runs} runs drawn in each zip plot, evenly spread over "
              f"the ranks")
    fig.suptitle(f"A study of {runs} runs of {days} days each: each method's "
                 f"intervals against the truth\n"
                 f"Zip plots: each run's interval as a segment, ranked from the bottom by "
                 f"|estimate \u2212 truth| \u00f7 half-width\n(estimate: the interval's "
                 f"middle); its height is 100 \u00d7 rank \u00f7 {runs}; {sample}",
                 fontsize=10.5)
    fig.subplots_adjust(left=0.06, right=0.97, top=0.955, bottom=0.045)
    return fig

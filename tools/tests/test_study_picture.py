# SPDX-License-Identifier: MIT
"""The study's picture, held to the fixture's figures (study_fixture.py; see
test_study_ranks.py for its queued_minutes_per_customer,t runs worked out
by hand): each zip plot's segments where their ranks put them, in the
colour the legend gives coverers or misses; the truth, the nominal 95 %, the
coverage and its Monte-Carlo band; the comparison panel's coverage with its
error bars and mean widths; the runs drawn of a larger study. And the
command: the picture written where asked, the same bytes for the same
tables, exit 1 when it cannot be drawn or written."""

import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

try:
    from matplotlib.colors import to_hex, to_rgb
except ImportError:   # the tests that use it skip themselves
    pass

from barbershop_tools.study import read_study

from . import study_fixture, support

FIXTURE = study_fixture.folder()
SVG = "{http://www.w3.org/2000/svg}svg"


def axes(fig, gid):
    (found,) = [ax for ax in fig.axes if ax.get_gid() == gid]
    return found


def segments(ax, label):
    """(lower, upper, height) of each segment of ax's collection `label`."""
    (collection,) = [c for c in ax.collections if c.get_label() == label]
    return [(round(a[0], 6), round(b[0], 6), round(a[1], 6))
            for a, b in collection.get_segments()]


def colour(ax, label):
    (collection,) = [c for c in ax.collections if c.get_label() == label]
    return to_hex(collection.get_color()[0])


def line(ax, label):
    """x and y data of ax's line(s) `label`, rounded."""
    return [([round(float(x), 6) for x in l.get_xdata()],
             [round(float(y), 6) for y in l.get_ydata()])
            for l in ax.lines if l.get_label() == label]


def band(ax):
    (patch,) = [p for p in ax.patches if p.get_label() == "coverage band"]
    # Data units whether matplotlib drew the span as a polygon (3.8 and
    # before) or a rectangle.
    ys = patch.get_patch_transform().transform(patch.get_path().vertices)[:, 1]
    return round(float(ys.min()), 6), round(float(ys.max()), 6)


def grey(hex_colour):
    """The lightness of a colour turned grey (Rec. 709 weights)."""
    r, g, b = to_rgb(hex_colour)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


@support.needs_matplotlib
class ZipPlots(support.TestCase):
    @classmethod
    def setUpClass(cls):
        from barbershop_tools.study_pictures import draw_study
        cls.study = read_study(FIXTURE)
        cls.fig = draw_study(cls.study)

    def test_segments_by_rank_in_the_colours_of_the_legend(self):
        # queued_minutes_per_customer,t: the runs from rank 1 to 20 are
        # 4 5 14 19 10 17 1 2 12 15 7 16 8 20 | 3 9 13 18 11 6, the first 14
        # holding the truth 0.5; rank r at height 5 r. Runs 5 (rank 2) and 6
        # (rank 20) have zero width and are ticks.
        ax = axes(self.fig, "zip-queued_minutes_per_customer-t")
        self.assertEqual(segments(ax, "covers"), [
            (0.25, 0.75, 5), (0.375, 0.625, 15), (0, 1, 20), (0.0625, 1.0625, 25),
            (0.1875, 0.6875, 30), (0.375, 0.875, 35), (0.3125, 0.5625, 40), (0.125, 0.625, 45),
            (-0.25, 0.75, 50), (-0.375, 0.625, 55), (0.4375, 0.9375, 60), (0.5, 1, 65),
            (0, 0.5, 70)])
        self.assertEqual(segments(ax, "misses"), [
            (0.75, 1.25, 75), (-0.25, 0.25, 80), (0.75, 1, 85), (0, 0.25, 90), (1.25, 1.75, 95)])
        self.assertEqual(line(ax, "covers, zero width"), [([0.5], [10])])
        self.assertEqual(line(ax, "misses, zero width"), [([0.25], [100])])
        legend = {text.get_text(): to_hex(handle.get_color())
                  for text, handle in zip(self.fig.legends[0].get_texts(),
                                          self.fig.legends[0].legend_handles
                                          if hasattr(self.fig.legends[0], "legend_handles")
                                          else self.fig.legends[0].legendHandles)
                  if hasattr(handle, "get_color")}
        covers = legend["a run's interval that holds the truth (lower \u2264 truth \u2264 upper)"]
        misses = legend["a run's interval that misses the truth"]
        self.assertEqual((colour(ax, "covers"), colour(ax, "misses")), (covers, misses))
        for label, expected in (("covers, zero width", covers), ("misses, zero width", misses)):
            (tick,) = [l for l in ax.lines if l.get_label() == label]
            self.assertEqual(to_hex(tick.get_color()), expected)
        # Told apart in grey too: the coverers light, the misses dark.
        self.assertGreater(grey(covers) - grey(misses), 0.3)

    def test_truth_nominal_coverage_and_band(self):
        # Coverage and its Wilson interval from performance.csv's 20-day rows
        # (lines 12-21): 0.7 from 0.481027 to 0.854523 for
        # queued_minutes_per_customer,t; 0.2 from 0.0806577 to 0.416017 for
        # the queue-length report; 1 from 0.838875 to 1 for customers,t,
        # never a band of no height.
        cases = (
            ("zip-queued_minutes_per_customer-t", 0.5, 70, (48.1027, 85.4523)),
            ("zip-most_waiting_at_once-program", 0.45, 20, (8.06577, 41.6017)),
            ("zip-customers-t", 10.95, 100, (83.8875, 100)),
        )
        for gid, truth, coverage, limits in cases:
            with self.subTest(gid):
                ax = axes(self.fig, gid)
                self.assertEqual(line(ax, "truth"), [([truth, truth], [0, 1])])
                self.assertEqual(line(ax, "nominal"), [([0, 1], [95, 95])])
                self.assertEqual(line(ax, "coverage"), [([0, 1], [coverage, coverage])])
                self.assertEqual(band(ax), limits)
                self.assertEqual(line(ax, "coverage band edge"),
                                 [([0, 1], [limits[0]] * 2), ([0, 1], [limits[1]] * 2)])

    def test_a_program_report_centred_at_0(self):
        # The queue-length report's intervals are centred on 0: runs
        # r = 4, 9, 14, 19 reach 0.55736 and hold the truth 0.45; r = 3, 8, ...
        # reach 0.313515, r = 2, 7, ... 0.13934, r = 1, 6, ... 0.034835, and
        # r = 5, 10, 15, 20 are intervals of zero width at 0, which miss it.
        ax = axes(self.fig, "zip-most_waiting_at_once-program")
        self.assertEqual(segments(ax, "covers"),
                         [(-0.55736, 0.55736, y) for y in (5, 10, 15, 20)])
        self.assertEqual(segments(ax, "misses"),
                         [(-h, h, y) for h, ys in ((0.313515, (25, 30, 35, 40)),
                                                   (0.13934, (45, 50, 55, 60)),
                                                   (0.034835, (65, 70, 75, 80))) for y in ys])
        self.assertEqual(line(ax, "misses, zero width"), [([0] * 4, [85, 90, 95, 100])])
        self.assertEqual(line(ax, "covers, zero width"), [([], [])])
        self.assertEqual(ax.get_title(loc="left"),
                         "Most customers waiting at once: the program's maximum-queue-length "
                         "report\ncentred on the most customers who waited on one day \u00f7 10,"
                         "\nrounded down: 0 unless 10 or more waited")
        self.assertEqual(ax.get_xlabel(), "customers waiting at once\ntruth 0.45; "
                                          "coverage 20.0 % (8.1 % to 41.6 %); mean width 0.418")

    def test_titles_say_what_each_interval_is_centred_on(self):
        titles = {ax.get_gid(): ax.get_title(loc="left") for ax in self.fig.axes
                  if (ax.get_gid() or "").startswith("zip-")}
        self.assertEqual(titles["zip-queued_minutes_per_customer-t"],
                         "Minutes queued per customer: the run's 20-day t interval\n"
                         "the 20 days' mean \u2213 t(0.975, 19) sd / \u221a20, sd over the "
                         "run's days")
        self.assertEqual(titles["zip-queued_minutes_per_customer-program"],
                         "Minutes queued per customer: the program's mean-delay report\n"
                         "centred on the last day's printed waiting column per customer\n"
                         "(1 minute for each customer who did not wait)")
        self.assertIn("centred on the last day's share of customers who waited",
                      titles["zip-mean_number_waiting-program"])
        self.assertIn("centred on the last day's idle minutes per customer \u00f7 100",
                      titles["zip-idle_share-program"])
        # No report about two of the measures: a note instead of a plot.
        for measure in ("customers", "share_waited"):
            ax = axes(self.fig, f"zip-{measure}-program")
            self.assertEqual(titles[f"zip-{measure}-program"], "")
            self.assertIn("the program prints no interval report", ax.texts[0].get_text())
            self.assertFalse(ax.axison)

    def test_the_comparison_panel(self):
        cover = axes(self.fig, "comparison-coverage")
        self.assertEqual([t.get_text() for t in cover.get_yticklabels()], [
            "customers: t", "share who waited: t", "minutes queued: t",
            "minutes queued: program's mean-delay report", "number waiting: t",
            "number waiting: program's number-in-queue report", "idle share: t",
            "idle share: program's idle-share report", "most waiting at once: t",
            "most waiting at once: program's maximum-queue-length report"])
        # Row by row: (marker, coverage %, error bar from, to), from
        # performance.csv's coverage and its Wilson interval (lines 12-21).
        drawn = []
        for bars in cover.containers:
            marker = bars.lines[0]
            (a, b), = bars.lines[2][0].get_segments()
            drawn.append((marker.get_marker(), round(float(marker.get_ydata()[0])),
                          round(float(marker.get_xdata()[0]), 6), round(float(a[0]), 6),
                          round(float(b[0]), 6)))
        self.assertEqual(drawn, [
            ("o", 0, 100, 83.8875, 100), ("o", 1, 85, 63.9581, 94.7631),
            ("o", 2, 70, 48.1027, 85.4523), ("s", 3, 85, 63.9581, 94.7631),
            ("o", 4, 80, 58.3983, 91.9342), ("s", 5, 5, 0.888145, 23.6131),
            ("o", 6, 75, 53.1299, 88.8138), ("s", 7, 100, 83.8875, 100),
            ("o", 8, 100, 83.8875, 100), ("s", 9, 20, 8.06577, 41.6017)])
        # The nominal 95 %, dashed.
        self.assertEqual([list(l.get_xdata()) for l in cover.lines if l.get_linestyle() == "--"],
                         [[95, 95]])
        # Mean width over the t interval's for the same measure: 4.525 / 0.5,
        # 0.044 / 0.003, 0.8 / 0.024 and 0.41802 / 0.4 for the program's reports.
        width = axes(self.fig, "comparison-width")
        points = [(round(float(l.get_ydata()[0])), round(float(l.get_xdata()[0]), 5))
                  for l in width.lines if l.get_marker() in ("o", "s")]
        self.assertEqual(points, [(0, 1), (1, 1), (2, 1), (3, 9.05), (4, 1), (5, 14.66667),
                                  (6, 1), (7, 33.33333), (8, 1), (9, 1.04505)])
        self.assertEqual(width.get_xscale(), "log")
        self.assertEqual([t.get_text() for t in width.texts],
                         ["0.65", "0.0505", "0.5", "4.525", "0.003", "0.044", "0.024", "0.8",
                          "0.4", "0.418"])

    def test_segments_drawn_as_lines_in_a_small_study(self):
        for ax in self.fig.axes:
            for collection in ax.collections:
                self.assertFalse(collection.get_rasterized())
        self.assertIn("A study of 20 runs of 20 days each", self.fig._suptitle.get_text())
        self.assertIn("every run drawn", self.fig._suptitle.get_text())

    def test_the_t_intervals_coverage_on_an_axis_of_their_own(self):
        # The six t rows of the 20-day study, each coverage with its Wilson
        # interval; the axis spans their intervals and 95 %.
        ax = axes(self.fig, "t-coverage")
        drawn = []
        for bars in ax.containers:
            marker = bars.lines[0]
            (a, b), = bars.lines[2][0].get_segments()
            drawn.append((round(float(marker.get_ydata()[0])),
                          round(float(marker.get_xdata()[0]), 6), round(float(a[0]), 6),
                          round(float(b[0]), 6)))
        self.assertEqual(drawn, [(0, 100, 83.8875, 100), (1, 85, 63.9581, 94.7631),
                                 (2, 70, 48.1027, 85.4523), (3, 80, 58.3983, 91.9342),
                                 (4, 75, 53.1299, 88.8138), (5, 100, 83.8875, 100)])
        self.assertEqual([t.get_text() for t in ax.get_yticklabels()], [
            "customers", "share who waited", "minutes queued", "number waiting", "idle share",
            "most waiting at once"])
        self.assertEqual([list(l.get_xdata()) for l in ax.lines if l.get_linestyle() == "--"],
                         [[95, 95]])
        low, high = ax.get_xlim()
        self.assertLess(low, 48.1027)
        self.assertGreaterEqual(high, 100)
        self.assertEqual(ax.texts[2].get_text(), "70.00 % (48.10 % to 85.45 %)")
        self.assertEqual(ax.texts[2].get_position(), (70, 2 - 0.28))

    def test_94_and_95_told_apart_in_a_large_study(self):
        # Coverages near 95 % with narrow Wilson intervals (as 200,000 runs
        # give): the axis spans a few per cent, ticked every half per cent,
        # so that 94 % and 95 % are two ticks apart, more than a tenth of
        # the panel's width.
        from dataclasses import replace

        from barbershop_tools.study_pictures import draw_study
        study = read_study(FIXTURE)
        rows = list(study.performance)
        for i in range(10, 20):
            rows[i] = replace(rows[i], coverage=0.9397, coverage_lower=0.9387,
                              coverage_upper=0.9407)
        fig = draw_study(replace(study, performance=tuple(rows)))
        ax = axes(fig, "t-coverage")
        low, high = ax.get_xlim()
        self.assertGreater((95 - 94) / (high - low), 0.1)
        ticks = [round(t, 6) for t in ax.get_xticks() if low <= t <= high]
        self.assertIn(94.0, ticks)
        self.assertIn(95.0, ticks)
        self.assertEqual(ticks[1] - ticks[0], 0.5)
        self.assertEqual(ax.texts[0].get_text(), "93.97 % (93.87 % to 94.07 %)")
        self.assertEqual((low, high), (93.0, 95.5))


@support.needs_matplotlib
class LargerStudies(support.TestCase):
    def test_at_most_so_many_segments_spread_over_the_ranks(self):
        # With at most 6 drawn: ranks 4, 7, 10, 14 (runs 19, 1, 15, 20, all
        # holding the truth), 17 (run 13) and 20 (run 6, a zero-width miss).
        from barbershop_tools import study_pictures
        fig = study_pictures.draw_study(read_study(FIXTURE), at_most=6)
        ax = axes(fig, "zip-queued_minutes_per_customer-t")
        self.assertEqual(segments(ax, "covers"), [(0, 1, 20), (0.375, 0.875, 35),
                                                  (-0.25, 0.75, 50), (0, 0.5, 70)])
        self.assertEqual(segments(ax, "misses"), [(0.75, 1, 85)])
        self.assertEqual(line(ax, "misses, zero width"), [([0.25], [100])])
        self.assertIn("6 of the 20 runs drawn in each zip plot, evenly spread over the ranks",
                      fig._suptitle.get_text())
        # The band and lines stay those of all the runs.
        self.assertEqual(band(ax), (48.1027, 85.4523))

    def test_many_segments_are_rasterized(self):
        from barbershop_tools import study_pictures
        saved = study_pictures.RASTER_FROM
        study_pictures.RASTER_FROM = 20
        try:
            fig = study_pictures.draw_study(read_study(FIXTURE))
        finally:
            study_pictures.RASTER_FROM = saved
        ax = axes(fig, "zip-queued_minutes_per_customer-t")
        self.assertEqual([c.get_rasterized() for c in ax.collections], [True, True])
        self.assertFalse(axes(fig, "comparison-coverage").get_rasterized())


@support.needs_matplotlib
class Command(support.TestCase):
    def draw(self, study, *args, names=("study", "study-by-days")):
        """The pictures the command draws of study, by name; exactly names."""
        folder = tempfile.mkdtemp(dir=self.work)
        out = os.path.join(folder, "new", "folder")
        result = support.run_tool(["--study", study, "--output-dir", out, *args])
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"", b""))
        fmt = args[args.index("--format") + 1] if "--format" in args else "svg"
        self.assertEqual(sorted(os.listdir(out)), sorted(f"{name}.{fmt}" for name in names))
        drawn = {}
        for name in names:
            with open(os.path.join(out, f"{name}.{fmt}"), "rb") as f:
                drawn[name] = f.read()
        return drawn

    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.work = work.name

    def test_svg_the_same_bytes_for_the_same_tables(self):
        first = self.draw(FIXTURE)
        for data in first.values():
            self.assertEqual(ElementTree.fromstring(data).tag, SVG)
            self.assertNotIn(b"<dc:date>", data)
        crlf = os.path.join(self.work, "crlf")
        os.mkdir(crlf)
        for name in ("performance.csv", "runs.csv"):
            with open(os.path.join(FIXTURE, name), "rb") as f, \
                    open(os.path.join(crlf, name), "wb") as g:
                g.write(f.read().replace(b"\n", b"\r\n"))
        self.assertEqual(self.draw(crlf), first)
        self.assertEqual(self.draw(FIXTURE), first)

    def test_one_number_of_days_one_picture(self):
        # A study of 20 days alone has nothing to draw against the days.
        study = os.path.join(self.work, "twenty")
        os.mkdir(study)
        lines = study_fixture.PERFORMANCE.split(b"\n")
        runs = study_fixture.RUNS_HEADER + study_fixture.RUNS_20
        study_fixture.write(study, b"\n".join(lines[:1] + lines[11:21]) + b"\n", runs)
        self.draw(study, names=("study",))
        # --days picks the zip plots' study; the title says which.
        five = self.draw(FIXTURE, "--days", "5")["study"]
        self.assertIn(b"A study of 20 runs of 5 days each", five)

    def test_png(self):
        drawn = self.draw(FIXTURE, "--format", "png")
        for name, size in (("study", (1200, 3200)), ("study-by-days", (1300, 2020))):
            data = drawn[name]
            self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
            self.assertEqual(struct.unpack(">II", data[16:24]), size)

    def test_a_folder_in_the_place_of_the_picture(self):
        os.mkdir(os.path.join(self.work, "study.svg"))
        result = support.run_tool(["--study", FIXTURE, "--output-dir", self.work])
        self.assertEqual((result.returncode, result.stdout), (1, b""))
        self.assertEqual(result.stderr.decode(), f"barbershop-plot: cannot write the pictures to "
                                                 f"{self.work}/study.svg: Is a directory\n")

    def test_without_matplotlib(self):
        # Reading needs no matplotlib: a bad study is still exit 2; a good one
        # cannot be drawn, exit 1; nothing is written either way.
        hide = ("import runpy, sys; sys.modules['matplotlib'] = None; "
                f"sys.argv = [{support.PLOT!r}] + sys.argv[1:]; "
                f"runpy.run_path({support.PLOT!r}, run_name='__main__')")
        out = os.path.join(self.work, "out")
        for study, status, message in (
                (FIXTURE, 1, b"barbershop-plot: cannot draw: " + sys.executable.encode()
                 + b" has no matplotlib (on Debian: apt install python3-matplotlib)\n"),
                (self.work, 2, f"barbershop-plot: cannot read {self.work}/performance.csv: "
                               f"No such file or directory\n".encode())):
            with self.subTest(status=status):
                result = subprocess.run([sys.executable, "-c", hide, "--study", study,
                                         "--output-dir", out], capture_output=True, timeout=60)
                self.assertEqual((result.returncode, result.stderr), (status, message))
                self.assertFalse(os.path.exists(out))

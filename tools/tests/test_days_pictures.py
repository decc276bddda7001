# SPDX-License-Identifier: MIT
"""The pictures of a study of several numbers of days (study-by-days), of
the days each measure needs (days-needed) and of the rule judged (rule),
held to their fixtures' figures (study_fixture.py, days_fixture.py): the
marks where the tables put them, every coverage with its Wilson interval,
and the labels; and the command that writes them."""

import os
import tempfile

from barbershop_tools.days_tables import read_days_needed, read_rule
from barbershop_tools.study import read_study

from . import days_fixture, study_fixture, support


def axes(fig, gid):
    (found,) = [ax for ax in fig.axes if ax.get_gid() == gid]
    return found


def xy(line):
    return ([round(float(x), 6) for x in line.get_xdata()],
            [round(float(y), 6) for y in line.get_ydata()])


def band_edges(ax):
    """The lower and upper edges of ax's filled band, by x."""
    (fill,) = ax.collections
    points = sorted({(round(float(x), 6), round(float(y), 6))
                     for x, y in fill.get_paths()[0].vertices})
    xs = sorted({x for x, _ in points})
    return [(x, min(y for a, y in points if a == x), max(y for a, y in points if a == x))
            for x in xs]


@support.needs_matplotlib
class ByDays(support.TestCase):
    @classmethod
    def setUpClass(cls):
        from barbershop_tools.study_days_picture import draw_by_days
        cls.fig = draw_by_days(read_study(study_fixture.folder()))

    def test_coverage_with_its_wilson_band_against_days(self):
        # queued_minutes_per_customer's t rows (lines 4, 14, 24): coverage
        # 0.55, 0.7, 0.85 with Wilson intervals 0.342085-0.741802,
        # 0.481027-0.854523 and 0.639581-0.947631; its program rows 0.85 at
        # every D (0.639581-0.947631).
        t = axes(self.fig, "coverage-queued_minutes_per_customer-t")
        self.assertEqual(xy(t.lines[0]), ([5, 20, 80], [55, 70, 85]))
        self.assertEqual(band_edges(t), [(5, 34.2085, 74.1802), (20, 48.1027, 85.4523),
                                         (80, 63.9581, 94.7631)])
        self.assertEqual(xy(t.lines[1])[1], [95, 95])
        self.assertEqual(t.lines[1].get_linestyle(), "--")
        program = axes(self.fig, "coverage-queued_minutes_per_customer-program")
        self.assertEqual(xy(program.lines[0]), ([5, 20, 80], [85, 85, 85]))
        self.assertEqual(program.get_ylim(), (-2, 102))
        for ax in (t, program):
            self.assertEqual(ax.get_xscale(), "log")
            self.assertEqual([round(x) for x in ax.get_xticks()], [5, 20, 80])
        # No report about customers: a note instead of a panel.
        note = axes(self.fig, "coverage-customers-program")
        self.assertFalse(note.axison)
        self.assertIn("the program prints no interval report", note.texts[0].get_text())

    def test_mean_width_against_days(self):
        width = axes(self.fig, "width-idle_share")
        self.assertEqual([(line.get_label(), xy(line)) for line in width.lines], [
            ("t mean width", ([5, 20, 80], [0.048, 0.024, 0.012])),
            ("program mean width", ([5, 20, 80], [0.8, 0.8, 0.8]))])
        self.assertEqual((width.get_xscale(), width.get_yscale()), ("log", "log"))

    def test_labels(self):
        self.assertEqual(self.fig._suptitle.get_text(),
                         "Studies of 20 runs each, of 5, 20, 80 days a run: coverage and mean "
                         "width against the days")
        texts = [t.get_text() for t in self.fig.legends[0].get_texts()]
        self.assertEqual(texts[:3], [
            "coverage of the run's t interval: the share of runs whose interval holds the truth",
            "its 95 % Wilson interval", "nominal coverage, 95 %"])


@support.needs_matplotlib
class DaysNeeded(support.TestCase):
    @classmethod
    def setUpClass(cls):
        from barbershop_tools.days_pictures import draw_days_needed
        cls.needed = read_days_needed(days_fixture.needed_folder())
        cls.fig = draw_days_needed(cls.needed, 0.05)

    def test_trace_band_and_chosen_day(self):
        # customers: mean 11 from day 3 to 9, its interval from 10.3333-11.6667
        # narrowing to 10.7778-11.2222; the band 11 -/+ 0.05 x 11; day 4.
        ax = axes(self.fig, "trace-customers")
        (mean,) = [line for line in ax.lines if line.get_label() == "mean"]
        self.assertEqual(xy(mean), ([3, 4, 5, 6, 7, 8, 9], [11] * 7))
        edges = band_edges(ax)
        self.assertEqual((edges[0], edges[-1]), ((3, 10.3333, 11.6667), (9, 10.7778, 11.2222)))
        (band,) = [p for p in ax.patches if p.get_label() == "precision band"]
        ys = band.get_patch_transform().transform(band.get_path().vertices)[:, 1]
        self.assertEqual((round(float(ys.min()), 6), round(float(ys.max()), 6)), (10.45, 11.55))
        (chosen,) = [line for line in ax.lines if line.get_label() == "chosen day"]
        self.assertEqual(xy(chosen)[0], [4, 4])
        self.assertEqual(ax.get_xscale(), "log")
        self.assertEqual(ax.get_title(loc="left"),
                         "Customers per day\nthe rule's answer: day 4, mean 11 (10.5 to 11.5),\n"
                         "relative half-width 0.0455")

    def test_a_measure_without_an_answer(self):
        ax = axes(self.fig, "trace-share_waited")
        self.assertEqual([line.get_label() for line in ax.lines], ["mean"])
        self.assertEqual(len(ax.patches), 0)
        self.assertEqual(xy(ax.lines[0])[1][:2], [0, 0.05])
        self.assertIn("no answer within the 10 days the table holds", ax.get_title(loc="left"))

    def test_the_precision_given(self):
        from barbershop_tools.days_pictures import draw_days_needed
        fig = draw_days_needed(self.needed, 0.1)
        (band,) = [p for p in axes(fig, "trace-idle_share").patches
                   if p.get_label() == "precision band"]
        ys = band.get_patch_transform().transform(band.get_path().vertices)[:, 1]
        self.assertEqual((round(float(ys.min()), 6), round(float(ys.max()), 6)), (0.495, 0.605))
        texts = [t.get_text() for t in fig.legends[0].get_texts()]
        self.assertIn("the rule's answer's mean \u00b1 0.1 \u00d7 |mean| (the precision asked "
                      "for, given to the plotter)", texts)


@support.needs_matplotlib
class RulePicture(support.TestCase):
    @classmethod
    def setUpClass(cls):
        from barbershop_tools.days_pictures import draw_rule
        cls.fig = draw_rule(read_rule(days_fixture.rule_folder()))

    def test_histograms(self):
        ax = axes(self.fig, "days-customers")
        bars = [(round(p.get_x() + p.get_width() / 2, 6), round(p.get_height()))
                for p in ax.patches]
        self.assertEqual(bars, [(4, 4), (5, 3), (6, 1), (7, 1), (8, 0), (9, 1)])
        self.assertIn("10 of 10 applications answered;\ndays: median 5, 90th centile 7, "
                      "largest 9", ax.get_title(loc="left"))
        queued = axes(self.fig, "days-queued_minutes_per_customer")
        self.assertEqual(sum(round(p.get_height()) for p in queued.patches), 8)
        # Bars of 57 days, the first over days 900 to 956.
        first = queued.patches[0]
        self.assertEqual((first.get_x(), first.get_width(), first.get_height()), (899.5, 57, 1))
        self.assertEqual(queued.get_xlabel(), "days the rule used (bins of 57 days)")
        self.assertIn("8 of 10 applications answered", queued.get_title(loc="left"))
        none = axes(self.fig, "days-share_waited")
        self.assertFalse(none.axison)
        self.assertIn("none of the 10 applications found an answer", none.texts[0].get_text())

    def test_coverage_with_wilson_intervals(self):
        ax = axes(self.fig, "rule-coverage")
        drawn = []
        for bars in ax.containers:
            marker = bars.lines[0]
            (a, b), = bars.lines[2][0].get_segments()
            drawn.append((round(float(marker.get_ydata()[0])),
                          round(float(marker.get_xdata()[0]), 6), round(float(a[0]), 6),
                          round(float(b[0]), 6)))
        # share_waited (row 1) found no answer: no coverage drawn.
        self.assertEqual(drawn, [(0, 90, 59.585, 98.2124), (2, 75, 40.9275, 92.8521),
                                 (3, 80, 49.0162, 94.3318), (4, 60, 31.2674, 83.182),
                                 (5, 100, 72.2467, 100)])
        self.assertEqual([list(line.get_xdata()) for line in ax.lines
                          if line.get_linestyle() == "--"], [[95, 95]])
        texts = [t.get_text() for t in ax.texts]
        self.assertIn("75.0 % (40.9 to 92.9 %); answers within the precision of the truth: "
                      "87.5 %", texts)
        self.assertIn("no answer found: no coverage", texts)


@support.needs_matplotlib
class Command(support.TestCase):
    def test_each_folder_its_picture(self):
        cases = (
            (["--days-needed", days_fixture.needed_folder()], "days-needed.svg"),
            (["--days-needed", days_fixture.needed_folder(), "--precision", "0.1"],
             "days-needed.svg"),
            (["--rule", days_fixture.rule_folder(), "--format", "png"], "rule.png"),
        )
        with tempfile.TemporaryDirectory() as work:
            for i, (args, name) in enumerate(cases):
                with self.subTest(args):
                    out = os.path.join(work, str(i))
                    result = support.run_tool(args + ["--output-dir", out])
                    self.assertEqual((result.returncode, result.stdout, result.stderr),
                                     (0, b"", b""))
                    self.assertEqual(os.listdir(out), [name])

# SPDX-License-Identifier: MIT
"""The three pictures: written where asked, valid, the same bytes for the
same report (CR LF or not), different for a different run."""

import os
import struct
import tempfile
import xml.etree.ElementTree as ElementTree

try:
    from matplotlib.colors import to_hex
except ImportError:   # the tests that use it skip themselves
    pass

from barbershop_tools.measures import usage_profile
from barbershop_tools.report import parse_report

from . import support


GOLDEN = support.golden_bytes()
NAMES = ("timeline", "usage", "days")
SVG = "{http://www.w3.org/2000/svg}svg"


@support.needs_matplotlib
class Pictures(support.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.golden = support.golden_bytes()
        # The standard run through standard input, into a folder to be created.
        cls.first = os.path.join(cls.work.name, "new", "folder")
        cls.result = support.run_tool(["--output-dir", cls.first], stdin=cls.golden)

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def pictures(self, folder, fmt="svg"):
        out = {}
        for name in NAMES:
            with open(os.path.join(folder, f"{name}.{fmt}"), "rb") as f:
                out[name] = f.read()
        return out

    def draw(self, data, *args, as_file=False):
        folder = tempfile.mkdtemp(dir=self.work.name)
        if as_file:
            path = os.path.join(folder, "report.txt")
            with open(path, "wb") as f:
                f.write(data)
            result = support.run_tool(["--output-dir", folder, *args, path])
            os.unlink(path)
        else:
            result = support.run_tool(["--output-dir", folder, *args, "-"], stdin=data)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        return folder

    def test_standard_run_gives_three_valid_svgs(self):
        self.assertEqual((self.result.returncode, self.result.stdout, self.result.stderr),
                         (0, b"", b""))
        self.assertEqual(sorted(os.listdir(self.first)), ["days.svg", "timeline.svg", "usage.svg"])
        for name, data in self.pictures(self.first).items():
            with self.subTest(name):
                root = ElementTree.fromstring(data)
                self.assertEqual(root.tag, SVG)
                self.assertNotIn(b"<dc:date>", data)

    def test_same_report_same_bytes_with_or_without_cr_lf(self):
        again = self.draw(self.golden)
        crlf = self.draw(self.golden.replace(b"\n", b"\r\n"), as_file=True)
        first = self.pictures(self.first)
        self.assertEqual(self.pictures(again), first)
        self.assertEqual(self.pictures(crlf), first)

    def test_png_from_a_file(self):
        folder = self.draw(self.golden, "--format", "png", as_file=True)
        self.assertEqual(sorted(os.listdir(folder)), ["days.png", "timeline.png", "usage.png"])
        for name, data in self.pictures(folder, "png").items():
            with self.subTest(name):
                self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
                width, _ = struct.unpack(">II", data[16:24])
                self.assertEqual(width, 1000)   # 10 inches at 100 dots per inch

    def test_another_run_gives_other_valid_pictures(self):
        folder = self.draw(support.report_for_state(42), "--format=svg")
        first = self.pictures(self.first)
        for name, data in self.pictures(folder).items():
            with self.subTest(name):
                self.assertEqual(ElementTree.fromstring(data).tag, SVG)
                self.assertNotEqual(data, first[name])


@support.needs_matplotlib
class DaysPicture(support.TestCase):
    def test_each_row_is_a_measure_of_the_summary(self):
        # From top to bottom, the rows are the summary's six measures: the
        # days' values as bars, the 20-day mean as a line, and in red the
        # program's interval report about the same figure, against the
        # golden report's lines 346-347, 349-350, 352-353 and 342-343: none
        # for the customers and the share who waited; the mean delay beside
        # the minutes queued per customer; the number in queue beside the
        # time-average number waiting; the idle share; the maximum queue
        # length beside the most customers waiting at once.
        from barbershop_tools.pictures import RED, draw_days
        fig = draw_days(parse_report(GOLDEN))
        lefts, rights = fig.axes[0::2], fig.axes[1::2]
        drawn = [[tuple(round(y, 6) for y in bar.lines[2][0].get_segments()[0][:, 1])
                  for bar in right.containers if bar.lines[0].get_color() == RED]
                 for right in rights]
        self.assertEqual(drawn, [[], [], [(-1.82163, 3.82163)], [(0.0, 0.0)],
                                 [(-0.057273, 0.729273)], [(-0.13934, 0.13934)]])
        # Bars of days 1, 2, 7 and 20 (worked out by hand from the report:
        # day 2's one waiter queued 3 minutes, 382 - 379, of its 12
        # customers' day that ended at 554; day 7's two never at once).
        bars = [[round(p.get_height(), 6) for i, p in enumerate(left.patches) if i in (0, 1, 6, 19)]
                for left in lefts]
        self.assertEqual(bars, [[10, 12, 11, 10], [0, round(1 / 12, 6), round(2 / 11, 6), 0],
                                [0, 0.25, round(5 / 11, 6), 0],
                                [0, round(3 / 554, 6), round(5 / 529, 6), 0],
                                [round(330 / 542, 6), round(295 / 554, 6), round(280 / 529, 6),
                                 round(336 / 553, 6)], [0, 1, 1, 0]])
        means = [round(left.lines[0].get_ydata()[0], 6) for left in lefts]
        self.assertEqual(means, [10.95, 0.04553, 0.131136, 0.002783, 0.551407, 0.45])


@support.needs_matplotlib
class TimelinePicture(support.TestCase):
    def test_a_red_mark_for_each_wait(self):
        # The golden report's ten customers who waited (lines 25, 69, 106,
        # 110, 127, 140, 216, 259, 282, 299), as (day, arrival, start of
        # service): a red line below the day's lane from arrival to start,
        # and a triangle at the arrival; none for a customer who did not wait.
        from barbershop_tools.pictures import RED, draw_timeline
        fig = draw_timeline(parse_report(GOLDEN))
        red = [line for line in fig.axes[0].lines if line.get_color() == RED]
        waits = sorted((int(line.get_ydata()[0]), *map(int, line.get_xdata()))
                       for line in red if line.get_marker() in ("None", None, ""))
        triangles = sorted((int(line.get_ydata()[0]), int(line.get_xdata()[0]))
                           for line in red if line.get_marker() == "^")
        self.assertEqual(waits, [(2, 379, 382), (5, 108, 112), (7, 216, 218), (7, 400, 403),
                                 (8, 385, 388), (9, 198, 201), (13, 494, 497), (16, 108, 110),
                                 (17, 378, 383), (18, 421, 422)])
        self.assertEqual(triangles, [(day, arrival) for day, arrival, _ in waits])


def legend_colours(fig):
    """The legend's labels and the face colour of each label's patch."""
    legend = fig.legends[0]
    handles = getattr(legend, "legend_handles", None) or legend.legendHandles
    return {text.get_text(): to_hex(handle.get_facecolor())
            for text, handle in zip(legend.get_texts(), handles) if hasattr(handle, "get_facecolor")}


def bars(collection):
    """(day, start, length) of each bar of a broken_barh collection."""
    out = []
    for path in collection.get_paths():
        xs, ys = path.vertices[:, 0], path.vertices[:, 1]
        out.append((round((ys.min() + ys.max()) / 2), int(xs.min()), int(xs.max() - xs.min())))
    return out


@support.needs_matplotlib
class TimelineClasses(support.TestCase):
    def test_each_class_in_its_legend_colour(self):
        # Every service bar is drawn in the colour the legend gives its
        # class: odd customers short, even ones long. Day 1 from the
        # report's lines 1-10 as (start, service); over the run, 115 short
        # services and 104 long ones (219 customers, 11 days with an odd
        # number of them).
        from barbershop_tools.pictures import draw_timeline
        fig = draw_timeline(parse_report(GOLDEN))
        colours = legend_colours(fig)
        short = colours["service, short class (odd customers)"]
        long = colours["service, long class (even customers)"]
        self.assertNotEqual(short, long)
        drawn = {short: [], long: []}
        for collection in fig.axes[0].collections:
            colour = to_hex(collection.get_facecolor()[0])
            self.assertIn(colour, drawn)
            drawn[colour] += bars(collection)
        self.assertEqual((len(drawn[short]), len(drawn[long])), (115, 104))
        self.assertEqual([(start, length) for day, start, length in drawn[short] if day == 1],
                         [(31, 14), (127, 22), (242, 12), (331, 17), (444, 21)])
        self.assertEqual([(start, length) for day, start, length in drawn[long] if day == 1],
                         [(87, 24), (205, 30), (305, 26), (400, 23), (519, 23)])
        # Day 2's customer 9, who waited 379 to 382, is served from 382.
        self.assertIn((2, 382, 18), drawn[short])


class UsageProfile(support.TestCase):
    # Minutes queued per day, start - arrival over the day's customers,
    # worked out with awk from the report: 29 in all, over 10 waits.
    QUEUED = [0, 3, 0, 0, 4, 0, 5, 3, 3, 0, 0, 0, 3, 0, 0, 2, 5, 1, 0, 0]

    def test_the_profile_holds_every_queue_minute(self):
        edges, busy, waiting = usage_profile(parse_report(GOLDEN).days)
        self.assertEqual(edges[-1], 570)   # the last service ends at 569
        self.assertEqual([round(sum(w) * 15, 9) for w in waiting], self.QUEUED)
        # Day 13's wait runs from 494 to 497, across a quarter-hour edge:
        # 1 minute in 480-495, 2 in 495-510.
        self.assertEqual([round(w * 15, 9) for w in waiting[12][32:34]], [1, 2])
        # The services: 4742 minutes in all (the report's service column).
        self.assertEqual(round(sum(map(sum, busy)) * 15, 9), 4742)

    @support.needs_matplotlib
    def test_the_drawn_means_hold_them_too(self):
        # The lower panel's mean line, a step per quarter hour, times 15
        # minutes and 20 days, is the run's 29 queue-minutes; the upper
        # panel's (in %) is its 4742 minutes of service.
        from barbershop_tools.pictures import draw_usage
        fig = draw_usage(parse_report(GOLDEN))
        totals = []
        for ax, scale in zip(fig.axes, (100, 1)):
            line = next(l for l in ax.lines if l.get_label().startswith("mean over"))
            totals.append(round(sum(line.get_ydata()[:-1]) / scale * 15 * 20, 9))
        self.assertEqual(totals, [4742, 29])

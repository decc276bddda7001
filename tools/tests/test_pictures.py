# SPDX-License-Identifier: MIT
"""The pictures hold the report's figures: the matplotlib Figures that the
drawing functions return are read back, artist by artist, and held to
figures of the standard run written down from the report by hand (or with
awk), and to their own legends: every colour the legend gives is the
colour of what it names, every wait has its mark, every band is the
interval it is said to be. Each picture is drawn once per class."""

try:
    from matplotlib.colors import to_hex, to_rgba

    from barbershop_tools.pictures import BAND_LABEL
except ImportError:   # the tests that use it skip themselves
    pass

from barbershop_tools.summary import usage_profile
from barbershop_tools.report import parse_report

from . import support

GOLDEN = support.golden_bytes()


def sig(value):
    """value with six significant digits, as the report and the tables
    print figures: what the literals below are compared with."""
    return float("%g" % value)


def legend_handles(fig):
    """The figure's legend as {label: handle}."""
    legend = fig.legends[0]
    handles = getattr(legend, "legend_handles", None) or legend.legendHandles
    return {text.get_text(): handle for text, handle in zip(legend.get_texts(), handles)}


def y_extent(patch):
    """The lowest and highest y of a patch, in data units, whether matplotlib
    drew it as a polygon (3.8 and before draw a span so) or a rectangle."""
    ys = patch.get_patch_transform().transform(patch.get_path().vertices)[:, 1]
    return ys.min(), ys.max()


def interval_band(ax):
    """The 20 days' interval drawn across ax."""
    (patch,) = [p for p in ax.patches if p.get_label() == BAND_LABEL]
    return patch


def band(ax):
    """(bottom, top) of the band drawn across ax."""
    return tuple(sig(y) for y in y_extent(interval_band(ax)))


def errorbars(ax, colour):
    """(lower, upper) of each error bar of that colour on ax."""
    return [tuple(sig(y) for y in bar.lines[2][0].get_segments()[0][:, 1])
            for bar in ax.containers
            if type(bar).__name__ == "ErrorbarContainer" and bar.lines[0].get_color() == colour]


@support.needs_matplotlib
class DaysPicture(support.TestCase):
    @classmethod
    def setUpClass(cls):
        from barbershop_tools import pictures
        cls.pictures = pictures
        cls.fig = pictures.draw_days(parse_report(GOLDEN))
        cls.lefts, cls.rights = cls.fig.axes[0::2], cls.fig.axes[1::2]

    # The six rows' 95 % intervals of the 20-day mean, mean -/+ 2.093 sd /
    # sqrt(20), worked out with awk from the report (as the summary table's
    # lower_95 and upper_95 in test_tables).
    INTERVALS = [(10.6288, 11.2712), (0.0196438, 0.0714168), (0.0529547, 0.209318),
                 (0.0011191, 0.004446), (0.535153, 0.567661), (0.21112, 0.68888)]
    MEANS = [10.95, 0.0455303, 0.131136, 0.00278255, 0.551407, 0.45]

    def test_the_band_is_the_95_percent_interval(self):
        # Across the days on the left, and on the right behind the mean's
        # own error bar, which spans the same interval.
        blue = self.pictures.DARK_BLUE
        self.assertEqual([band(ax) for ax in self.lefts], self.INTERVALS)
        self.assertEqual([band(ax) for ax in self.rights], self.INTERVALS)
        self.assertEqual([errorbars(ax, blue) for ax in self.rights],
                         [[interval] for interval in self.INTERVALS])
        self.assertEqual([sig(ax.lines[0].get_ydata()[0]) for ax in self.lefts], self.MEANS)
        self.assertEqual([sig(ax.lines[0].get_ydata()[0]) for ax in self.rights], self.MEANS)

    def test_a_bar_for_each_day(self):
        # Days 1, 2, 7 and 20, worked out by hand from the report: day 2's
        # one waiter queued 3 minutes, 382 - 379, of its 12 customers' day
        # that ended at 554; day 7's two never at once.
        bars = [[sig(p.get_height()) for i, p in enumerate(left.patches) if i in (0, 1, 6, 19)]
                for left in self.lefts]
        self.assertEqual(bars, [[10, 12, 11, 10], [0, sig(1 / 12), sig(2 / 11), 0],
                                [0, 0.25, sig(5 / 11), 0],
                                [0, sig(3 / 554), sig(5 / 529), 0],
                                [sig(330 / 542), sig(295 / 554), sig(280 / 529), sig(336 / 553)],
                                [0, 1, 1, 0]])
        self.assertEqual([len(left.patches) for left in self.lefts], [21] * 6)   # 20 and the band

    def test_the_day_bars_stay_readable(self):
        # On every row the tallest day bar takes at least half the height
        # of the axis, however wide the program's interval beside it
        # (the mean-delay report's, -1.82163 to 3.82163, beside bars of 0
        # to 0.454545, the widest).
        for name, left in zip(DAY_ROW_NAMES, self.lefts):
            with self.subTest(name):
                bottom, top = left.get_ylim()
                tallest = max(p.get_height() for p in left.patches[:20])
                self.assertGreaterEqual(tallest / (top - bottom), 0.5, (bottom, top))

    def test_each_program_report_beside_the_figure_it_comes_from(self):
        # Red: the program's report, at x = 1 of the right-hand panel. The
        # number-in-queue report (lines 348-349: 0, 0) beside the share who
        # waited, which it is computed from; the mean-delay report (lines
        # 345-346) cut at the panel's edges, with arrows and its printed
        # bounds; the queue-length report (lines 342-343) beside the most
        # waiting at once. No red where the program reports nothing on the
        # figure: customers, the time-average number waiting, the idle
        # share (whose report is no share).
        red = self.pictures.RED
        self.assertEqual([errorbars(ax, red) for ax in self.rights],
                         [[], [(0.0, 0.0)], [], [], [], [(-0.13934, 0.13934)]])
        drawn = [[(line.get_marker(), line.get_linestyle()) for line in ax.lines
                  if line.get_color() == red] for ax in self.rights]
        self.assertEqual(drawn[0], [])
        self.assertEqual(drawn[2], [("None", "--"), ("^", "-"), ("v", "-")])
        self.assertEqual(drawn[3:5], [[], []])
        delay = self.rights[2]
        cut = next(line for line in delay.lines if line.get_color() == red)
        self.assertEqual(list(cut.get_xdata()), [1, 1])
        self.assertEqual(tuple(cut.get_ydata()), delay.get_ylim())
        self.assertEqual([text.get_text() for text in delay.texts],
                         ["3.82163\n(off scale)", "\u22121.82163\n(off scale)"])

    def test_every_label_of_the_right_hand_panels(self):
        labels = [[tick.get_text() for tick in ax.get_xticklabels()] for ax in self.rights]
        mean = "20-day mean,\n95 % interval"
        self.assertEqual(labels, [
            [mean],
            [mean, "program: number\nin queue, named\nfor the time-average\nnumber waiting,\n"
                   "from day 20's share\nwho waited"],
            [mean, "program:\nmean delay, from\nday 20's waiting\ncolumn (1 for\nno wait)"],
            [mean],
            [mean],
            [mean, "program:\nmax queue length,\nfrom the most who\nwaited on any\none day"],
        ])
        notes = [[text.get_text() for text in ax.texts] for i, ax in enumerate(self.rights)
                 if i != 2]
        self.assertEqual(notes, [
            ["the program\nreports no\ninterval here"],
            [],
            ["the program's number-\nin-queue report, named\nfor this figure, is\ncomputed from "
             "the\nshare who waited:\ndrawn in that row"],
            ["the program's idle-\nshare report, \u22120.057273\nto 0.729273, is day 20's\n"
             "idle minutes per\ncustomer / 100, not a\nshare of time: not\ndrawn on this axis"],
            [],
        ])

    def test_the_legend_gives_the_colours_drawn(self):
        handles = legend_handles(self.fig)
        self.assertEqual(list(handles), [
            "each day",
            "mean over the 20 days with its 95 % Student-t interval (t = 2.093)",
            "that interval, drawn across the days",
            "the program's interval report: from day 20's figures,\nbut the queue-length one "
            "from the most who waited\non any day; 10 where the number of days would be"])
        day, mean, interval, program = handles.values()
        for name, left, right in zip(DAY_ROW_NAMES, self.lefts, self.rights):
            with self.subTest(name):
                for bar in left.patches[:20]:
                    self.assertEqual(to_rgba(bar.get_facecolor()), to_rgba(day.get_facecolor()))
                    self.assertEqual(to_rgba(bar.get_edgecolor()), to_rgba(day.get_edgecolor()))
                for ax in (left, right):
                    self.assertEqual(to_rgba(interval_band(ax).get_facecolor()),
                                     to_rgba(interval.get_facecolor()))
                    self.assertEqual(to_hex(ax.lines[0].get_color()), to_hex(mean.get_color()))
                blue = [bar for bar in right.containers
                        if bar.lines[0].get_color() == mean.get_color()]
                self.assertEqual([bar.lines[0].get_marker() for bar in blue],
                                 [mean.get_marker()])
                reds = [line for line in right.lines if line.get_color() == program.get_color()]
                for line in reds:
                    if line.get_marker() == "s":
                        self.assertEqual(to_hex(line.get_markerfacecolor()),
                                         to_hex(program.get_markerfacecolor()))
                    if line.get_marker() in ("None", "s") and line.get_linestyle() != "None":
                        self.assertEqual(line.get_linestyle(), program.get_linestyle())


DAY_ROW_NAMES = ("customers", "share who waited", "minutes queued per customer",
                 "time-average number waiting", "idle share", "most waiting at once")


@support.needs_matplotlib
class TimelinePicture(support.TestCase):
    @classmethod
    def setUpClass(cls):
        from barbershop_tools import pictures
        cls.fig = pictures.draw_timeline(parse_report(GOLDEN))
        cls.handles = legend_handles(cls.fig)
        wait = cls.handles["wait in the queue, from arrival (\u25b2) to start of service"]
        cls.wait_colour = wait.get_color()
        cls.marks = [line for line in cls.fig.axes[0].lines if line.get_color() == cls.wait_colour]

    def test_a_mark_for_each_wait(self):
        # The report's ten customers who waited (lines 25, 69, 106, 110,
        # 127, 140, 216, 259, 282, 299), as (day, arrival, start of
        # service): a line in the legend's wait colour from arrival to
        # start, and a triangle at the arrival; none for a customer who did
        # not wait.
        waits = sorted((int(line.get_ydata()[0]), *map(int, line.get_xdata()))
                       for line in self.marks if line.get_marker() in ("None", None, ""))
        triangles = sorted((int(line.get_ydata()[0]), int(line.get_xdata()[0]))
                           for line in self.marks if line.get_marker() == "^")
        self.assertEqual(waits, [(2, 379, 382), (5, 108, 112), (7, 216, 218), (7, 400, 403),
                                 (8, 385, 388), (9, 198, 201), (13, 494, 497), (16, 108, 110),
                                 (17, 378, 383), (18, 421, 422)])
        self.assertEqual(triangles, [(day, arrival) for day, arrival, _ in waits])
        self.assertEqual(len(self.marks), 20)

    def test_each_wait_just_below_its_own_lane(self):
        # A lane's bars span the day's number -/+ 0.26 (the y axis points
        # down); a wait's mark lies between its own lane and the next.
        for line in self.marks:
            y = line.get_ydata()[0]
            self.assertTrue(0.26 < y - round(y) < 0.5, y)

    def test_each_class_in_its_legend_colour(self):
        # Every service bar is drawn in the colour the legend gives its
        # class: odd customers short, even ones long. Day 1 from the
        # report's lines 1-10 as (start, service); over the run, 115 short
        # services and 104 long ones (219 customers, 11 days with an odd
        # number of them).
        short = to_hex(self.handles["service, short class (odd customers)"].get_facecolor())
        long = to_hex(self.handles["service, long class (even customers)"].get_facecolor())
        self.assertNotEqual(short, long)
        drawn = {short: [], long: []}
        for collection in self.fig.axes[0].collections:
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

    def test_the_wait_and_closing_marks_as_the_legend_draws_them(self):
        wait = self.handles["wait in the queue, from arrival (\u25b2) to start of service"]
        self.assertEqual({(line.get_marker() == "^", line.get_linewidth()
                           if line.get_marker() != "^" else line.get_markersize())
                          for line in self.marks},
                         {(False, wait.get_linewidth()), (True, wait.get_markersize())})
        closing = self.handles["closing time"]
        drawn = [line for line in self.fig.axes[0].lines if list(line.get_xdata()) == [480, 480]]
        self.assertEqual([(to_hex(line.get_color()), line.get_linestyle()) for line in drawn],
                         [(to_hex(closing.get_color()), closing.get_linestyle())])


def bars(collection):
    """(day, start, length) of each bar of a broken_barh collection."""
    out = []
    for path in collection.get_paths():
        xs, ys = path.vertices[:, 0], path.vertices[:, 1]
        out.append((round((ys.min() + ys.max()) / 2), int(xs.min()), int(xs.max() - xs.min())))
    return out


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
class UsagePicture(support.TestCase):
    @classmethod
    def setUpClass(cls):
        from barbershop_tools import pictures
        cls.fig = pictures.draw_usage(parse_report(GOLDEN))

    def test_the_drawn_means_hold_them_too(self):
        # The lower panel's mean line, a step per quarter hour, times 15
        # minutes and 20 days, is the run's 29 queue-minutes; the upper
        # panel's (in %) is its 4742 minutes of service.
        totals = []
        for ax, scale in zip(self.fig.axes, (100, 1)):
            line = next(l for l in ax.lines if l.get_label().startswith("mean over"))
            totals.append(round(sum(line.get_ydata()[:-1]) / scale * 15 * 20, 9))
        self.assertEqual(totals, [4742, 29])

    def test_each_band_as_its_legend_says(self):
        # Both panels draw what the one legend names, in its colours; the
        # range over the days holds the middle half of them and the mean.
        handles = legend_handles(self.fig)
        self.assertEqual(list(handles), [
            "range over the days (lowest to highest day)",
            "middle half of the days (25th to 75th percentile)",
            "mean over the 20 days", "closing time"])
        for ax in self.fig.axes:
            drawn = {artist.get_label(): artist for artist in ax.collections + ax.lines
                     if not artist.get_label().startswith("_")}
            self.assertEqual(set(drawn), set(handles))
            for label in handles:
                handle, artist = handles[label], drawn[label]
                if hasattr(handle, "get_facecolor"):
                    self.assertEqual(to_hex(artist.get_facecolor()[0]),
                                     to_hex(handle.get_facecolor()), label)
                    self.assertEqual(artist.get_hatch(), handle.get_hatch(), label)
                else:
                    self.assertEqual(to_hex(artist.get_color()), to_hex(handle.get_color()), label)
            outer = drawn["range over the days (lowest to highest day)"].get_paths()[0].vertices
            inner = drawn["middle half of the days (25th to 75th percentile)"
                          ].get_paths()[0].vertices
            self.assertGreaterEqual(outer[:, 1].max(), inner[:, 1].max())
            self.assertLessEqual(outer[:, 1].min(), inner[:, 1].min())
            mean = drawn["mean over the 20 days"].get_ydata()
            self.assertLessEqual(max(mean), outer[:, 1].max())


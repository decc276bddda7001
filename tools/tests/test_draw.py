"""The three pictures: written where asked, valid, the same bytes for the
same report (CR LF or not), different for a different run; and a folder
they cannot be written to."""

import os
import struct
import tempfile
import xml.etree.ElementTree as ElementTree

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
    def test_each_panel_shows_its_own_interval_reports(self):
        # The red bars on the right of each row of the days picture, from
        # bottom to top, against the golden report's interval reports
        # (lines 342-352): none for customers; the maximum queue length and
        # the number in queue for the waiters; the mean delay; the idle share.
        from barbershop_tools.pictures import RED, draw_days
        fig = draw_days(parse_report(GOLDEN))
        drawn = []
        for right in fig.axes[1::2]:
            drawn.append([tuple(round(y, 6) for y in bar.lines[2][0].get_segments()[0][:, 1])
                          for bar in right.containers if bar.lines[0].get_color() == RED])
        self.assertEqual(drawn, [[], [(-0.13934, 0.13934), (0.0, 0.0)],
                                 [(-1.82163, 3.82163)], [(-0.057273, 0.729273)]])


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


@support.needs_matplotlib
class WritingFails(support.TestCase):
    """Exit 1, one line, and nothing in the folder changed."""

    def test_an_output_folder_that_cannot_be_made(self):
        with tempfile.TemporaryDirectory() as work:
            blocker = os.path.join(work, "file")
            with open(blocker, "wb"):
                pass
            result = support.run_tool(["--output-dir", blocker], stdin=GOLDEN)
            self.assertEqual(result.returncode, 1)
            self.assertRegex(result.stderr.decode(),
                             r"\Abarbershop-plot: cannot write the pictures to .*file: "
                             r"File exists\n\Z")
            self.assertEqual(os.listdir(work), ["file"])

    def test_a_folder_in_the_place_of_a_picture(self):
        # Found before any picture is renamed into place, so the earlier
        # timeline stays as it was.
        with tempfile.TemporaryDirectory() as out:
            with open(os.path.join(out, "timeline.svg"), "wb") as f:
                f.write(b"an earlier picture")
            os.mkdir(os.path.join(out, "days.svg"))
            result = support.run_tool(["--output-dir", out], stdin=GOLDEN)
            self.assertEqual(result.returncode, 1)
            self.assertRegex(result.stderr.decode(),
                             r"\Abarbershop-plot: cannot write the pictures to .*days.svg: "
                             r"Is a directory\n\Z")
            self.assertEqual(sorted(os.listdir(out)), ["days.svg", "timeline.svg"])
            with open(os.path.join(out, "timeline.svg"), "rb") as f:
                self.assertEqual(f.read(), b"an earlier picture")

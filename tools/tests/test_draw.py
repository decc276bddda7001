# SPDX-License-Identifier: MIT
"""The three pictures: written where asked, valid, the same bytes for the
same report (CR LF or not, in another process), different for a different
run. One drawing runs the command as a process; the others run its main()
in process, which saves the start of an interpreter and of matplotlib."""

import os
import struct
import tempfile
import xml.etree.ElementTree as ElementTree

from barbershop_tools import plot

from . import support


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
        """The command's main() in process, into a new folder; the folder."""
        folder = tempfile.mkdtemp(dir=self.work.name)
        if as_file:
            path = os.path.join(self.work.name, "report.txt")
            with open(path, "wb") as f:
                f.write(data)
            result = support.run_main(plot.main, ["--output-dir", folder, *args, path])
        else:
            result = support.run_main(plot.main, ["--output-dir", folder, *args, "-"], data)
        self.assertEqual(result, (0, b"", ""))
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
        # In this process, from a file with CR LF line ends: the bytes the
        # other process drew from standard input.
        crlf = self.draw(self.golden.replace(b"\n", b"\r\n"), as_file=True)
        self.assertEqual(self.pictures(crlf), self.pictures(self.first))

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

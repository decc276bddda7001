"""The three pictures: written where asked, valid, the same bytes for the
same report (CR LF or not), different for a different run."""

import os
import struct
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

import support
import report_maker

NAMES = ("timeline", "usage", "days")
SVG = "{http://www.w3.org/2000/svg}svg"


class Pictures(unittest.TestCase):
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
        folder = self.draw(report_maker.make_report(42), "--format=svg")
        first = self.pictures(self.first)
        for name, data in self.pictures(folder).items():
            with self.subTest(name):
                self.assertEqual(ElementTree.fromstring(data).tag, SVG)
                self.assertNotEqual(data, first[name])

    def test_help(self):
        result = support.run_tool(["--help"], cwd=self.work.name)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertTrue(result.stdout.startswith(b"usage: barbershop-plot [--format svg|png] "
                                                 b"[--output-dir DIR] [REPORT]\n"))
        self.assertFalse(any(n.endswith((".svg", ".png")) for n in os.listdir(self.work.name)))


if __name__ == "__main__":
    unittest.main()

# SPDX-License-Identifier: MIT
"""scripts/compare-figures on a small picture written as matplotlib writes
one (a hatched band clipped to its axes, a marker, a number as glyphs, an
embedded PNG, inside a part the plotter named), against each way another
release writes the same picture, which must agree, and each way a stale
picture differs, which must not.
   PYTHONPATH=tools python3 -m unittest discover -s tests -p test_compare_figures.py"""

import base64
import contextlib
import importlib.machinery
import importlib.util
import io
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib
from typing import Any, Union

from tests import support   # tools/tests/support.py: every test's time limit

SCRIPTS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scripts")
SCRIPT = os.path.join(SCRIPTS, "compare-figures")
sys.path.insert(0, SCRIPTS)   # where the script finds png_pixels
_loader = importlib.machinery.SourceFileLoader("compare_figures", SCRIPT)
_spec = importlib.util.spec_from_loader("compare_figures", _loader)
assert _spec is not None   # a loader's module always has one
compare = importlib.util.module_from_spec(_spec)
_loader.exec_module(compare)

# Pixels of the embedded image, 3 wide and 2 high, RGBA.
PIXELS = [bytes([255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128]),
          bytes([10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 0])]


def png(rows: list[bytes], row_filter: int = 0, level: int = 9) -> bytes:
    """RGBA rows as a PNG, each row filtered as the PNG standard defines:
    None (0), Sub (1), Up (2), Average (3) or Paeth (4)."""
    def paeth(a: int, b: int, c: int) -> int:
        p = a + b - c
        pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
        return a if pa <= pb and pa <= pc else b if pb <= pc else c

    raw, above = b"", bytes(len(rows[0]))
    for row in rows:
        out: list[int] = []
        for i, x in enumerate(row):
            a, b, c = (row[i - 4] if i >= 4 else 0), above[i], (above[i - 4] if i >= 4 else 0)
            predicted = (0, a, b, (a + b) // 2, paeth(a, b, c))[row_filter]
            out.append((x - predicted) & 255)
        raw += bytes([row_filter] + out)
        above = row

    def chunk(kind: bytes, body: bytes) -> bytes:
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))
    header = struct.pack(">IIBBBBB", len(rows[0]) // 4, len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, level)) + chunk(b"IEND", b""))


# Glyph outlines, in the text's own units (a tenth of a point): "1" and "0"
# 40 wide in an advance of 60, "." 10 wide in an advance of 30.
GLYPHS = {"1": ("DejaVuSans-31", "M 10 0 L 50 0 L 50 70 L 10 70 z"),
          "0": ("DejaVuSans-30", "M 10 -1 L 50 -1 L 50 70 L 10 70 z"),
          ".": ("DejaVuSans-2e", "M 10 0 L 20 0 L 20 10 L 10 10 z")}
ADVANCE = {"1": 60, "0": 60, ".": 30}

# The picture as matplotlib 3.6 writes it; each case below changes a few
# of these.
BASE: dict[str, Any] = dict(
    creator="Matplotlib v3.6.3",
    figure_id="figure_1", axes_gid="zip-a", patch_id="PolyCollection_1",
    clip_id="p0a59ca6436", clip_rect='x="10" y="10" width="180" height="80"',
    band="M 20 30 L 20 40 L 120 40 L 120 30 z",
    band_style="fill: url(#h51d4b586c4); opacity: 0.7",
    hatch_id="h51d4b586c4", hatch="M 0 0 L 72 72", hatch_style="stroke: #000000; stroke-width: 1",
    marker_id="m11193f352f", marker_x="100", marker_style="fill: #d62728; stroke: #d62728",
    words="1", text_x="97", text_y="60", glyph_x="x", text_style="",
    image=png(PIXELS), image_x="150",
)


def glyph_uses(words: str, how: str) -> str:
    """The <use> of each glyph, placed by x= (3.6) or by transform= (3.10)."""
    uses: list[str] = []
    x = 0
    for char in words:
        name = GLYPHS[char][0]
        if x == 0:
            uses.append(f'<use xlink:href="#{name}"/>')
        elif how == "x":
            uses.append(f'<use xlink:href="#{name}" x="{x}"/>')
        else:
            uses.append(f'<use xlink:href="#{name}" transform="translate({x} 0)"/>')
        x += ADVANCE[char]
    return "\n".join(uses)


def picture(**changes: Any) -> str:
    p = dict(BASE, **changes)
    glyph_defs = "\n".join(f'<path id="{GLYPHS[c][0]}" d="{GLYPHS[c][1]}"/>'
                           for c in dict.fromkeys(p["words"]))
    image = base64.b64encode(p["image"]).decode()
    return f"""<?xml version="1.0" encoding="utf-8" standalone="no"?>
<svg xmlns:xlink="http://www.w3.org/1999/xlink" width="200pt" height="100pt" viewBox="0 0 200 100" xmlns="http://www.w3.org/2000/svg" version="1.1">
 <metadata><title>{p["creator"]}, https://matplotlib.org/</title></metadata>
 <defs><style type="text/css">*{{stroke-linejoin: round; stroke-linecap: butt}}</style></defs>
 <g id="{p["figure_id"]}">
  <g id="{p["axes_gid"]}">
   <g id="{p["patch_id"]}">
    <path d="{p["band"]}" clip-path="url(#{p["clip_id"]})" style="{p["band_style"]}"/>
   </g>
   <g id="line2d_1">
    <defs><path id="{p["marker_id"]}" d="M 0 3 L -3 -3 L 3 -3 z" style="stroke: #000000"/></defs>
    <g clip-path="url(#{p["clip_id"]})">
     <use xlink:href="#{p["marker_id"]}" x="{p["marker_x"]}" y="50" style="{p["marker_style"]}"/>
    </g>
   </g>
   <g id="text_1">
    <!-- {p["words"]} -->
    <g transform="translate({p["text_x"]} {p["text_y"]}) scale(0.1 -0.1)" style="{p["text_style"]}">
     <defs>{glyph_defs}</defs>
     {glyph_uses(p["words"], p["glyph_x"])}
    </g>
   </g>
   <image xlink:href="data:image/png;base64,
{image}" id="image1a2b3c4d5e" transform="scale(1 -1) translate(0 -30)" x="{p["image_x"]}" y="-90" width="30" height="20"/>
  </g>
 </g>
 <defs>
  <clipPath id="{p["clip_id"]}"><rect {p["clip_rect"]}/></clipPath>
  <pattern id="{p["hatch_id"]}" patternUnits="userSpaceOnUse" x="0" y="0" width="72" height="72">
   <rect x="0" y="0" width="73" height="73" fill="#f0f0f0"/>
   <path d="{p["hatch"]}" style="{p["hatch_style"]}"/>
  </pattern>
 </defs>
</svg>
"""


# Another release's picture of the same figures: (name, changes), or
# (name, changes, the committed picture's changes).
SAME_FIGURES: list[Union[tuple[str, dict[str, Any]], tuple[str, dict[str, Any], dict[str, Any]]]] = [
    ("another creator", dict(creator="Matplotlib v3.10.1+dfsg1")),
    ("other made-up ids", dict(figure_id="figure_7", patch_id="FillBetweenPolyCollection_1",
                               clip_id="p7ab968aaf1", marker_id="m0123456789",
                               hatch_id="h749ea7aaf2",
                               band_style="fill: url(#h749ea7aaf2); opacity: 0.7")),
    ("glyphs placed by transform", dict(words="10", glyph_x="transform"), dict(words="10")),
    ("the band begun elsewhere and walked back",
     dict(band="M 120 40 L 120 30 L 20 30 L 20 40 z")),
    ("the band closed by its first corner again",
     dict(band="M 20 30 L 20 40 L 120 40 L 120 30 L 20 30 z")),
    ("the band with a corner drawn twice", dict(band="M 20 30 L 20 40 L 20 40 L 120 40 L 120 30 z")),
    ("the band in relative steps", dict(band="m 20 30 l 0 10 l 100 0 l 0 -10 z")),
    ("the band's corners a thousandth of a point off",
     dict(band="M 20.004 30 L 20.004 40.006 L 120 40.006 L 120 30 z")),
    ("a style's declarations in another order, a colour in capitals",
     dict(marker_style="stroke: #d62728; fill: #D62728")),
    ("the image's rows filtered by Sub, compressed less", dict(image=png(PIXELS, 1, 1))),
    ("the image's rows filtered by Up", dict(image=png(PIXELS, 2))),
    ("the image's rows filtered by Average", dict(image=png(PIXELS, 3))),
    ("the image's rows filtered by Paeth", dict(image=png(PIXELS, 4))),
    ("the image's pixels 2 of 255 off", dict(image=png([bytes([253, 2, 0, 255]) + PIXELS[0][4:],
                                                        PIXELS[1]]))),
    ("a number written with a decimal, at the same middle",
     dict(words="1.0", text_x="92.5")),
]

# A stale picture: (name, changes, the first line compare-figures prints).
OTHER_FIGURES: list[tuple[str, dict[str, Any], str]] = [
    ("a corner moved by two hundredths of a point",
     dict(band="M 20 30 L 20 40.02 L 120 40.02 L 120 30 z"),
     "mark 2: a path in zip-a at other figures now (40 where now 40.02)"),
    ("the band a triangle", dict(band="M 20 30 L 20 40 L 120 40 z"),
     "mark 2: a path in zip-a with another outline or style now"),
    ("another hatch", dict(hatch="M 0 0 L 72 36"),
     "mark 2: a path in zip-a at other figures now (72 where now 36)"),
    ("another opacity", dict(band_style="fill: url(#h51d4b586c4); opacity: 0.6"),
     "mark 2: a path in zip-a at other figures now (0.7 where now 0.6)"),
    ("another clip", dict(clip_rect='x="10" y="10" width="170" height="80"'),
     "mark 2: a path in zip-a at other figures now (190 where now 180)"),
    ("the marker moved", dict(marker_x="101"),
     "mark 3: a path (fill: #d62728, stroke: #d62728) in zip-a at other figures now "
     "(97 where now 98)"),
    ("the marker in another colour", dict(marker_style="fill: #1f77b4; stroke: #d62728"),
     "mark 3: a path (fill: #d62728, stroke: #d62728) in zip-a with another outline or "
     "style now"),
    ("the marker's strokes with square ends",
     dict(marker_style="fill: #d62728; stroke: #d62728; stroke-linecap: square"),
     "mark 3: a path (fill: #d62728, stroke: #d62728) in zip-a with another outline or "
     "style now"),
    ("another number", dict(words="0"),
     "mark 4: the text '1' in zip-a where now the text '0' is drawn"),
    ("the number a point lower", dict(text_y="61"),
     "mark 4: the text '1' in zip-a at other figures now (53 where now 54)"),
    ("the text in another colour", dict(text_style="fill: #ff0000"),
     "mark 4: the text '1' in zip-a with another outline or style now"),
    ("a number written with a decimal, 2 points aside", dict(words="1.0", text_x="94.5"),
     "mark 4: the text '1' in zip-a at another place"),
    ("the image moved", dict(image_x="151"),
     "mark 5: the image in zip-a at other figures now (150 where now 151)"),
    ("a pixel 3 of 255 off", dict(image=png([bytes([252]) + PIXELS[0][1:], PIXELS[1]])),
     "mark 5: the image in zip-a with other pixels now"),
    ("another pixel", dict(image=png([PIXELS[0], PIXELS[1][:-1] + bytes([255])])),
     "mark 5: the image in zip-a with other pixels now"),
    ("in another part", dict(axes_gid="zip-b"),
     "mark 2: a path in zip-a where now a path in zip-b is drawn"),
]


class CompareFigures(support.TestCase):
    def setUp(self) -> None:
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.work = work.name

    def write(self, name: str, text: str) -> str:
        path = os.path.join(self.work, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def run_main(self, *args: str) -> tuple[object, str, str]:
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            status: object
            try:
                status = compare.main(list(args))
            except SystemExit as e:
                status = e.code
        return status, out.getvalue(), err.getvalue()

    def compare(self, committed: str, drawn: str) -> tuple[object, str, str]:
        return self.run_main(self.write("committed.svg", committed), self.write("drawn.svg", drawn))

    def test_the_same_picture_agrees_with_itself(self) -> None:
        self.assertEqual(self.compare(picture(), picture()), (0, "", ""))

    def test_what_another_release_writes_otherwise_agrees(self) -> None:
        for name, changes, *committed in SAME_FIGURES:
            with self.subTest(name):
                self.assertEqual(self.compare(picture(**(committed or [{}])[0]),
                                              picture(**changes)), (0, "", ""))

    def test_a_stale_picture_is_told_apart(self) -> None:
        for name, changes, first_line in OTHER_FIGURES:
            with self.subTest(name):
                status, out, err = self.compare(picture(), picture(**changes))
                self.assertEqual((status, out.splitlines()[:1], err), (1, [first_line], ""))

    def test_each_of_its_fields_read(self) -> None:
        # The marks of the fixture as written down: the page, the band
        # with its hatch and clip, the marker, the number, the image.
        marks = compare.Reader(self.write("p.svg", picture())).read()
        self.assertEqual([(m.kind, m.where, m.label) for m in marks],
                         [("page", (), ""), ("path", ("zip-a",), ""), ("path", ("zip-a",), ""),
                          ("text", ("zip-a",), "1"), ("image", ("zip-a",), "")])
        # The band: its corners (a polygon's begin at the lowest x, then y,
        # and go first to the lower of its neighbours), the hatch's square
        # and line with its width, the band's opacity, its clip from
        # (10, 10) to (190, 90).
        self.assertEqual(marks[1].numbers,
                         (20, 30, 20, 40, 120, 40, 120, 30, 0, 0, 0, 73, 73, 73, 73, 0,
                          0, 0, 72, 72, 1, 0.7, 10, 10, 190, 90))
        # The marker's triangle about (100, 50), then the clip.
        self.assertEqual(marks[2].numbers, (97, 47, 100, 53, 103, 47, 10, 10, 190, 90))
        # The "1": 4 points wide from 98 to 102, 7 high above the baseline
        # at 60 (the glyphs' y axis points up).
        self.assertEqual([round(n, 9) for n in marks[3].numbers], [98, 53, 102, 60])
        # The image: 30 by 20 at (150, -90), moved up 30 and turned upside
        # down: y from 120 to 100.
        self.assertEqual(marks[4].numbers[:8], (150, 120, 180, 120, 150, 100, 180, 100))
        self.assertEqual(compare.image_pixels(marks[4].pixels), (3, 2, 4, PIXELS))

    def test_a_mark_more_or_less(self) -> None:
        extra = picture().replace("<g id=\"text_1\">",
                                  "<g id=\"line2d_9\"><path d=\"M 0 0 L 5 5\"/></g><g id=\"text_1\">")
        status, out, _ = self.compare(picture(), extra)
        self.assertEqual(status, 1)
        self.assertEqual(out.splitlines()[-1], "5 marks, now 6")
        self.assertEqual(out.splitlines()[0],
                         "mark 4: the text '1' in zip-a where now a path in zip-a is drawn")

    def test_at_most_five_differences_shown(self) -> None:
        def many(end: int) -> str:
            return picture().replace("<g id=\"text_1\">", "".join(
                f"<g id=\"line2d_{k}\"><path d=\"M 0 0 L {k} {end}\"/></g>" for k in range(9))
                + "<g id=\"text_1\">")
        status, out, _ = self.compare(many(5), many(6))
        self.assertEqual((status, out.splitlines()[4:5], len(out.splitlines())),
                         (1, ["mark 8: a path in zip-a at other figures now (5 where now 6)"], 5))

    def test_what_cannot_be_read_is_exit_2_in_one_line(self) -> None:
        good = self.write("good.svg", picture())
        cases = [
            (os.path.join(self.work, "missing.svg"),
             f"compare-figures: cannot read {self.work}/missing.svg: No such file or directory\n"),
            (self.write("text.svg", "not a picture\n"),
             f"compare-figures: {self.work}/text.svg is not an SVG file: syntax error: "
             f"line 1, column 0\n"),
            (self.write("html.svg", "<html/>"),
             f"compare-figures: {self.work}/html.svg is not an SVG file: its root is <html>\n"),
            (self.write("arc.svg", picture(band="M 20 30 A 5 5 0 0 1 30 30")),
             "compare-figures: a path this reader does not know: 'M 20 30 A 5 5 0 0 1 30 30'\n"),
            (self.write("png.svg", picture(image=b"GIF89a")),
             "compare-figures: an embedded image that is not a PNG\n"),
            (self.write("transform.svg", picture(text_y="60) scale(")),
             "compare-figures: a transform without its figures: scale()\n"),
            (self.write("number.svg", picture(image_x="left")),
             "compare-figures: a figure that is not a number (could not convert string to "
             "float: 'left')\n"),
        ]
        for path, message in cases:
            with self.subTest(os.path.basename(path)):
                self.assertEqual(self.run_main(good, path), (2, "", message))

    def test_as_a_command(self) -> None:
        # The script itself, as the pictures check runs it.
        a = self.write("a.svg", picture())
        b = self.write("b.svg", picture(marker_x="101"))
        for args, status, out, err in (
                ([a, a], 0, b"", b""),
                ([a, b], 1, b"mark 3: a path (fill: #d62728, stroke: #d62728) in zip-a at other "
                            b"figures now (97 where now 98)\n", b""),
                ([a], 2, b"", b"compare-figures: the following arguments are required: drawn\n")):
            with self.subTest(args=len(args), status=status):
                result = subprocess.run([sys.executable, SCRIPT, *args], capture_output=True,
                                        timeout=60)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (status, out, err))


if __name__ == "__main__":
    unittest.main()

# SPDX-License-Identifier: MIT
"""How the pictures reach their folder, with stand-in pictures (no
matplotlib needed): all three renamed into place only once all three are
written, temporary files made in the output folder itself and never left
behind, the pictures' modes from the umask, and folders they cannot be
written to."""

import contextlib
import io
import os
import sys
import tempfile
import types

from barbershop_tools import plot

from . import support


NAMES = ("timeline", "usage", "days")


class StandIn:
    """A picture that writes its own name, or fails (OSError) on saving."""

    def __init__(self, name, folder, fails, seen):
        self.name, self.folder, self.fails, self.seen = name, folder, fails, seen

    def savefig(self, out, **_):
        # The temporary file is written in the output folder itself, so
        # that the rename into place cannot cross file systems.
        self.seen.append(sorted(f for f in os.listdir(self.folder) if f.endswith(".part")))
        out.write(b"new " + self.name.encode())
        if self.name == self.fails:
            raise OSError(28, "No space left on device")


@contextlib.contextmanager
def stand_in_pictures(folder, fails=None):
    """barbershop_tools.pictures replaced by stand-ins while the block runs;
    yields the .part files seen in folder as each picture was saved."""
    seen = []
    fake = types.ModuleType("barbershop_tools.pictures")
    fake.PICTURES = tuple((name, lambda report, name=name: StandIn(name, folder, fails, seen))
                          for name in NAMES)
    real = sys.modules.get("barbershop_tools.pictures")
    sys.modules["barbershop_tools.pictures"] = fake
    try:
        yield seen
    finally:
        if real is None:
            del sys.modules["barbershop_tools.pictures"]
        else:
            sys.modules["barbershop_tools.pictures"] = real


def run(args):
    """main(args) in process: (exit status, what it wrote on standard error)."""
    err = io.StringIO()
    with contextlib.redirect_stderr(err):
        status = plot.main(args)
    return status, err.getvalue()


class Writing(support.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.work = work.name
        self.report = os.path.join(self.work, "report.txt")
        with open(self.report, "wb") as f:
            f.write(support.golden_bytes())
        self.out = os.path.join(self.work, "out")
        os.mkdir(self.out)

    def contents(self):
        found = {}
        for name in sorted(os.listdir(self.out)):
            with open(os.path.join(self.out, name), "rb") as f:
                found[name] = f.read()
        return found

    def test_a_failing_picture_leaves_the_folder_as_it_was(self):
        # Earlier pictures stay as they were, whichever picture fails, and
        # no temporary file is left behind.
        earlier = {f"{name}.svg": b"old " + name.encode() for name in NAMES}
        for fails in NAMES:
            with self.subTest(fails=fails):
                for name, data in earlier.items():
                    with open(os.path.join(self.out, name), "wb") as f:
                        f.write(data)
                with stand_in_pictures(self.out, fails):
                    status, message = run(["--output-dir", self.out, self.report])
                self.assertEqual((status, message),
                                 (1, f"barbershop-plot: cannot write the pictures to "
                                     f"{self.out}/{fails}.svg: No space left on device\n"))
                self.assertEqual(self.contents(), earlier)

    def test_pictures_are_written_beside_their_place(self):
        with stand_in_pictures(self.out) as seen:
            self.assertEqual(run(["--output-dir", self.out, self.report]), (0, ""))
        # While each picture is saved, its own temporary file and those of
        # the pictures before it are in the output folder.
        self.assertEqual([len(parts) for parts in seen], [1, 2, 3])
        for name, parts in zip(NAMES, seen):
            self.assertTrue(any(p.startswith(f".{name}.") and p.endswith(".svg.part")
                                for p in parts), parts)
        self.assertEqual(self.contents(), {f"{name}.svg": b"new " + name.encode()
                                           for name in NAMES})

    def test_modes_follow_the_umask(self):
        for umask, mode in ((0o022, 0o644), (0o027, 0o640), (0o002, 0o664), (0o077, 0o600)):
            with self.subTest(umask=oct(umask)):
                old = os.umask(umask)
                try:
                    with stand_in_pictures(self.out):
                        self.assertEqual(run(["--output-dir", self.out, self.report]), (0, ""))
                finally:
                    os.umask(old)
                for name in NAMES:
                    self.assertEqual(os.stat(os.path.join(self.out, f"{name}.svg")).st_mode
                                     & 0o777, mode)


class FolderRefused(support.TestCase):
    """Exit 1, one line, and nothing in the folder changed: refused before
    any picture is drawn."""

    def test_cases(self):
        with tempfile.TemporaryDirectory() as work:
            report = os.path.join(work, "report.txt")
            with open(report, "wb") as f:
                f.write(support.golden_bytes())
            out = os.path.join(work, "out")
            os.mkdir(out)
            with open(os.path.join(out, "timeline.svg"), "wb") as f:
                f.write(b"an earlier picture")
            os.mkdir(os.path.join(out, "days.svg"))
            cases = (  # --output-dir, the message after "cannot write the pictures to "
                (report, f"{report}: Not a directory"),
                (os.path.join(report, "sub"), f"{report}/sub: Not a directory"),
                # A folder where a picture goes is found before any picture
                # is renamed into place, so the earlier timeline stays.
                (out, f"{out}/days.svg: Is a directory"),
            )
            for folder, message in cases:
                with self.subTest(folder), stand_in_pictures(folder) as seen:
                    self.assertEqual(run(["--output-dir", folder, report]),
                                     (1, f"barbershop-plot: cannot write the pictures to "
                                         f"{message}\n"))
                    self.assertEqual(seen, [])   # nothing drawn
                self.assertEqual(sorted(os.listdir(work)), ["out", "report.txt"])
                self.assertEqual(sorted(os.listdir(out)), ["days.svg", "timeline.svg"])
                with open(os.path.join(out, "timeline.svg"), "rb") as f:
                    self.assertEqual(f.read(), b"an earlier picture")

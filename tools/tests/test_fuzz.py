# SPDX-License-Identifier: MIT
"""Random edits of the golden report, in process: each edited report must be
accepted as a report (only when the edit changed nothing but figures read
as printed: the program's own summary and interval figures, a row's gap
or idle time within their bounds, or a row for the same-numbered row of another day) or refused with a
ReportError of one line that names a line of the input; no other
exception, ever.

The edits are seeded, so a failure is repeated by running the test again;
the seed and the edit are in the failure's message.
"""

import random
import re

from barbershop_tools.printed import ReportError
from barbershop_tools.report import parse_report

from . import support


GOLDEN = support.golden_bytes()
SEED = 20261212
EDITS = 2000
DIGIT = re.compile(rb"[0-9]")
# The lines that hold the program's own figures, read as printed: a summary's
# four after its count of customers, and the interval reports' lines.
FIGURE_LABELS = (b"MaxStopInQueue Is:", b"AvrageTimeStopInQueue Is:", b"AvrageStopInQueue Is:",
                 b"AvrageIdleTime Is:", b"Max_Qeue_Lentgh:", b"Final_Result1:", b"Final_Result2:")


def changed_byte(data, rng):
    i = rng.randrange(len(data))
    return data[:i] + bytes([rng.randrange(256)]) + data[i + 1:]


def changed_digit(data, rng):
    # A digit replaced by another digit, a number made longer (up to a few
    # thousand digits), an exponent, a fraction, a sign or a leading zero put
    # to it: numbers that still look like numbers.
    places = [m.start() for m in DIGIT.finditer(data)]
    if not places:
        return data
    i = rng.choice(places)
    new = rng.choice([bytes([rng.randrange(0x30, 0x3a)]),
                      data[i:i + 1] + b"0" * rng.randrange(1, 12),
                      data[i:i + 1] + b"9" * rng.randrange(1, 6000),
                      data[i:i + 1] + b"e+" + str(rng.randrange(400)).encode(),
                      data[i:i + 1] + b".5", b"-" + data[i:i + 1], b"0" + data[i:i + 1]])
    return data[:i] + new + data[i + 1:]


def lines_of(data):
    # The last piece is what follows the last line feed (empty when the
    # report ends with one); it is kept as it is, never moved.
    return data.split(b"\n")


def joined(lines):
    return b"\n".join(lines)


def deleted_line(data, rng):
    lines = lines_of(data)
    del lines[rng.randrange(len(lines) - 1 or 1)]
    return joined(lines)


def repeated_line(data, rng):
    lines = lines_of(data)
    i = rng.randrange(len(lines) - 1 or 1)
    lines.insert(i, lines[i])
    return joined(lines)


def swapped_lines(data, rng):
    lines = lines_of(data)
    i, j = rng.randrange(len(lines) - 1 or 1), rng.randrange(len(lines) - 1 or 1)
    lines[i], lines[j] = lines[j], lines[i]
    return joined(lines)


def cut_short(data, rng):
    return data[:rng.randrange(1, len(data))]


KINDS = (changed_byte, changed_digit, deleted_line, repeated_line, swapped_lines, cut_short)


class Fuzz(support.TestCase):
    def test_random_edits_are_accepted_or_refused_in_one_line(self):
        rng = random.Random(SEED)
        counts = {"accepted": 0, "refused": 0}
        for n in range(EDITS):
            data = GOLDEN
            applied = []
            for _ in range(rng.choice((1, 1, 1, 2, 3))):
                kind = rng.choice(KINDS)
                data = kind(data, rng)
                applied.append(kind.__name__)
            lines = data.count(b"\n") + 1
            try:
                report = parse_report(data)
            except ReportError as e:
                counts["refused"] += 1
                message = str(e)
                self.assertNotIn("\n", message, (n, applied))
                self.assertIsNotNone(e.line, (n, applied, message))
                self.assertTrue(1 <= e.line <= lines, (n, applied, message))
            except Exception as e:   # noqa: BLE001 -- any other exception is the fault sought
                self.fail(f"edit {n} (seed {SEED}: {', '.join(applied)}) raised "
                          f"{type(e).__name__}: {e}")
            else:
                # Only an edit that changed nothing (a digit replaced by
                # itself, two equal lines swapped), changed one of the
                # program's figures into another number, or changed what
                # follows from the rows before (a row's gap and idle time, a
                # row of another day in its place) leaves a report whole:
                # every other byte follows from the row itself or the layout.
                counts["accepted"] += 1
                edited, golden = data.split(b"\n"), GOLDEN.split(b"\n")
                self.assertEqual(len(edited), len(golden), (n, applied))
                for new, old in zip(edited, golden):
                    if new == old:
                        continue
                    if old.startswith(FIGURE_LABELS):
                        self.assertEqual(new.partition(b":")[0], old.partition(b":")[0],
                                         (n, applied))
                    else:
                        new_cells, old_cells = new.split(), old.split()
                        self.assertEqual(len(old_cells), 9, (n, applied, old, new))
                        self.assertEqual(new_cells[0], old_cells[0], (n, applied, old, new))
                        own = [0, 2, 3, 4, 5, 6, 7]   # all but the gap and idle time
                        self.assertTrue([new_cells[i] for i in own]
                                        == [old_cells[i] for i in own] or new in golden,
                                        (n, applied, old, new))
                self.assertEqual(len(report.days), 20, (n, applied))
        self.assertGreater(counts["refused"], EDITS * 9 // 10)

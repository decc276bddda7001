# SPDX-License-Identifier: MIT
"""The companions' tests, found by unittest's discovery from tools/:

    cd tools && python3 -m unittest discover -s tests -t .

(each module alone: python3 -m unittest tests.test_tables). Reading,
refusing and tabling reports need only the standard library; the drawing
tests skip themselves where the interpreter has no matplotlib.

The suite leaves no bytecode in the checkout, -B given or not: importing
this package turns the writing of bytecode off, and removes what was
written before it could (its own, and the package's when discovery starts
in tools/ and meets barbershop_tools first). test_bytecode checks it.
"""

import contextlib
import os
import sys

sys.dont_write_bytecode = True


def _remove_bytecode_written_so_far() -> None:
    tools = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    for module in list(sys.modules.values()):
        cached = getattr(module, "__cached__", None)
        if not cached or not os.path.abspath(cached).startswith(tools + os.sep):
            continue
        with contextlib.suppress(OSError):
            os.unlink(cached)
        with contextlib.suppress(OSError):
            os.rmdir(os.path.dirname(cached))   # only once it is empty


_remove_bytecode_written_so_far()

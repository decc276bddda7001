# SPDX-License-Identifier: MIT
"""The companions' tests, found by unittest's discovery from tools/:

    cd tools && python3 -B -m unittest discover -s tests -t .

Reading, refusing and tabling reports need only the standard library;
the drawing tests skip themselves where the interpreter has no matplotlib.
"""

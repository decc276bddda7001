#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The project's Python: pyflakes over tools/ (the companions' package and
# its tests), the checks in tests/ and the pictures check's comparison in
# scripts/, and mypy in strict mode over the package, those checks and that
# comparison (settings in tools/mypy.ini).
# mypy is Debian's python3-mypy, a module of /usr/bin/python3.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh pyflakes3 python3-mypy
echo "== pyflakes"
pyflakes3 tools tests/*.py scripts/compare-figures scripts/png_pixels.py
echo "== mypy"
/usr/bin/python3 -m mypy --cache-dir build-lint/mypy --config-file tools/mypy.ini tools/barbershop_tools
# The checks import the package (and the companions' tests' time limit) as
# CTest lets them, from tools/, and compare-figures its PNG reader from
# beside it.
MYPYPATH=tools:scripts /usr/bin/python3 -m mypy --cache-dir build-lint/mypy --config-file tools/mypy.ini \
  tests/*.py scripts/compare-figures scripts/png_pixels.py

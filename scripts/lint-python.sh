#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The project's Python: pyflakes over tools/ (the companions' package and
# its tests) and the study's check in tests/, and mypy in strict mode over
# both the package and that check (settings in tools/mypy.ini).
# mypy is Debian's python3-mypy, a module of /usr/bin/python3.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh pyflakes3 python3-mypy
echo "== pyflakes"
pyflakes3 tools tests/study_check.py
echo "== mypy"
/usr/bin/python3 -m mypy --cache-dir build-lint/mypy --config-file tools/mypy.ini tools/barbershop_tools
# The check imports the package as CTest lets it, from tools/.
MYPYPATH=tools /usr/bin/python3 -m mypy --cache-dir build-lint/mypy --config-file tools/mypy.ini tests/study_check.py

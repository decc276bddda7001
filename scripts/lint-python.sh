#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The companions' Python: pyflakes over tools/ (the package and its tests),
# and mypy in strict mode over the package (settings in tools/mypy.ini).
# mypy is Debian's python3-mypy, a module of /usr/bin/python3.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh pyflakes3 python3-mypy
echo "== pyflakes"
pyflakes3 tools
echo "== mypy"
/usr/bin/python3 -m mypy --cache-dir build-lint/mypy --config-file tools/mypy.ini tools/barbershop_tools

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the pictures in docs/ are what the current program and
# plotter draw: runs the Release program, draws its report and the default
# study (barbershop-study) into a temporary folder with tools/barbershop-plot, and compares each picture with the one
# in docs/ (only the pictures: docs/ holds other files too).
#   scripts/pictures-check.sh [REPORT]
# REPORT (default: what the program prints now) is drawn instead of the
# program's report; with an edited report this shows the check failing.
#
# Per picture, one of:
#   same bytes      the redrawn SVG is byte-identical to docs/
#   same pixels     the SVGs differ, but were written by different matplotlib
#                   versions (their Creator line says which), and
#                   rsvg-convert renders both to exactly the same pixels:
#                   matplotlib releases write the same drawing with other
#                   ids and path forms, so only the rendered image can be
#                   compared across them
#   FAIL            anything else: a different picture, a picture missing on
#                   either side, or other bytes from the same matplotlib
#                   (which draws a picture to the same bytes every time)
set -euo pipefail
cd "$(dirname "$0")/.."

plot_python=/usr/bin/python3  # Debian's matplotlib belongs to it
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if (($# > 0)); then
  report=$1
else
  make --no-print-directory build >/dev/null
  report=$work/report.txt
  build/barbershop >"$report"
fi
mkdir "$work/drawn"
"$plot_python" tools/barbershop-plot --output-dir "$work/drawn" "$report"
# The default study's picture, from the study the Release program runs now.
build/barbershop-study --output-dir "$work/study"
"$plot_python" tools/barbershop-plot --study "$work/study" --output-dir "$work/drawn"

creator() {  # the matplotlib that wrote an SVG, e.g. "Matplotlib v3.6.3"
  grep -o -m 1 'Matplotlib v[0-9][^,<"]*' "$1" || echo "an unknown writer"
}
render() {  # SVG -> PNG, at twice the nominal size so that small shifts show
  rsvg-convert --zoom 2 --format png --output "$2" "$1"
}

failures=0
shopt -s nullglob
names=$(for file in "$work"/drawn/*.svg docs/*.svg; do echo "${file##*/}"; done | LC_ALL=C sort -u)
for name in $names; do
  committed=docs/$name drawn=$work/drawn/$name
  if [[ ! -f "$drawn" ]]; then
    echo "FAIL $committed: the plotter no longer draws it"; failures=$((failures + 1))
  elif [[ ! -f "$committed" ]]; then
    echo "FAIL $committed: missing (the plotter draws it)"; failures=$((failures + 1))
  elif cmp -s "$committed" "$drawn"; then
    echo "ok   $committed: same bytes ($(creator "$drawn"))"
  elif [[ "$(creator "$committed")" == "$(creator "$drawn")" ]]; then
    echo "FAIL $committed: stale, other bytes from the same $(creator "$drawn")"
    { diff "$committed" "$drawn" || true; } | head -10; failures=$((failures + 1))
  else
    # Identical PNG bytes from one rsvg-convert mean identical pixels: the
    # encoder is deterministic and the file holds no time stamp.
    if ! { render "$committed" "$work/committed.png" && render "$drawn" "$work/drawn.png"; }; then
      echo "FAIL $committed: rsvg-convert could not render it or its redrawing"; failures=$((failures + 1))
    elif cmp -s "$work/committed.png" "$work/drawn.png"; then
      echo "ok   $committed: same pixels (drawn by $(creator "$committed"), now by $(creator "$drawn"))"
    else
      echo "FAIL $committed: stale, other pixels than $(creator "$drawn") draws now" \
        "(docs/ was drawn by $(creator "$committed"))"
      failures=$((failures + 1))
    fi
  fi
done

if ((failures > 0)); then
  echo "pictures: $failures picture(s) in docs/ are not what the program and plotter draw now;" \
    "redraw them with \`make plot\`"
  exit 1
fi
echo "pictures: docs/ holds what the program and plotter draw now"

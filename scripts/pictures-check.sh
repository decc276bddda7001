#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the pictures in docs/ are what the current program and
# plotter draw: builds build/ (make build), draws the program's report and
# the default study (barbershop-study) into a temporary folder with
# tools/barbershop-plot, and holds each picture to the one in docs/ (only
# the pictures: docs/ holds other files too).
#   scripts/pictures-check.sh [REPORT]
# REPORT (default: what the program prints now) is drawn instead of the
# program's report; with another run's report this shows the check failing.
# The study is run either way, by the study program just built.
#
# BARBERSHOP and BARBERSHOP_STUDY name programs already built (the suite
# names its own build's) to run instead of building build/; PICTURES_DIR
# names another folder to hold to the drawing than docs/.
#
# Per picture, one of:
#   same bytes      the redrawn SVG is byte-identical to the committed one:
#                   the check wherever the matplotlib that drew docs/ draws
#                   (it draws a picture to the same bytes every time)
#   same figures    the two SVGs were written by different matplotlib
#                   releases (their Creator line says which) and show the
#                   same marks, places, colours, texts and images, as
#                   scripts/compare-figures reads them: releases write the
#                   same drawing with other ids, path forms and number
#                   formats, which that comparison reads past
#   FAIL            anything else: other figures, a picture missing on
#                   either side, or other bytes from the same matplotlib
set -euo pipefail
cd "$(dirname "$0")/.."

plot_python=/usr/bin/python3  # Debian's matplotlib belongs to it
pictures=${PICTURES_DIR:-docs}
if (($# > 1)); then
  echo "usage: scripts/pictures-check.sh [REPORT]" >&2; exit 2
fi
if [[ -n "${BARBERSHOP:-}" && -n "${BARBERSHOP_STUDY:-}" ]]; then
  program=$BARBERSHOP study_program=$BARBERSHOP_STUDY
else
  make --no-print-directory build >/dev/null
  program=build/barbershop study_program=build/barbershop-study
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if (($# > 0)); then
  report=$1
else
  report=$work/report.txt
  "$program" >"$report"
fi
mkdir "$work/drawn"
"$plot_python" tools/barbershop-plot --output-dir "$work/drawn" "$report"
# The default study's picture, from the study the Release program runs now.
"$study_program" --output-dir "$work/study"
"$plot_python" tools/barbershop-plot --study "$work/study" --output-dir "$work/drawn"

creator() {  # the matplotlib that wrote an SVG, e.g. "Matplotlib v3.6.3"
  grep -o -m 1 'Matplotlib v[0-9][^,<"]*' "$1" || echo "an unknown writer"
}

# Every picture on either side gets a line; the verdict is the count of
# FAIL lines, so that no FAIL can be printed and still pass.
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
shopt -s nullglob
names=$(for file in "$work"/drawn/*.svg "$pictures"/*.svg; do echo "${file##*/}"; done | LC_ALL=C sort -u)
for name in $names; do
  committed=$pictures/$name drawn=$work/drawn/$name
  if [[ ! -f "$drawn" ]]; then
    fail "$committed: the plotter no longer draws it"
  elif [[ ! -f "$committed" ]]; then
    fail "$committed: missing (the plotter draws it)"
  elif cmp -s "$committed" "$drawn"; then
    echo "ok   $committed: same bytes ($(creator "$drawn"))"
  elif [[ "$(creator "$committed")" == "$(creator "$drawn")" ]]; then
    fail "$committed: stale, other bytes from the same $(creator "$drawn")"
    { diff "$committed" "$drawn" || true; } | head -10 | sed 's/^/       /'
  else
    status=0
    differences=$("$plot_python" scripts/compare-figures "$committed" "$drawn" 2>&1) || status=$?
    if ((status == 0)); then
      echo "ok   $committed: same figures (drawn by $(creator "$committed"), now by $(creator "$drawn"))"
    elif ((status == 1)); then
      fail "$committed: stale, other figures than $(creator "$drawn") draws now" \
        "(it was drawn by $(creator "$committed")):"
      sed 's/^/       /' <<<"$differences"
    else
      fail "$committed: cannot compare it with its redrawing: $differences"
    fi
  fi
done

if ((failures != 0)); then
  echo "pictures: $failures picture(s) in $pictures/ are not what the program and plotter draw now;" \
    "redraw them with \`make plot\`"
  exit 1
fi
echo "pictures: $pictures/ holds what the program and plotter draw now"

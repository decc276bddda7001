#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Release build into a fresh prefix and checks what a user
# gets: bin/barbershop and bin/barbershop-seeded 1 printing the golden
# report, bin/barbershop-study and bin/barbershop-days printing the default
# study's and the default days' golden tables, bin/barbershop-plot
# drawing its three pictures from that report and bin/barbershop-tables
# turning it into tables (run as a Debian user runs them, from their own
# first line, with PATH /usr/bin:/bin), both finding their package
# barbershop_tools in share/barbershop, also when run through a symbolic
# link in another folder, and leaving nothing new in the installed tree (no
# __pycache__), and manual pages that groff renders without a single
# warning.
set -euo pipefail
cd "$(dirname "$0")/.."

prefix=$(mktemp -d)
out=$(mktemp -d)   # what the commands write, outside the installed tree
trap 'rm -rf "$prefix" "$out"' EXIT
# make build builds all that the folder builds, and so all that it installs.
make --no-print-directory build >/dev/null
cmake --install build --prefix "$prefix" >/dev/null

program=$prefix/bin/barbershop
plot=$prefix/bin/barbershop-plot
seeded=$prefix/bin/barbershop-seeded
tables=$prefix/bin/barbershop-tables
study=$prefix/bin/barbershop-study
days=$prefix/bin/barbershop-days
for file in "$program" "$seeded" "$study" "$days" "$plot" "$tables"; do
  [[ -x "$file" ]] || { echo "install: no $file"; exit 1; }
done
scripts/check-golden "installed bin/barbershop" "$program" || exit 1
scripts/check-golden "installed bin/barbershop-seeded 1" "$seeded" 1 || exit 1
"$study" | cmp -s - tests/golden/study_default.csv ||
  { echo "install: the installed barbershop-study did not print tests/golden/study_default.csv"; exit 1; }
"$days" | cmp -s - tests/golden/days_default.csv ||
  { echo "install: the installed barbershop-days did not print tests/golden/days_default.csv"; exit 1; }
[[ -f $prefix/share/barbershop/barbershop_tools/__init__.py ]] ||
  { echo "install: no package in $prefix/share/barbershop/barbershop_tools"; exit 1; }
installed() { (cd "$prefix" && find . | LC_ALL=C sort); }
before=$(installed)

# Each directly, and through a symbolic link in another folder (as a user
# links a command into a folder on their PATH).
mkdir "$out/links"
for command in "$plot" "$tables"; do
  ln -s "$command" "$out/links/${command##*/}"
  for way in "$command" "$out/links/${command##*/}"; do
    env -i PATH=/usr/bin:/bin "$way" --help >/dev/null ||
      { echo "install: $way --help failed"; exit 1; }
  done
done

pictures=$out/pictures
(cd "$out" && "$program" | env -i PATH=/usr/bin:/bin "$plot" --output-dir "$pictures") ||
  { echo "install: the installed barbershop-plot did not draw the report"; exit 1; }
for picture in timeline usage days; do
  [[ -s "$pictures/$picture.svg" ]] || { echo "install: barbershop-plot drew no $picture.svg"; exit 1; }
done

"$program" | env -i PATH=/usr/bin:/bin "$out/links/barbershop-tables" --output-dir "$out/tables" ||
  { echo "install: the installed barbershop-tables, through a link, did not convert the report"; exit 1; }
[[ $(wc -l < "$out/tables/customers.csv") == 220 ]] ||
  { echo "install: barbershop-tables wrote no customers.csv of 219 rows and a header"; exit 1; }
after=$(installed)
[[ "$after" == "$before" ]] || {
  echo "install: running the installed commands changed the installed tree:"
  diff <(echo "$before") <(echo "$after") || true
  exit 1
}

for name in barbershop barbershop-seeded barbershop-study barbershop-days barbershop-plot barbershop-tables; do
  page=$prefix/share/man/man1/$name.1
  [[ -f "$page" ]] || { echo "install: no $page"; exit 1; }
  warnings=$(groff -ww -man -Tutf8 -z "$page" 2>&1)
  [[ -z "$warnings" ]] || { echo "install: groff warns about $name.1:"; echo "$warnings"; exit 1; }
done
echo "install: bin/barbershop and bin/barbershop-seeded 1 print the golden report," \
  "bin/barbershop-study and bin/barbershop-days the default study's and days' tables," \
  "bin/barbershop-plot draws the report," \
  "bin/barbershop-tables converts it (through a link in another folder), leaving the" \
  "installed tree as it was; the six manual pages render without warnings"

#!/usr/bin/env bash
# Installs the Release build into a fresh prefix and checks what a user
# gets: bin/barbershop printing the golden report, and a manual page that
# groff renders without a single warning.
set -euo pipefail
cd "$(dirname "$0")/.."

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
make --no-print-directory build >/dev/null
cmake --install build --prefix "$prefix" >/dev/null

program=$prefix/bin/barbershop
page=$prefix/share/man/man1/barbershop.1
[[ -x "$program" ]] || { echo "install: no $program"; exit 1; }
[[ -f "$page" ]] || { echo "install: no $page"; exit 1; }
cmp -s <("$program") tests/golden/full_run.txt || { echo "install: the installed program does not print the golden report"; exit 1; }
warnings=$(groff -ww -man -Tutf8 -z "$page" 2>&1)
[[ -z "$warnings" ]] || { echo "install: groff warns about the manual page:"; echo "$warnings"; exit 1; }
echo "install: bin/barbershop prints the golden report; share/man/man1/barbershop.1 renders without warnings"

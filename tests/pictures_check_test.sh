#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/pictures-check.sh, run twice on a copy of docs/'s pictures: once
# with the program's own report, where it must pass, and once with the
# report of another run (generator state 42), where it must fail on each
# of the standard run's three pictures and still pass the study's. In the
# copy, two pictures say another matplotlib drew them, so that both ways a
# picture is held are tried on any system: by its bytes (days, timeline,
# where this matplotlib drew docs/) and by its figures (study, usage).
#   BARBERSHOP=... BARBERSHOP_STUDY=... BARBERSHOP_SEEDED=... tests/pictures_check_test.sh
set -uo pipefail
cd "$(dirname "$0")/.." || exit
if ! /usr/bin/python3 -c "import matplotlib" 2>/dev/null; then
  echo "SKIPPED: /usr/bin/python3 has no matplotlib (on Debian: apt install python3-matplotlib)"
  exit 0
fi
work=$(mktemp -d) || exit
trap 'rm -rf "$work"' EXIT

pictures=$work/pictures
mkdir "$pictures" && cp docs/*.svg "$pictures"/ || exit
other="Matplotlib v0.1-another-release"
for name in study usage; do
  sed -i "s/Matplotlib v[0-9][^,<\"]*/$other/" "$pictures/$name.svg" || exit
done
"$BARBERSHOP_SEEDED" 42 >"$work/state42.txt" || exit

failures=0
# expected exit status | the lines it must print (bash patterns, in order)
check() {
  local status=$1 expected=$2 name=$3; shift 3
  local out actual=0 before=$failures
  out=$(PICTURES_DIR="$pictures" scripts/pictures-check.sh "$@" 2>&1) || actual=$?
  local lines=() line pattern k=0
  mapfile -t lines <<<"$out"
  while IFS= read -r pattern; do
    line=${lines[k]-}
    # shellcheck disable=SC2053  # the pattern is meant to match
    if [[ $line != $pattern ]]; then
      echo "FAIL $name: line $((k + 1)) is \"$line\", not \"$pattern\""
      failures=$((failures + 1)); break
    fi
    k=$((k + 1))
    # A FAIL line goes on with the lines that tell what differs.
    while [[ $pattern == FAIL* && ${lines[k]-} == \ * ]]; do k=$((k + 1)); done
  done <<<"$expected"
  if ((k != ${#lines[@]})); then
    echo "FAIL $name: more lines than expected, from line $((k + 1)): \"${lines[k]}\""
    failures=$((failures + 1))
  fi
  if ((actual != status)); then
    echo "FAIL $name: exit status $actual, not $status"
    failures=$((failures + 1))
  fi
  if ((failures == before)); then echo "ok   $name: exit status $status"; fi
  echo "$out" | sed 's/^/     | /'
}

check 0 "ok   $pictures/days.svg: same *
ok   $pictures/study.svg: same figures (drawn by $other, now by Matplotlib v*)
ok   $pictures/timeline.svg: same *
ok   $pictures/usage.svg: same figures (drawn by $other, now by Matplotlib v*)
pictures: $pictures/ holds what the program and plotter draw now" "the committed pictures"

check 1 "FAIL $pictures/days.svg: stale, other *
ok   $pictures/study.svg: same figures (drawn by $other, now by Matplotlib v*)
FAIL $pictures/timeline.svg: stale, other *
FAIL $pictures/usage.svg: stale, other figures than Matplotlib v* draws now (it was drawn by $other):
pictures: 3 picture(s) in $pictures/ are not what the program and plotter draw now; redraw them with \`make plot\`" \
  "the pictures of another run" "$work/state42.txt"

((failures == 0))

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The study's speed beside its floor: barbershop-study --runs N --truth-runs T
# and bench/study_floor N+T (the same runs' mandated work and nothing else:
# the draws, the customer table through its column variables, the day's
# float totals, the day's six measures and each run's 20-day t-intervals),
# with study_floor --locals (the same without the table) for scale.
#   bench/study.sh [N [T]]      (default N 2000, T 10 N)
# Instructions first (valgrind's callgrind; they do not move with the
# machine's load), then wall time: hyperfine times the three side by side,
# each round all in turn, and each time and each ratio is the middle of its
# rounds; times per run are over the N + T runs. Builds the release
# preset's programs into build-study-bench.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-2000}
truth=${2:-$((10 * runs))}
rounds=5
build=build-study-bench
for tool in hyperfine valgrind; do
  command -v "$tool" >/dev/null || { echo "study.sh: needs $tool"; exit 1; }
done
cmake --preset release -B "$build" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j 2 --target barbershop-study study_floor >/dev/null
study="$PWD/$build/barbershop-study --runs $runs --truth-runs $truth"
floor="$PWD/$build/bench/study_floor $((runs + truth))"
locals="$PWD/$build/bench/study_floor --locals $((runs + truth))"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions of a whole command, start-up included.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" >/dev/null 2>"$work/callgrind.log" ||
    { cat "$work/callgrind.log"; exit 1; }
  sed -n 's/^summary: //p' "$work/callgrind.out"
}
# shellcheck disable=SC2086  # the commands are split into words on purpose
{
  study_instructions=$(instructions $study)
  floor_instructions=$(instructions $floor)
  locals_instructions=$(instructions $locals)
}

for ((round = 1; round <= rounds; round++)); do
  hyperfine -N --warmup 1 --runs 3 --style none --export-csv "$work/round.csv" "$study" "$floor" "$locals" \
    >/dev/null 2>"$work/hyperfine.log" || { cat "$work/hyperfine.log"; exit 1; }
  awk -F, -v s="$study" -v f="$floor" -v l="$locals" '
    $1 == s { study = $4 } $1 == f { floor = $4 } $1 == l { locals = $4 }
    END { printf "%.6f %.9f %.9f %.9f %.6f\n", study / floor, study, floor, locals, floor / locals }' \
    "$work/round.csv" >>"$work/rounds.txt"
done
# The middle of the rounds, for each time and each ratio on its own.
middle() { cut -d' ' -f"$1" "$work/rounds.txt" | sort -n | sed -n "$(((rounds + 1) / 2))p"; }
ratio=$(middle 1) study_median=$(middle 2) floor_median=$(middle 3) locals_median=$(middle 4) floor_ratio=$(middle 5)

awk -v n="$((runs + truth))" -v truth="$truth" -v s="$study_median" -v f="$floor_median" -v l="$locals_median" \
  -v r="$ratio" -v fr="$floor_ratio" -v si="$study_instructions" -v fi="$floor_instructions" \
  -v li="$locals_instructions" -v rounds="$rounds" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" '
BEGIN {
  printf "runs                    %d study runs + %d truth runs\n", n - truth, truth
  printf "instructions            barbershop-study %d, study_floor %d, study_floor --locals %d\n", si, fi, li
  printf "instruction ratios      study / floor %.2f, floor / locals %.2f\n", si / fi, fi / li
  printf "barbershop-study        %.3f s, %.2f us per run\n", s, s / n * 1e6
  printf "study_floor             %.3f s, %.2f us per run\n", f, f / n * 1e6
  printf "study_floor --locals    %.3f s, %.2f us per run\n", l, l / n * 1e6
  printf "wall-time ratios        study / floor %.2f, floor / locals %.2f (middle of %d rounds; load average %s)\n",
         r, fr, rounds, load
}'

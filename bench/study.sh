#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The study's speed beside its floor: barbershop-study --runs N --truth-runs T
# and bench/study_floor N+T (the same runs' draws and queue arithmetic,
# nothing else) timed side by side with hyperfine, each round both in turn;
# the middle of several rounds, as time per run (of the N + T) and the ratio.
#   bench/study.sh [N [T]]      (default N 2000, T 10 N)
# Builds the release preset's programs into build-study-bench.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-2000}
truth=${2:-$((10 * runs))}
rounds=5
build=build-study-bench
command -v hyperfine >/dev/null || { echo "study.sh: needs hyperfine"; exit 1; }
cmake --preset release -B "$build" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j 2 --target barbershop-study study_floor >/dev/null
study="$PWD/$build/barbershop-study --runs $runs --truth-runs $truth"
floor="$PWD/$build/bench/study_floor $((runs + truth))"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for ((round = 1; round <= rounds; round++)); do
  hyperfine -N --warmup 1 --runs 3 --style none --export-csv "$work/round.csv" "$study" "$floor" \
    >/dev/null 2>"$work/hyperfine.log" || { cat "$work/hyperfine.log"; exit 1; }
  awk -F, -v s="$study" -v f="$floor" '
    $1 == s { study = $4 } $1 == f { floor = $4 }
    END { printf "%.6f %.9f %.9f\n", study / floor, study, floor }' "$work/round.csv" >>"$work/rounds.txt"
done
read -r ratio study_median floor_median < <(sort -n "$work/rounds.txt" | sed -n "$(((rounds + 1) / 2))p")

awk -v n="$((runs + truth))" -v s="$study_median" -v f="$floor_median" -v r="$ratio" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" '
BEGIN {
  printf "runs               %d study runs + %d truth runs\n", n - '"$truth"', '"$truth"'
  printf "barbershop-study   %.3f s, %.2f us per run\n", s, s / n * 1e6
  printf "study_floor        %.3f s, %.2f us per run\n", f, f / n * 1e6
  printf "ratio              %.2f (middle of '"$rounds"' rounds; load average %s)\n", r, load
}'

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The study programs' speed beside their floor, bench/study_floor: the same
# days' mandated work and nothing else (the draws, the customer table
# through its column variables, the day's float totals, the day's six
# measures, and the same t-intervals or the same rule's running statistics),
# with study_floor --locals (the same without the table) for scale. Three
# workloads:
#   the default study   barbershop-study --runs N --truth-runs T
#   several D           barbershop-study --days 5,20,80 --runs N --truth-runs T
#   the rule judged     barbershop-days --runs 2000 --most-days 38247
#                       (38,247 days: the most that 2,000 applications and
#                       10,000 truth runs leave within the generator's period)
#   bench/study.sh [N [T]]      (default N 2000, T 10 N)
# Instructions first (valgrind's callgrind; they do not move with the
# machine's load), then wall time: hyperfine times each program and its
# floors side by side, each round all in turn, and each time and each ratio
# is the middle of its rounds. Builds the release preset's programs into
# build-study-bench.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-2000}
truth=${2:-$((10 * runs))}
rule_runs=2000
rule_most_days=38247
rule_truth=10000
rounds=5
build="build-study-bench"
for tool in hyperfine valgrind; do
  command -v "$tool" >/dev/null || { echo "study.sh: needs $tool"; exit 1; }
done
cmake --preset release -B "$build" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j 2 --target barbershop-study barbershop-days study_floor >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions of a whole command, start-up included.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" >/dev/null 2>"$work/callgrind.log" ||
    { cat "$work/callgrind.log"; exit 1; }
  sed -n 's/^summary: //p' "$work/callgrind.out"
}

# measure NAME PROGRAM FLOOR_ARGUMENTS: the program, its floor and the floor
# with locals, counted and then timed side by side.
measure() {
  local name=$1 program=$2 floor_arguments=$3
  local floor="$PWD/$build/bench/study_floor $floor_arguments"
  local locals="$PWD/$build/bench/study_floor --locals $floor_arguments"
  local program_count floor_count locals_count
  # shellcheck disable=SC2086  # the commands are split into words on purpose
  {
    program_count=$(instructions $program)
    floor_count=$(instructions $floor)
    locals_count=$(instructions $locals)
  }
  rm -f "$work/rounds.txt"
  for ((round = 1; round <= rounds; round++)); do
    # Named, since a command with a comma in it is quoted in the CSV.
    hyperfine -N --warmup 1 --runs 3 --style none --export-csv "$work/round.csv" \
      -n program "$program" -n floor "$floor" -n locals "$locals" \
      >/dev/null 2>"$work/hyperfine.log" || { cat "$work/hyperfine.log"; exit 1; }
    awk -F, '
      $1 == "program" { program = $4 } $1 == "floor" { floor = $4 } $1 == "locals" { locals = $4 }
      END { printf "%.6f %.9f %.9f %.9f %.6f\n", program / floor, program, floor, locals, floor / locals }' \
      "$work/round.csv" >>"$work/rounds.txt"
  done
  # The middle of the rounds, for each time and each ratio on its own.
  middle() { cut -d' ' -f"$1" "$work/rounds.txt" | sort -n | sed -n "$(((rounds + 1) / 2))p"; }
  awk -v name="$name" -v program="${program#"$PWD/$build/"}" -v floor="${floor#"$PWD/$build/"}" \
    -v pi="$program_count" -v fi="$floor_count" -v li="$locals_count" \
    -v r="$(middle 1)" -v p="$(middle 2)" -v f="$(middle 3)" -v l="$(middle 4)" -v fr="$(middle 5)" \
    -v rounds="$rounds" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" '
  BEGIN {
    printf "%s\n  %s\n  against %s\n", name, program, floor
    printf "  instructions        program %.0f, floor %.0f, floor --locals %.0f\n", pi, fi, li
    printf "  instruction ratios  program / floor %.2f, floor / locals %.2f\n", pi / fi, fi / li
    printf "  wall time           program %.3f s, floor %.3f s, floor --locals %.3f s\n", p, f, l
    printf "  wall-time ratios    program / floor %.2f, floor / locals %.2f (middle of %d rounds; load average %s)\n",
           r, fr, rounds, load
  }'
}

measure "the default study" "$PWD/$build/barbershop-study --runs $runs --truth-runs $truth" "study 20 $runs $truth"
measure "several D" "$PWD/$build/barbershop-study --days 5,20,80 --runs $runs --truth-runs $truth" \
  "study 5,20,80 $runs $truth"
measure "the rule judged" \
  "$PWD/$build/barbershop-days --runs $rule_runs --most-days $rule_most_days --truth-runs $rule_truth" \
  "rule $rule_runs $rule_most_days $rule_truth"

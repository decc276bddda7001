#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-process cost of barbershop, next to a minimal static C program that
# writes the same bytes with one write(2) (bench/baseline_writer.c):
#   - median wall time, program / baseline   (hyperfine -N, middle of 7 rounds)
#   - instructions executed by the process   (valgrind --tool=callgrind),
#     in two parts: the run itself (main and all it calls) and everything
#     around it (start-up before main, exit after it)
#   - write(2) calls into a pipe and a file  (strace)
# It measures the static build (the "static" preset, BARBERSHOP_STATIC=ON);
# with --dynamic, the default dynamically linked build instead (the
# "release" preset), for comparison only.
# With --check, exits 1 unless the measured program is a static-pie (no
# program interpreter, no shared libraries: readelf), the run takes <= 250000
# instructions, start-up and exit <= 60000, and the report leaves in one
# write into a pipe and into a file; the wall-time ratio is only reported,
# since a busy machine can move it, and is left out where there is no
# hyperfine (Debian testing has had none).
# The budget is in two parts because the two change for different reasons.
# Start-up is where the faults this budget exists to catch show most: the
# C++ runtime linked dynamically (the loader binds it before main: about
# 1.7 million instructions, which is why the measured build is static) and
# iostream or locale set-up (static constructors). The run grows when the
# compiler inlines more (GCC 14 inlines std::to_chars); the C baseline's
# start-up is no yardstick for either, as its own cost moves between
# toolchains (GCC 14's static C program registers its unwind tables at
# start-up: 17 thousand instructions with GCC 12, 142 thousand with GCC 14).
# Both programs run with an empty environment (env -i): static glibc's
# start-up walks the environment, so the count would otherwise depend on
# the caller's variables.
# Builds into its own folder, build-startup (build-startup-dynamic with
# --dynamic), with the C baseline writer turned on.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
preset=static
build="build-startup"
case "${1:-}" in
  --check) check=true ;;
  --dynamic) preset=release; build="build-startup-dynamic" ;;
esac
max_run_instructions=250000
max_around_instructions=60000
max_writes=1

cmake --preset "$preset" -B "$build" -DBUILD_TESTING=OFF -DBARBERSHOP_BASELINE=ON >/dev/null
cmake --build "$build" -j 2 --target barbershop baseline_writer >/dev/null
program=$PWD/$build/barbershop
baseline=$PWD/$build/bench/baseline_writer
# Full paths: env -i leaves no PATH to look them up by.
valgrind=$(command -v valgrind) && strace=$(command -v strace) && readelf=$(command -v readelf) ||
  { echo "startup: needs valgrind, strace and readelf"; exit 1; }
hyperfine=$(command -v hyperfine) || hyperfine=
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for writer in "$baseline" "$program"; do
  verdict=$(scripts/check-golden "${writer##*/}" "$writer") || { echo "$verdict"; exit 1; }
done

# Wall time: both side by side in each hyperfine run, output to /dev/null,
# no shell. hyperfine times one command after the other, so a machine that
# drifts during a run favours one of them; several short rounds, taking
# the middle round, keep that drift out of the figures.
rounds=7
((${#hyperfine} > 0)) || rounds=0
for ((round = 1; round <= rounds; round++)); do
  env -i "$hyperfine" -N --warmup 50 --runs 300 --style none --export-csv "$work/round.csv" \
    "$baseline" "$program" >/dev/null 2>"$work/hyperfine.log" || { cat "$work/hyperfine.log"; exit 1; }
  awk -F, -v b="$baseline" -v p="$program" '
    $1 == b { base = $4 } $1 == p { prog = $4 }
    END { printf "%.6f %.9f %.9f\n", prog / base, prog, base }' "$work/round.csv" >>"$work/rounds.txt"
done
if ((rounds > 0)); then
  read -r ratio program_median baseline_median < <(sort -n "$work/rounds.txt" | sed -n "$(((rounds + 1) / 2))p")
  ratio=$(printf '%.3f' "$ratio")
fi

# Instructions of the whole process, start-up included; with
# --toggle-collect=main, only those of main and what it calls.
instructions() {  # program [valgrind option]
  env -i "$valgrind" --tool=callgrind --callgrind-out-file=/dev/null ${2:+"$2"} "$1" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}
program_instructions=$(instructions "$program")
run_instructions=$(instructions "$program" --toggle-collect=main)
around_instructions=$((program_instructions - run_instructions))
baseline_instructions=$(instructions "$baseline")

# write(2) calls into a pipe and into a file.
env -i "$strace" -f -e trace=write -o "$work/pipe.trace" "$program" | cat >/dev/null
env -i "$strace" -f -e trace=write -o "$work/file.trace" "$program" >"$work/report.txt"
pipe_writes=$(grep -c 'write(' "$work/pipe.trace")
file_writes=$(grep -c 'write(' "$work/file.trace")

# How the measured program is linked: a static-pie has no program
# interpreter, needs no shared library and is position-independent (ELF
# type DYN).
elf=$("$readelf" -h -l -d "$program")
if grep -qE '^ +INTERP |\(NEEDED\)' <<<"$elf"; then linked=dynamic
elif grep -qE 'Type: +DYN' <<<"$elf"; then linked=static-pie
else linked="static, fixed address"; fi

printf 'linked             %s (%s build)\n' "$linked" "$preset"
if ((rounds > 0)); then
  printf 'median wall time   barbershop %.1f us, baseline %.1f us, ratio %s (target <= 1.15)\n' \
    "$(awk -v s="$program_median" 'BEGIN { print s * 1e6 }')" \
    "$(awk -v s="$baseline_median" 'BEGIN { print s * 1e6 }')" "$ratio"
else
  echo 'median wall time   not measured: no hyperfine (apt-get install hyperfine where the release has it)'
fi
printf 'instructions       barbershop %s: the run %s (target <= %s), start-up and exit %s (target <= %s); baseline %s\n' \
  "$program_instructions" "$run_instructions" "$max_run_instructions" \
  "$around_instructions" "$max_around_instructions" "$baseline_instructions"
printf 'write(2) calls     into a pipe %s, into a file %s (target <= %s)\n' \
  "$pipe_writes" "$file_writes" "$max_writes"

if $check; then
  # Each limit that is passed is kept in a list, which is then told line by
  # line (so that the log says which regression it is) and decides the exit
  # status: a limit told as passed is a failure.
  over=()
  [[ "$linked" == static-pie ]] ||
    over+=("the measured program is $linked, not a static-pie: BARBERSHOP_STATIC did not make it static")
  for limit in "the run's instructions|$run_instructions|$max_run_instructions" \
      "start-up and exit instructions|$around_instructions|$max_around_instructions" \
      "write(2) calls into a pipe|$pipe_writes|$max_writes" \
      "write(2) calls into a file|$file_writes|$max_writes"; do
    IFS='|' read -r what figure most <<<"$limit"
    ((figure <= most)) || over+=("$what $figure > $most")
  done
  for problem in "${over[@]}"; do
    echo "startup: over target: $problem"
  done
  ((${#over[@]} == 0)) || exit 1
  echo "startup: within target"
fi

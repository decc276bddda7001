#!/usr/bin/env bash
# Builds the program with every compiler and flag set a user might choose,
# runs each build, and compares its report byte for byte with the golden
# file. The tests run in every build too, and the Release program runs
# under valgrind. Any difference, warning or sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."

golden=tests/golden/full_run.txt
sanitize="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# name | compiler | flags
configs=(
  "gcc-O0|g++|-O0"
  "gcc-O3-native|g++|-O3 -march=native -ffp-contract=fast"
  "gcc-sanitize|g++|$sanitize"
  "clang-O0|clang++|-O0"
  "clang-O3-native|clang++|-O3 -march=native -ffp-contract=fast"
  "clang-sanitize|clang++|$sanitize"
)

failures=0
check_run() {  # name, command...: the report must equal the golden file, stderr must stay empty
  local name=$1; shift
  local out err
  out=$(mktemp); err=$(mktemp)
  local status=0
  "$@" >"$out" 2>"$err" || status=$?
  if ((status != 0)); then
    echo "FAIL $name: exit status $status"; cat "$err"; failures=$((failures + 1))
  elif ! cmp -s "$out" "$golden"; then
    echo "FAIL $name: report differs from $golden"; diff -u "$golden" "$out" | head -20; failures=$((failures + 1))
  elif [[ -s "$err" ]]; then
    echo "FAIL $name: wrote to stderr"; cat "$err"; failures=$((failures + 1))
  else
    echo "ok   $name: $(wc -l <"$out") lines, identical to $golden"
  fi
  rm -f "$out" "$err"
}

for config in "${configs[@]}"; do
  IFS='|' read -r name compiler flags <<<"$config"
  dir=build-$name
  echo "== $name: $compiler $flags"
  cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_FLAGS="$flags" \
    -DBARBERSHOP_WERROR=ON >"$dir.log" 2>&1 || { cat "$dir.log"; exit 1; }
  cmake --build "$dir" -j 2 >>"$dir.log" 2>&1 || { cat "$dir.log"; exit 1; }
  if ! ctest --test-dir "$dir" --output-on-failure -j 2 >>"$dir.log" 2>&1; then
    echo "FAIL $name: tests"; tail -40 "$dir.log"; failures=$((failures + 1))
  fi
  check_run "$name" "$dir/barbershop"
  rm -f "$dir.log"
done

# The shipped Release program is static: memcheck cannot follow glibc's
# own start-up there (see the suppressions) nor replace malloc, so the same
# Release code also runs dynamically linked, where memcheck sees the heap.
echo "== valgrind: Release build, static as shipped and dynamically linked"
make --no-print-directory build >/dev/null
cmake -S . -B build-release-dynamic -DCMAKE_BUILD_TYPE=Release -DBARBERSHOP_LINK=DYNAMIC -DBUILD_TESTING=OFF >/dev/null
cmake --build build-release-dynamic -j 2 --target barbershop >/dev/null
check_run "valgrind-static" valgrind -q --error-exitcode=1 \
  --suppressions=scripts/valgrind-static-glibc.supp build/barbershop
check_run "valgrind-dynamic" valgrind -q --error-exitcode=1 --leak-check=full \
  --errors-for-leak-kinds=definite,indirect build-release-dynamic/barbershop

if ((failures > 0)); then
  echo "matrix: $failures failure(s)"
  exit 1
fi
echo "matrix: all ${#configs[@]} builds and both valgrind runs print the golden report"

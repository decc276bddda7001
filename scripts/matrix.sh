#!/usr/bin/env bash
# Builds the program with every compiler and flag set a user might choose,
# runs each build, and compares its report byte for byte with the golden
# file (scripts/check-golden). The tests run in every build too, and the
# Release program runs under valgrind. Any difference, warning or sanitizer
# report fails. Every configuration runs even after one has failed; the end
# names each failure.
#
# Tests left out here (ctest -E "$not_per_flags"): those whose result does
# not depend on the flags being tried, which CI already runs once in
# `make test`:
#   barbershop_*  the companions' tests (Python tools; any future companion
#                 registers its tests under the prefix barbershop_)
#   Build.*       tests that configure and build the project again
#                 themselves (the link modes)
set -euo pipefail
cd "$(dirname "$0")/.."

not_per_flags='^(barbershop_|Build\.)'
sanitize="-O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# The optimised builds target a fixed instruction-set level rather than
# -march=native: the result is the same on every machine that runs it, and
# no compiler warning depends on which CPU CI happens to get (clang 19 warns
# about some CPUs' feature sets under -march=native). x86-64-v3 brings FMA,
# which -ffp-contract=fast may use to fuse the model's multiply-adds: the
# arithmetic this build is here to try. The dynamic loader says which levels
# this machine runs; elsewhere the compiler's default target is used.
target=""
if [[ "$(uname -m)" == x86_64 ]]; then
  for level in x86-64-v3 x86-64-v2; do
    if /lib64/ld-linux-x86-64.so.2 --help 2>/dev/null | grep -q "$level (supported"; then
      target="-march=$level"; break
    fi
  done
fi
echo "matrix: optimised builds use ${target:-the default target of each compiler}"

# name | compiler | flags
configs=(
  "gcc-O0|g++|-O0"
  "gcc-O3|g++|-O3 $target -ffp-contract=fast"
  "gcc-sanitize|g++|$sanitize"
  "clang-O0|clang++|-O0"
  "clang-O3|clang++|-O3 $target -ffp-contract=fast"
  "clang-sanitize|clang++|$sanitize"
)

failed=()
fail() { failed+=("$1"); }

for config in "${configs[@]}"; do
  IFS='|' read -r name compiler flags <<<"$config"
  dir=build-$name
  echo "== $name: $compiler $flags"
  if ! cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_CXX_FLAGS="$flags" \
         -DBARBERSHOP_WERROR=ON >"$dir.log" 2>&1 ||
     ! cmake --build "$dir" -j 2 >>"$dir.log" 2>&1; then
    echo "FAIL $name: build"; tail -30 "$dir.log"; fail "$name (build)"; continue
  fi
  if ! ctest --test-dir "$dir" --output-on-failure -j 2 -E "$not_per_flags" >>"$dir.log" 2>&1; then
    echo "FAIL $name: tests"; tail -40 "$dir.log"; fail "$name (tests)"
  fi
  scripts/check-golden "$name" "$dir/barbershop" || fail "$name (report)"
  rm -f "$dir.log"
done

# The shipped Release program is static: memcheck cannot follow glibc's
# own start-up there (see the suppressions) nor replace malloc, so the same
# Release code also runs dynamically linked, where memcheck sees the heap.
echo "== valgrind: Release build, static as shipped and dynamically linked"
if make --no-print-directory build >/dev/null &&
   cmake -S . -B build-release-dynamic -DCMAKE_BUILD_TYPE=Release -DBARBERSHOP_LINK=DYNAMIC -DBUILD_TESTING=OFF >/dev/null &&
   cmake --build build-release-dynamic -j 2 --target barbershop >/dev/null; then
  scripts/check-golden valgrind-static valgrind -q --error-exitcode=1 \
    --suppressions=scripts/valgrind-static-glibc.supp build/barbershop || fail valgrind-static
  scripts/check-golden valgrind-dynamic valgrind -q --error-exitcode=1 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect build-release-dynamic/barbershop || fail valgrind-dynamic
else
  echo "FAIL valgrind: the Release builds did not build"; fail "valgrind (build)"
fi

if ((${#failed[@]} > 0)); then
  echo "matrix: ${#failed[@]} failure(s): ${failed[*]}"
  exit 1
fi
echo "matrix: all ${#configs[@]} builds and both valgrind runs print the golden report"

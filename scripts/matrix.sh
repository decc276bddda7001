#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program with every compiler and flag set a user might choose:
# the gcc-* and clang-* workflow presets of CMakePresets.json (configure,
# build, and the tests whose result depends on the flags). Each build's
# report is compared byte for byte with the golden file
# (scripts/check-golden), and the Release program of `make build` runs under
# valgrind. Any difference, warning or sanitizer report fails. First, every
# configure preset must configure what its name says: gcc-* GCC, clang-*
# Clang, static the static build and the others not. Every build runs even
# after one has failed; the end names each failure.
set -euo pipefail
cd "$(dirname "$0")/.."

# The optimised presets target a fixed instruction-set level rather than
# -march=native, read from BARBERSHOP_MARCH: the result is the same on every
# machine that runs it, and no warning depends on which CPU CI gets (clang 19
# warns about some CPUs' feature sets under -march=native). x86-64-v3 brings
# FMA, which -ffp-contract=fast may use to fuse the model's multiply-adds:
# the arithmetic those builds are there to try. The dynamic loader says which
# levels this machine runs; elsewhere the compiler's default target is used.
BARBERSHOP_MARCH=""
if [[ "$(uname -m)" == x86_64 ]]; then
  # Read whole: grep -q on the pipe would stop reading at the first match,
  # and the loader, cut off, would fail the pipeline (pipefail) now and then.
  levels=$(/lib64/ld-linux-x86-64.so.2 --help 2>/dev/null) || true
  for level in x86-64-v3 x86-64-v2; do
    if [[ "$levels" == *"$level (supported"* ]]; then
      BARBERSHOP_MARCH="-march=$level"; break
    fi
  done
fi
export BARBERSHOP_MARCH
echo "matrix: optimised builds use ${BARBERSHOP_MARCH:-the default target of each compiler}"

presets=$(cmake --workflow --list-presets | sed -n 's/^  "\(\(gcc\|clang\)-[^"]*\)".*/\1/p')
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each step tells a failure in a line that starts with FAIL (check-golden's
# too) and goes on to the next; scripts/count-failures counts those lines, so
# that a failure told is a failure counted, and sets the exit status.
steps() {
  set +e
  echo "== what each preset configures"
  for name in $(cmake --list-presets | sed -n 's/^  "\([^"]*\)".*/\1/p'); do
    # The compiler (as CMake identifies it; any for the others) and BARBERSHOP_STATIC.
    case $name in
      gcc-*) want_compiler=GNU want_static=OFF ;;
      clang-*) want_compiler=Clang want_static=OFF ;;
      static) want_compiler="" want_static=ON ;;
      *) want_compiler="" want_static=OFF ;;
    esac
    if ! cmake --preset "$name" -B "$work/$name" -DBUILD_TESTING=OFF >"$work/$name.log" 2>&1; then
      echo "FAIL preset $name: does not configure"; tail -20 "$work/$name.log"; continue
    fi
    compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER_ID "\(.*\)")$/\1/p' "$work/$name"/CMakeFiles/*/CMakeCXXCompiler.cmake)
    static=$(sed -n 's/^BARBERSHOP_STATIC:BOOL=//p' "$work/$name/CMakeCache.txt")
    if [[ "$compiler" == "${want_compiler:-$compiler}" && "$static" == "$want_static" ]]; then
      echo "ok   preset $name: compiler $compiler, BARBERSHOP_STATIC=$static"
    else
      echo "FAIL preset $name: compiler $compiler, BARBERSHOP_STATIC=$static;" \
        "its name asks for ${want_compiler:-any compiler}, BARBERSHOP_STATIC=$want_static"
    fi
  done

  for name in $presets; do
    echo "== $name"
    if ! cmake --workflow --preset "$name" >"build-$name.log" 2>&1; then
      echo "FAIL $name: build or tests"; tail -40 "build-$name.log"; continue
    fi
    scripts/check-golden "$name" "build-$name/barbershop" && rm -f "build-$name.log"
  done

  echo "== valgrind: the Release program"
  if make --no-print-directory build >/dev/null; then
    scripts/check-golden valgrind valgrind -q --error-exitcode=1 --leak-check=full \
      --errors-for-leak-kinds=definite,indirect build/barbershop
  else
    echo "FAIL valgrind: the Release build did not build"
  fi
}
steps 2>&1 | scripts/count-failures matrix
echo "matrix: every preset configures what its name says; the builds ${presets//$'\n'/ } and the valgrind run print the golden report"

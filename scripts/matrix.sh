#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program with every compiler and flag set a user might choose:
# the gcc-* and clang-* workflow presets of CMakePresets.json (configure,
# build, and the tests whose result depends on the flags). Each build's
# report is compared byte for byte with the golden file
# (scripts/check-golden), and the Release program of `make build` runs under
# valgrind. Any difference, warning or sanitizer report fails. Every build
# runs even after one has failed; the end names each failure.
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
  for level in x86-64-v3 x86-64-v2; do
    if /lib64/ld-linux-x86-64.so.2 --help 2>/dev/null | grep -q "$level (supported"; then
      BARBERSHOP_MARCH="-march=$level"; break
    fi
  done
fi
export BARBERSHOP_MARCH
echo "matrix: optimised builds use ${BARBERSHOP_MARCH:-the default target of each compiler}"

presets=$(cmake --workflow --list-presets | sed -n 's/^  "\(\(gcc\|clang\)-[^"]*\)".*/\1/p')
failed=()
for name in $presets; do
  echo "== $name"
  if ! cmake --workflow --preset "$name" >"build-$name.log" 2>&1; then
    echo "FAIL $name: build or tests"; tail -40 "build-$name.log"; failed+=("$name"); continue
  fi
  scripts/check-golden "$name" "build-$name/barbershop" || failed+=("$name (report)")
  rm -f "build-$name.log"
done

echo "== valgrind: the Release program"
if make --no-print-directory build >/dev/null; then
  scripts/check-golden valgrind valgrind -q --error-exitcode=1 --leak-check=full \
    --errors-for-leak-kinds=definite,indirect build/barbershop || failed+=(valgrind)
else
  echo "FAIL valgrind: the Release build did not build"; failed+=("valgrind (build)")
fi

if ((${#failed[@]} > 0)); then
  echo "matrix: ${#failed[@]} failure(s): ${failed[*]}"
  exit 1
fi
echo "matrix: the builds ${presets//$'\n'/ } and the valgrind run print the golden report"

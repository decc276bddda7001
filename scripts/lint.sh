#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Static analysis: clang-tidy (its fixed list of checks is in .clang-tidy)
# and cppcheck over every C++ source of the project, the companions' Python
# (lint-python.sh), and the licence line at the top of every source file,
# script and manual page. Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd -P)  # as CMake writes paths into the compilation database

build=build-lint
# No precompiled header: clang-tidy reads each file as it is, with its own includes.
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
# Every C++ source of the project's folders, found without git, so that a
# source tree from an archive is checked the same way.
sources=$(find app model output report sim study tests bench tools -name '*.cpp' 2>/dev/null | LC_ALL=C sort)

# clang-tidy reads how each file is compiled from the build's compilation
# database: a source missing there would be checked with no include paths,
# or not at all, so every one must be in it.
database=$build/compile_commands.json
for source in $sources; do
  grep -q "\"file\": \"$top/$source\"" "$database" ||
    { echo "lint: $source is not in $database (a target that is not configured?)"; exit 1; }
done

echo "== clang-tidy"
# run-clang-tidy (installed with clang-tidy) runs one clang-tidy per source,
# two at a time; its arguments are patterns, so each path is anchored.
patterns=$(for source in $sources; do echo "^$top/${source//./\\.}\$"; done)
# shellcheck disable=SC2086  # one pattern per source
if ! run-clang-tidy -p "$build" -j 2 -quiet $patterns >"$build/clang-tidy.log" 2>&1; then
  grep -E -A3 '(warning|error):' "$build/clang-tidy.log" || cat "$build/clang-tidy.log"
  echo "lint: clang-tidy found the above"
  exit 1
fi

echo "== cppcheck"
# Findings not reported, and why (cppcheck 2.17; 2.10 reports none of them):
suppressions=(
  # System headers are not given to cppcheck; the compilers check those includes.
  missingIncludeSystem
  # Information, not a finding: 2.17 analyses fewer branches in long test functions.
  normalCheckLevelMaxBranches
  # A style suggestion: the loop stops at the first bad character and reports its row.
  useStlAlgorithm:tests/support/report_text.cpp
  # Wrong: std::fill writes the row's cells through this reference.
  constVariableReference:tests/support/fresh_run.h
  # Wrong: the lambda returns the string's writable char* for an argument vector.
  constParameterReference:tests/support/program_run.cpp
  # Newer cppcheck (Debian testing's) asks every member of an aggregate for
  # a default initializer; the aggregates here are initialized whole where
  # they are made (tables of cases, rows of a table), and the output block
  # is written before it is read.
  uninitMemberVarNoCtor
)
# shellcheck disable=SC2086
cppcheck --std=c++20 --language=c++ --enable=warning,style,performance,portability \
  --error-exitcode=1 --inline-suppr --quiet -I . -I tests --library=googletest \
  "${suppressions[@]/#/--suppress=}" $sources
scripts/lint-python.sh

echo "== licence lines"
# Every file of the project's folders but data (the golden report, the
# pictures) and the build's own files names its licence in its first lines
# (CMakePresets.json, which JSON allows no comment in, as a vendor field).
unlicensed=$(find .ci app bench man model output report scripts sim study tests tools \
    CMakeLists.txt CMakePresets.json Makefile .clang-tidy -type f ! -path 'tests/golden/*' ! -name '*.svg' \
    ! -path '*/__pycache__/*' 2>/dev/null | LC_ALL=C sort | while read -r file; do
  head -n 3 "$file" | grep -Eq 'SPDX-License-Identifier"?: "?MIT' || echo "$file"
done)
[[ -z "$unlicensed" ]] || { echo "$unlicensed"; echo "lint: no SPDX-License-Identifier line in the files above"; exit 1; }
echo "lint: clean"

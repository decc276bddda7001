#!/usr/bin/env bash
# Static analysis: clang-tidy (its fixed list of checks is in .clang-tidy)
# and cppcheck over every C++ source of the project. Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd -P)  # as CMake writes paths into the compilation database

build=build-lint
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
# Every C++ source of the project's folders, found without git, so that a
# source tree from an archive is checked the same way.
sources=$(find app model report sim tests bench tools -name '*.cpp' 2>/dev/null | LC_ALL=C sort)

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
# shellcheck disable=SC2086
cppcheck --std=c++20 --language=c++ --enable=warning,style,performance,portability \
  --error-exitcode=1 --inline-suppr --quiet -I . -I tests \
  --library=googletest --suppress=missingIncludeSystem $sources
echo "lint: clean"

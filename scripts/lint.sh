#!/usr/bin/env bash
# Static analysis: clang-tidy (settings in .clang-tidy) and cppcheck over
# every source of the project. Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-lint
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
# Every C++ source of the project's folders, found without git, so that a
# source tree from an archive is checked the same way.
sources=$(find app model output report sim tests bench tools -name '*.cpp' 2>/dev/null | LC_ALL=C sort)

echo "== clang-tidy"
# shellcheck disable=SC2086
clang-tidy -p "$build" --quiet $sources

echo "== cppcheck"
# shellcheck disable=SC2086
cppcheck --std=c++20 --language=c++ --enable=warning,style,performance,portability \
  --error-exitcode=1 --inline-suppr --quiet -I . -I tests \
  --library=googletest --suppress=missingIncludeSystem $sources
scripts/lint-python.sh
echo "lint: clean"

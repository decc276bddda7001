#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The checks that judge other work, each run on a case it must fail and on
# one it must pass, so that a check that tells a failure and still exits 0
# is caught:
#   count-failures  scripts/count-failures: FAIL lines counted and named,
#                   the last one without its line feed too; exit 1
#   refused         the refused-configure check (link_check.cmake
#                   CHECK=refused) on a project that refuses nothing
#   presets         presets_check.cmake on CMakePresets.json and on a copy
#                   whose compilers and static build are swapped
#   make-test       `make test` on a tiny project whose one test fails, with
#                   and without make -i, and on one whose test passes
#   matrix          scripts/matrix.sh with a cmake and a make that fail every
#                   build: its failures counted, exit 1 (its passing run is
#                   `make matrix` itself)
#   tests/check_scripts_test.sh GROUP CMAKE [MAKE]
set -uo pipefail
cd "$(dirname "$0")/.." || exit
group=$1 cmake=$2 make=${3:-make}
source=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A project of no language with one test that runs `cmake -E RESULT`.
tiny_project() {
  mkdir -p "$1"
  printf '%s\n' 'cmake_minimum_required(VERSION 3.20)' 'project(tiny LANGUAGES NONE)' 'enable_testing()' \
    "add_test(NAME tiny COMMAND \${CMAKE_COMMAND} -E $2)" 'set_tests_properties(tiny PROPERTIES TIMEOUT 60)' \
    >"$1/CMakeLists.txt"
}

# exit status | what it prints, standard output and error together (a bash
# pattern) | the command and its arguments, one per line
case $group in
  count-failures)
    cases=(
      "0|ok   a
ok   b|sh
-c
printf 'ok   a\nok   b\n' | scripts/count-failures matrix"
      "1|ok   a
FAIL one: broke
ok   b
FAIL two words: broke too
matrix: 2 failure(s): one, two words|sh
-c
printf 'ok   a\nFAIL one: broke\nok   b\nFAIL two words: broke too\n' | scripts/count-failures matrix"
      "1|ok   a
FAIL last: no line feed after it
cross: 1 failure(s): last|sh
-c
printf 'ok   a\nFAIL last: no line feed after it' | scripts/count-failures cross"
      "0|FAILED: not a FAIL line
 FAIL neither|sh
-c
printf 'FAILED: not a FAIL line\n FAIL neither\n' | scripts/count-failures matrix"
      "0||sh
-c
scripts/count-failures matrix </dev/null"
    )
    ;;
  refused)
    mkdir -p "$work/accepting"
    printf '%s\n' 'cmake_minimum_required(VERSION 3.20)' 'project(accepting LANGUAGES NONE)' \
      >"$work/accepting/CMakeLists.txt"
    cases=(
      "1|FAIL -DCMAKE_CXX_FLAGS=-O2 -ffast-math: exit 0, expected one line with '-ffast-math is refused: *
FAIL -DCMAKE_CXX_COMPILER=*/tests/support/c++-refusing-static -DBARBERSHOP_STATIC=ON: exit 0, expected one line with 'BARBERSHOP_STATIC=ON, but this toolchain cannot link *
CMake Error at tests/link_check.cmake:*
  11 of the 11 configures did not stop with their one line|$cmake
-DCHECK=refused
-DSOURCE_DIR=$work/accepting
-DWORK_DIR=$work/refused
-DGENERATOR=Unix Makefiles
-DCXX=c++
-DBUILD_TYPE=Release
-P
tests/link_check.cmake"
    )
    ;;
  presets)
    sed -e 's/"CMAKE_CXX_COMPILER": "g++"/"CMAKE_CXX_COMPILER": "clang++"/' \
        -e 's/"BARBERSHOP_STATIC": "ON"/"BARBERSHOP_STATIC": "OFF"/' CMakePresets.json >"$work/wrong.json"
    cases=(
      "0|*-- ok   preset static: compiler '', BARBERSHOP_STATIC=ON
*-- ok   preset gcc-O0: compiler 'g++', BARBERSHOP_STATIC=OFF
*-- ok   preset clang-O0: compiler 'clang++', BARBERSHOP_STATIC=OFF*|$cmake
-DPRESETS=CMakePresets.json
-DWORK_DIR=$work/presets
-P
tests/presets_check.cmake"
      "1|*FAIL preset static: compiler '', BARBERSHOP_STATIC=OFF, but its name asks for any compiler, BARBERSHOP_STATIC=ON
FAIL preset gcc-O0: compiler 'clang++', BARBERSHOP_STATIC=OFF, but its name asks for g++, BARBERSHOP_STATIC=OFF
FAIL preset gcc-O3: *
FAIL preset gcc-sanitize: *4 preset(s) do not set what their names say*|$cmake
-DPRESETS=$work/wrong.json
-DWORK_DIR=$work/presets
-P
tests/presets_check.cmake"
    )
    ;;
  make-test)
    tiny_project "$work/fails" false
    tiny_project "$work/passes" true
    if [[ ! -x "$make" ]]; then
      echo "SKIPPED: no make to run \`make test\` with"
      exit 0
    fi
    # A user's make at the top level, none of the make (or ctest) this test
    # runs under, with this build's cmake and ctest; one word a line.
    run_make=$(printf '%s\n' env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS "PATH=$(dirname "$cmake"):$PATH" "$make" \
               --no-print-directory -f "$source/Makefile")
    cases=(
      "2|*The following tests FAILED:*tiny (Failed)*
make: \*\*\* \[$source/Makefile:[0-9]*: test-steps\] Error 1|$run_make
-C
$work/fails
test"
      "2|*The following tests FAILED:*tiny (Failed)*
$source/Makefile:[0-9]*: \*\*\* make test: the build or a test failed (above).  Stop.|$run_make
-i
-C
$work/fails
test"
      "0|*100% tests passed, 0 tests failed out of 1*|$run_make
-C
$work/passes
test"
    )
    ;;
  matrix)
    # Stand-ins that list one configure preset and no workflow, so that no
    # build's log is written into the checkout, and fail everything else.
    mkdir -p "$work/bin"
    printf '%s\n' '#!/bin/sh' 'case "$*" in' \
      '  "--list-presets") printf "Available configure presets:\n\n  \"gcc-fake\" - a stand-in\n" ;;' \
      '  "--workflow --list-presets") printf "Available workflow presets:\n\n" ;;' \
      '  *) echo "stand-in cmake: $*" >&2; exit 1 ;;' 'esac' >"$work/bin/cmake"
    printf '%s\n' '#!/bin/sh' 'echo "stand-in make: $*" >&2' 'exit 2' >"$work/bin/make"
    chmod +x "$work/bin/cmake" "$work/bin/make"
    cases=(
      "1|*
FAIL preset gcc-fake: does not configure
*FAIL valgrind: the Release build did not build
matrix: 2 failure(s): preset gcc-fake, valgrind|env
PATH=$work/bin:$PATH
scripts/matrix.sh"
    )
    ;;
  *)
    echo "usage: tests/check_scripts_test.sh count-failures|refused|presets|make-test|matrix CMAKE [MAKE]" >&2
    exit 2
    ;;
esac

failed=()
for case in "${cases[@]}"; do
  want_status=${case%%|*}
  rest=${case#*|}
  want=${rest%%|*}
  mapfile -t arguments <<<"${rest#*|}"
  status=0
  got=$("${arguments[@]}" 2>&1) || status=$?
  # shellcheck disable=SC2053  # $want is a pattern
  if [[ "$status" != "$want_status" || "$got" != $want ]]; then
    failed+=("${arguments[*]}: exit $status (expected $want_status), printed:
$got
(expected:
$want)")
  fi
done

# Each failure is told from the list that decides the exit status.
for failure in "${failed[@]}"; do
  echo "FAIL $failure"
done
((${#failed[@]} == 0)) || exit 1
echo "$group: each of the ${#cases[@]} cases gave its exit status and its lines"

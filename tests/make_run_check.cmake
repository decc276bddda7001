# SPDX-License-Identifier: MIT
# `make run` as a user runs it, from the top of the checkout: the report
# alone on standard output, and on standard error one line saying that it
# builds the program when there is none yet, nothing when it is up to date.
#   cmake -DMAKE=<GNU make> -DSOURCE_DIR=<project> -DBUILD_DIR=<this build>
#         -DWORK_DIR=<dir> -DGOLDEN=<golden report> -P make_run_check.cmake
# Two runs, neither of which builds: in this build, whose program is up to
# date, and in an empty folder where the first step, the configure, fails
# at once, as CMake is asked for a platform that its Makefile generator
# does not have (the build's own chatter and a failed build's log take the
# same way out).
cmake_policy(VERSION 3.20)

if(NOT MAKE)
  message("SKIPPED: no make to run `make run` with")
  return()
endif()
string(RANDOM LENGTH 10 run)
set(WORK_DIR "${WORK_DIR}/run-${run}")
file(READ "${GOLDEN}" golden)

# A user's make at the top level: none of the make (or ctest) this test
# runs under.
macro(make_run build)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env --unset=MAKEFLAGS --unset=MAKELEVEL --unset=MFLAGS ${ARGN}
            "${MAKE}" run "BUILD=${build}"
    WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
endmacro()

make_run("${BUILD_DIR}")
if(NOT status EQUAL 0 OR NOT out STREQUAL golden OR NOT err STREQUAL "")
  string(LENGTH "${out}" bytes)
  message(FATAL_ERROR "make run with an up-to-date program: exit ${status}, ${bytes} bytes on standard output "
    "(the report has 16375), and on standard error, which should be empty:\n${err}")
endif()

make_run("${WORK_DIR}/fresh" "CMAKE_GENERATOR=Unix Makefiles" CMAKE_GENERATOR_PLATFORM=No-such-platform)
set(said "barbershop: building the program first, into ${WORK_DIR}/fresh/ (later runs reuse it)...\n")
string(FIND "${err}" "${said}" at)
string(FIND "${err}" "No-such-platform" log_at)
string(REPLACE "${said}" "" rest "${err}")
string(FIND "${rest}" "barbershop: building" again)
file(REMOVE_RECURSE "${WORK_DIR}")
if(status EQUAL 0 OR NOT out STREQUAL "" OR NOT at EQUAL 0 OR log_at LESS 0 OR NOT again EQUAL -1)
  message(FATAL_ERROR "make run with no program yet, whose configure fails: exit ${status} (should not be 0); "
    "standard output, which should be empty:\n${out}\nstandard error, which should be the line\n${said}once, "
    "then the configure's log:\n${err}")
endif()
message(STATUS "make run: the report alone when up to date; one line before building, and a failed build's log on standard error")

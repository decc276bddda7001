# How the program is linked, read from the built files with readelf and
# nm, and whether it runs:
#   - the program of the build under test (MAIN_PROGRAM, configured with
#     MAIN_LINK) is static where this compiler, with this build's flags,
#     makes a static(-pie) program that runs, and dynamic otherwise;
#   - a table of builds, each from an empty folder with flags a user may
#     give (or a stand-in for another toolchain), and what each must give:
#     static or dynamic, a PIE (ELF type DYN) or not, no crtfastmath.o
#     (set_fast_math), a status line that says so and why, and the golden
#     report.
# Each run works in a folder of its own beneath WORK_DIR, so that two runs
# of the suite at once do not share one.
#
#   cmake -DSOURCE_DIR=<project> -DWORK_DIR=<dir> -DGENERATOR=<generator>
#         -DCXX=<compiler> -DCXX_FLAGS=<flags> -DLINKER_FLAGS=<flags>
#         -DMAIN_PROGRAM=<program> -DMAIN_LINK=<AUTO|STATIC|DYNAMIC>
#         -DPOSITION_INDEPENDENT_CODE=<the build's CMAKE_POSITION_INDEPENDENT_CODE, or empty>
#         -DGOLDEN=<golden report> -DREADELF=<readelf> -DNM=<nm>
#         -P link_mode_check.cmake
# CXX_FLAGS and LINKER_FLAGS are those of the build's configuration.
# Prints "SKIPPED:" and stops where readelf or nm is missing.

cmake_policy(VERSION 3.20)

foreach(tool READELF NM)
  if(NOT ${tool} OR NOT EXISTS "${${tool}}")
    message("SKIPPED: no ${tool} to read the program with")
    return()
  endif()
endforeach()

string(RANDOM LENGTH 10 run)
set(WORK_DIR "${WORK_DIR}/run-${run}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(READ "${GOLDEN}" golden)

set(failures "")
macro(fail text)
  message("FAIL ${text}")
  list(APPEND failures "${text}")
endmacro()

# Reads `program` with readelf and nm; sets <prefix>_STATIC (no
# interpreter, no NEEDED), <prefix>_PIE (ELF type DYN) and <prefix>_FASTMATH.
function(read_program prefix program)
  execute_process(COMMAND "${READELF}" -h -l -d "${program}"
    RESULT_VARIABLE status OUTPUT_VARIABLE elf ERROR_VARIABLE elf)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf cannot read ${program}:\n${elf}")
  endif()
  if(elf MATCHES "[ \t]INTERP[ \t]" OR elf MATCHES "\\(NEEDED\\)")
    set(${prefix}_STATIC OFF PARENT_SCOPE)
  else()
    set(${prefix}_STATIC ON PARENT_SCOPE)
  endif()
  if(elf MATCHES "Type:[ \t]+DYN")
    set(${prefix}_PIE ON PARENT_SCOPE)
  else()
    set(${prefix}_PIE OFF PARENT_SCOPE)
  endif()
  execute_process(COMMAND "${NM}" "${program}" OUTPUT_VARIABLE symbols ERROR_QUIET)
  if(symbols MATCHES "set_fast_math")
    set(${prefix}_FASTMATH ON PARENT_SCOPE)
  else()
    set(${prefix}_FASTMATH OFF PARENT_SCOPE)
  endif()
endfunction()

# Sets `out` to what this check calls a program of that kind, and
# `out`_SAID to how the configure's status line names it.
function(describe out static pie)
  if(static AND pie)
    set(${out} "static-pie" PARENT_SCOPE)
    set(${out}_SAID "static-pie" PARENT_SCOPE)
  elseif(static)
    set(${out} "static, not position-independent" PARENT_SCOPE)
    set(${out}_SAID "statically, not position-independent" PARENT_SCOPE)
  elseif(pie)
    set(${out} "dynamic PIE" PARENT_SCOPE)
    set(${out}_SAID "dynamically, position-independent" PARENT_SCOPE)
  else()
    set(${out} "dynamic, not position-independent" PARENT_SCOPE)
    set(${out}_SAID "dynamically, not position-independent" PARENT_SCOPE)
  endif()
endfunction()

# Whether this compiler, given `flags` (a list), makes a one-line program
# that links and runs; sets `result`.
function(probe_runs result name)
  file(WRITE "${WORK_DIR}/probe.cpp" "#include <cstdio>\nint main() { return std::puts(\"probe\") < 0; }\n")
  execute_process(
    COMMAND "${CXX}" ${ARGN} "${WORK_DIR}/probe.cpp" -o "${WORK_DIR}/${name}"
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(status EQUAL 0)
    execute_process(COMMAND "${WORK_DIR}/${name}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  endif()
  if(status EQUAL 0)
    set(${result} ON PARENT_SCOPE)
  else()
    set(${result} OFF PARENT_SCOPE)
  endif()
endfunction()

# --- The build under test ----------------------------------------------------------

separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
separate_arguments(linker_flags UNIX_COMMAND "${LINKER_FLAGS}")
read_program(main "${MAIN_PROGRAM}")
# Its flags may turn position independence off; the table below holds
# that decision to written-down cases, so here only the static question is
# asked, of the kind of program this build is.
if(main_PIE)
  probe_runs(main_static_runs main-probe ${cxx_flags} ${linker_flags} -fPIE -static-pie)
else()
  probe_runs(main_static_runs main-probe ${cxx_flags} ${linker_flags} -static)
endif()
string(TOUPPER "${MAIN_LINK}" main_link)
if(main_link STREQUAL "STATIC")
  set(want_static ON)
elseif(main_link STREQUAL "DYNAMIC")
  set(want_static OFF)
else()
  set(want_static ${main_static_runs})
endif()
describe(got ${main_STATIC} ${main_PIE})
if(NOT main_STATIC STREQUAL want_static)
  fail("the program of this build (BARBERSHOP_LINK=${MAIN_LINK}) is ${got}; a static one made with its flags runs: ${main_static_runs}")
elseif(NOT "${POSITION_INDEPENDENT_CODE}" STREQUAL "" AND NOT POSITION_INDEPENDENT_CODE AND main_PIE)
  fail("the program of this build is ${got}; CMAKE_POSITION_INDEPENDENT_CODE is OFF")
elseif(NOT " ${CXX_FLAGS} ${LINKER_FLAGS} " MATCHES "pie|PIE|PIC|pic" AND NOT main_PIE
       AND NOT "${POSITION_INDEPENDENT_CODE}" MATCHES "^(OFF|0|FALSE|NO)$")
  fail("the program of this build is ${got}; nothing in its flags turns position independence off")
else()
  message(STATUS "this build (BARBERSHOP_LINK=${MAIN_LINK}): ${got}")
endif()

# --- Builds with the flags a user may give -----------------------------------------

# What this compiler can make at all, without any build's flags.
probe_runs(static_pie_runs static-pie-probe -fPIE -static-pie)
probe_runs(static_runs static-probe -static)
probe_runs(asan_runs asan-probe -fsanitize=address)
# A multi-configuration generator, for a sanitizer in one configuration of several.
find_program(NINJA ninja)
if(NINJA AND asan_runs)
  set(multi_config_asan_runs ON)
else()
  set(multi_config_asan_runs OFF)
endif()
# Why a case whose probe failed is not tried.
set(static_pie_runs_missing "this compiler makes no static-pie program that runs")
set(static_runs_missing "this compiler makes no static program that runs")
set(asan_runs_missing "this compiler makes no AddressSanitizer program that runs")
set(multi_config_asan_runs_missing "needs ninja (ninja-build) and an AddressSanitizer program that runs")

# name | BARBERSHOP_LINK | an earlier configure of the same folder | cmake
# arguments | static | PIE | needs | why
# (CMAKE_SYSTEM_NAME given makes CMake cross-compile: the configure may not
# run the test program, but the program it builds runs here all the same. A
# CMAKE_CXX_COMPILER in the arguments is a driver in tests/support that makes
# this compiler behave as another toolchain does. A -G in the arguments
# comes after this build's generator and wins; a multi-config generator
# builds its first configuration, Debug, into a folder of that name.)
# Arguments are ^-separated. `static`: ON, OFF, STATIC_PIE (static where a
# static-pie runs here) or STATIC (where a plain static program runs).
# `needs`: a probe above that must have passed, or nothing. `why`: words the
# configure's status line must give after naming the kind of program.
set(cases
  "STATIC, Release, -ffast-math|STATIC||-DCMAKE_BUILD_TYPE=Release^-DCMAKE_CXX_FLAGS=-ffast-math|ON|ON|static_pie_runs|BARBERSHOP_LINK is STATIC and a static-pie C++ test program links and runs"
  "dynamic (lower case), -Ofast -fno-PIE, no build type|dynamic||-DCMAKE_CXX_FLAGS=-Ofast -fno-PIE|OFF|OFF||BARBERSHOP_LINK is DYNAMIC"
  "AUTO, Release, -O2 in CMAKE_CXX_FLAGS, -Ofast -fno-PIE in CMAKE_CXX_FLAGS_RELEASE|AUTO||-DCMAKE_BUILD_TYPE=Release^-DCMAKE_CXX_FLAGS=-O2^-DCMAKE_CXX_FLAGS_RELEASE=-Ofast -fno-PIE|STATIC|OFF||a static C++ test program"
  "AUTO, -fsanitize=address in CMAKE_CXX_FLAGS, no build type|AUTO||-DCMAKE_CXX_FLAGS=-fsanitize=address|OFF|ON|asan_runs|a static-pie C++ test program does not work"
  "AUTO, Debug, -fsanitize=address added to CMAKE_CXX_FLAGS_DEBUG of a configured folder|AUTO|-DCMAKE_BUILD_TYPE=Debug|-DCMAKE_BUILD_TYPE=Debug^-DCMAKE_CXX_FLAGS_DEBUG=-g -fsanitize=address|OFF|ON|asan_runs|a static-pie C++ test program does not work"
  "AUTO, RelWithDebInfo, -fsanitize=address in CMAKE_EXE_LINKER_FLAGS_RELWITHDEBINFO|AUTO||-DCMAKE_BUILD_TYPE=RelWithDebInfo^-DCMAKE_EXE_LINKER_FLAGS_RELWITHDEBINFO=-fsanitize=address|OFF|ON|asan_runs|a static-pie C++ test program does not work"
  "AUTO, Release, CMAKE_POSITION_INDEPENDENT_CODE=OFF|AUTO||-DCMAKE_BUILD_TYPE=Release^-DCMAKE_POSITION_INDEPENDENT_CODE=OFF|STATIC|OFF||a static C++ test program"
  "AUTO, Release, -no-pie in CMAKE_EXE_LINKER_FLAGS_RELEASE|AUTO||-DCMAKE_BUILD_TYPE=Release^-DCMAKE_EXE_LINKER_FLAGS_RELEASE=-no-pie|STATIC|OFF||a static C++ test program"
  "AUTO, Release, cross-compiling (CMAKE_SYSTEM_NAME given) without an emulator|AUTO||-DCMAKE_BUILD_TYPE=Release^-DCMAKE_SYSTEM_NAME=Linux|ON|ON|static_pie_runs|a static-pie C++ test program links (cross-compiling: not run)"
  "AUTO, Release, cross-compiling without an emulator, -fsanitize=address in CMAKE_CXX_FLAGS|AUTO||-DCMAKE_BUILD_TYPE=Release^-DCMAKE_SYSTEM_NAME=Linux^-DCMAKE_CXX_FLAGS=-fsanitize=address|OFF|ON|asan_runs|a static-pie C++ test program does not work"
  "STATIC, Release, a toolchain that links no static-pie|STATIC||-DCMAKE_BUILD_TYPE=Release^-DCMAKE_CXX_COMPILER=${SOURCE_DIR}/tests/support/c++-refusing-static|ON|OFF|static_runs|BARBERSHOP_LINK is STATIC and a static-pie C++ test program does not work"
  "AUTO, Release, a compiler that makes no PIE unless asked|AUTO||-DCMAKE_BUILD_TYPE=Release^-DCMAKE_CXX_COMPILER=${SOURCE_DIR}/tests/support/c++-without-default-pie|ON|ON|static_pie_runs|a static-pie C++ test program links and runs"
  "AUTO, Ninja Multi-Config (Debug, Release, RelWithDebInfo), -fsanitize=address in CMAKE_CXX_FLAGS_DEBUG alone|AUTO||-G^Ninja Multi-Config^-DCMAKE_CXX_FLAGS_DEBUG=-g -fsanitize=address|OFF|ON|multi_config_asan_runs|a static-pie C++ test program does not work")

# The compiler the drivers in tests/support that stand for other toolchains
# run; the refusing one stands for a toolchain that links no static-pie.
set(ENV{BARBERSHOP_CHECK_CXX} "${CXX}")
set(ENV{BARBERSHOP_REFUSED} "-static-pie")
set(number 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 mode)
  list(GET fields 2 first)
  list(GET fields 3 arguments)
  string(REPLACE "^" ";" first "${first}")
  string(REPLACE "^" ";" arguments "${arguments}")
  list(GET fields 4 want_static)
  list(GET fields 5 want_pie)
  list(GET fields 6 needs)
  list(GET fields 7 why)
  if(want_static STREQUAL "STATIC_PIE")
    set(want_static ${static_pie_runs})
  elseif(want_static STREQUAL "STATIC")
    set(want_static ${static_runs})
  endif()
  if(needs AND NOT ${needs})
    message(STATUS "${name}: not tried, ${${needs}_missing}")
    continue()
  endif()
  math(EXPR number "${number} + 1")
  set(dir "${WORK_DIR}/build-${number}")
  set(status 0)
  set(log "")
  foreach(configure IN ITEMS first arguments)
    if(status EQUAL 0 AND NOT "${${configure}}" STREQUAL "")
      execute_process(
        COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${dir}" -G "${GENERATOR}"
                "-DCMAKE_CXX_COMPILER=${CXX}" ${${configure}} -DBUILD_TESTING=OFF -DBARBERSHOP_LINK=${mode}
        RESULT_VARIABLE status OUTPUT_VARIABLE configure_log ERROR_VARIABLE configure_log)
      string(APPEND log "${configure_log}")
    endif()
  endforeach()
  if(status EQUAL 0)
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${dir}" --target barbershop --parallel 2
      RESULT_VARIABLE status OUTPUT_VARIABLE build_log ERROR_VARIABLE build_log)
    string(APPEND log "${build_log}")
  endif()
  if(NOT status EQUAL 0)
    fail("${name}: the build failed:\n${log}")
    continue()
  endif()
  set(program "${dir}/barbershop")
  if(NOT EXISTS "${program}" AND EXISTS "${dir}/Debug/barbershop")
    set(program "${dir}/Debug/barbershop")
  endif()
  read_program(built "${program}")
  describe(got ${built_STATIC} ${built_PIE})
  describe(want ${want_static} ${want_pie})
  set(case_failed OFF)
  if(NOT got STREQUAL want)
    fail("${name}: the program is ${got}; expected ${want}")
    set(case_failed ON)
  endif()
  # The configure says in one status line how it links the program (the
  # last such line: a folder configured twice says it twice), and why.
  string(REGEX MATCHALL "-- barbershop: linking the program [^\n]*" status_lines "${log}")
  list(POP_BACK status_lines status_line)
  string(FIND "${status_line}" "-- barbershop: linking the program ${got_SAID}: " said_at)
  string(FIND "${status_line}" "${why}" why_at)
  if(NOT said_at EQUAL 0 OR why_at LESS 0)
    fail("${name}: the status line is '${status_line}'; for a ${got} program it should be 'linking the program ${got_SAID}: ...${why}...'")
    set(case_failed ON)
  endif()
  if(built_FASTMATH)
    fail("${name}: set_fast_math (crtfastmath.o) is linked")
    set(case_failed ON)
  endif()
  execute_process(COMMAND "${program}" OUTPUT_FILE "${dir}/report.txt" RESULT_VARIABLE status)
  file(READ "${dir}/report.txt" report)
  if(NOT status EQUAL 0 OR NOT report STREQUAL golden)
    fail("${name}: exit status ${status}, report differs from the golden file")
    set(case_failed ON)
  endif()
  if(NOT case_failed)
    message(STATUS "${name}: ${got}, no set_fast_math, golden report")
  endif()
endforeach()

if(failures)
  list(LENGTH failures count)
  message(FATAL_ERROR "${count} link check(s) failed; the builds are kept in ${WORK_DIR}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")

# SPDX-License-Identifier: MIT
# What the build decides about linking, read from the built files:
#   CHECK=program  this build's programs are static-pie with
#                  BARBERSHOP_STATIC=ON and dynamic without it
#                  (PROGRAMS, STATIC)
#   CHECK=static   a build with BARBERSHOP_STATIC=ON from an empty folder,
#                  with -fno-pie among the flags it is given, gives every
#                  program named in NAMES as a static-pie, and barbershop
#                  prints the golden report; a name that is not a target of
#                  that configure is skipped and said so; where the
#                  toolchain cannot link a static-pie, the configure's
#                  refusal is shown and the check skipped
#   CHECK=refused  the configure stops with one line naming the cause, for
#                  each fast-math flag, for BARBERSHOP_STATIC with a
#                  sanitizer in each place a flag can come from, and for
#                  BARBERSHOP_STATIC with a toolchain that has no static
#                  libraries (tests/support/c++-refusing-static); each
#                  configure that goes through is a FAIL line, and any
#                  fails the check
#   cmake -DCHECK=... -DSOURCE_DIR=<project> -DWORK_DIR=<dir>
#         -DGENERATOR=<generator> -DCXX=<compiler> -DBUILD_TYPE=<type>
#         -DPROGRAMS=<program file;...> -DNAMES=<program target;...>
#         -DSTATIC=<ON|OFF> -DGOLDEN=<golden report> -DREADELF=<readelf>
#         -P link_check.cmake

cmake_policy(VERSION 3.20)

if(NOT CHECK STREQUAL "refused" AND NOT EXISTS "${READELF}")
  message("SKIPPED: no readelf (binutils) to read the programs with")
  return()
endif()

# "static-pie" (ELF type DYN, no interpreter, no shared libraries),
# "dynamic", or "static, fixed address".
function(link_kind out program)
  execute_process(COMMAND "${READELF}" -h -l -d "${program}"
    RESULT_VARIABLE status OUTPUT_VARIABLE elf ERROR_VARIABLE elf)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf cannot read ${program}:\n${elf}")
  elseif(elf MATCHES "[ \t]INTERP[ \t]" OR elf MATCHES "\\(NEEDED\\)")
    set(${out} "dynamic" PARENT_SCOPE)
  elseif(elf MATCHES "Type:[ \t]+DYN")
    set(${out} "static-pie" PARENT_SCOPE)
  else()
    set(${out} "static, fixed address" PARENT_SCOPE)
  endif()
endfunction()

# Configures SOURCE_DIR in `dir` with this build's generator and compiler
# and the arguments that follow: -D options, and NAME=VALUE for a variable
# of the configure's environment; sets `status` and `log`.
macro(configure dir)
  set(_options "")
  set(_environment "")
  foreach(_argument IN ITEMS ${ARGN})
    if(_argument MATCHES "^-")
      list(APPEND _options "${_argument}")
    else()
      list(APPEND _environment "${_argument}")
    endif()
  endforeach()
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env ${_environment}
            "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${dir}" -G "${GENERATOR}" "-DCMAKE_CXX_COMPILER=${CXX}"
            -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DBUILD_TESTING=OFF ${_options}
    RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
endmacro()

if(NOT BUILD_TYPE)
  set(BUILD_TYPE Release)
endif()
string(TOUPPER "${BUILD_TYPE}" CONFIG)
# Each run works in a folder of its own, so that two runs at once share none.
string(RANDOM LENGTH 10 run)
set(WORK_DIR "${WORK_DIR}/run-${run}")

if(CHECK STREQUAL "program")
  if(STATIC)
    set(want "static-pie")
  else()
    set(want "dynamic")
  endif()
  foreach(program IN LISTS PROGRAMS)
    link_kind(got "${program}")
    if(NOT got STREQUAL want)
      message(FATAL_ERROR "${program} is ${got}; with BARBERSHOP_STATIC=${STATIC} it should be ${want}")
    endif()
    message(STATUS "${program}: ${got}")
  endforeach()

elseif(CHECK STREQUAL "static")
  # -fno-pie, as a distribution or a user may give it, must not keep the
  # code from linking into a static-pie. CMake's file API names the targets
  # the configure made.
  file(WRITE "${WORK_DIR}/.cmake/api/v1/query/codemodel-v2" "")
  configure("${WORK_DIR}" -DBARBERSHOP_STATIC=ON "CXXFLAGS=$ENV{CXXFLAGS} -fno-pie")
  if(NOT status EQUAL 0 AND log MATCHES "barbershop: (BARBERSHOP_STATIC=ON, but [^\n]*)")
    file(REMOVE_RECURSE "${WORK_DIR}")
    message("SKIPPED: ${CMAKE_MATCH_1}")
    return()
  elseif(NOT status EQUAL 0)
    message(FATAL_ERROR "the configure with BARBERSHOP_STATIC=ON failed:\n${log}")
  endif()
  file(GLOB model "${WORK_DIR}/.cmake/api/v1/reply/codemodel-v2-*.json")
  file(READ "${model}" model)
  string(JSON targets GET "${model}" configurations 0 targets)
  string(JSON count LENGTH "${targets}")
  set(made "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON target GET "${targets}" ${i} name)
    list(APPEND made "${target}")
  endforeach()
  set(built "")
  foreach(name IN LISTS NAMES)
    if(name IN_LIST made)
      list(APPEND built "${name}")
    else()
      message(STATUS "SKIPPED ${name}: not a target of this configure")
    endif()
  endforeach()
  if(NOT "barbershop" IN_LIST built)
    message(FATAL_ERROR "the configure with BARBERSHOP_STATIC=ON made no barbershop target (NAMES: ${NAMES})")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK_DIR}" --config ${BUILD_TYPE} --parallel 2
                          --target ${built}
    RESULT_VARIABLE status OUTPUT_VARIABLE build_log ERROR_VARIABLE build_log)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the build with BARBERSHOP_STATIC=ON failed:\n${log}${build_log}")
  endif()
  foreach(name IN LISTS built)
    file(GLOB_RECURSE program "${WORK_DIR}/${name}")  # a multi-config generator's too
    list(GET program 0 program)
    link_kind(got "${program}")
    if(NOT got STREQUAL "static-pie")
      message(FATAL_ERROR "with BARBERSHOP_STATIC=ON, ${name} is ${got}, not a static-pie (kept in ${WORK_DIR})")
    endif()
    message(STATUS "${name}: static-pie")
  endforeach()
  file(GLOB_RECURSE program "${WORK_DIR}/barbershop")
  list(GET program 0 program)
  execute_process(COMMAND "${program}" OUTPUT_VARIABLE report RESULT_VARIABLE status)
  file(READ "${GOLDEN}" golden)
  if(NOT status EQUAL 0 OR NOT report STREQUAL golden)
    message(FATAL_ERROR "the static-pie exits with ${status} and does not print the golden report (kept in ${WORK_DIR})")
  endif()
  list(JOIN built ", " built)
  message(STATUS "BARBERSHOP_STATIC=ON: ${built} static-pie; barbershop prints the golden report")

elseif(CHECK STREQUAL "refused")
  # What is given (-D options, or NAME=VALUE in the environment) | the line
  # the configure must stop with. One folder for the -D flags, configured
  # again for each: each argument not given is reset. CMake reads CXXFLAGS
  # and LDFLAGS only where it configures a folder for the first time, so
  # each of those gets a new one.
  set(sanitizer "BARBERSHOP_STATIC=ON with -fsanitize= in the build's flags gives a program that crashes")
  set(cases
    "-DCMAKE_CXX_FLAGS=-O2 -ffast-math|-ffast-math is refused: it changes the report's numbers"
    "-DCMAKE_CXX_FLAGS_${CONFIG}=-Ofast|-Ofast is refused: it changes the report's numbers"
    "-DCMAKE_EXE_LINKER_FLAGS=-funsafe-math-optimizations|-funsafe-math-optimizations is refused"
    "-DCMAKE_EXE_LINKER_FLAGS_${CONFIG}=-Ofast -g|-Ofast is refused"
    "-DCMAKE_CXX_FLAGS=-fsanitize=address^-DBARBERSHOP_STATIC=ON|${sanitizer}"
    "-DCMAKE_CXX_FLAGS_${CONFIG}=-O1 -fsanitize=undefined^-DBARBERSHOP_STATIC=ON|${sanitizer}"
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address^-DBARBERSHOP_STATIC=ON|${sanitizer}"
    "-DCMAKE_EXE_LINKER_FLAGS_${CONFIG}=-fsanitize=address -g^-DBARBERSHOP_STATIC=ON|${sanitizer}"
    "CXXFLAGS=-O2 -fsanitize=address^-DBARBERSHOP_STATIC=ON|${sanitizer}"
    "LDFLAGS=-fsanitize=undefined^-DBARBERSHOP_STATIC=ON|${sanitizer}"
    "-DCMAKE_CXX_COMPILER=${SOURCE_DIR}/tests/support/c++-refusing-static^-DBARBERSHOP_STATIC=ON|BARBERSHOP_STATIC=ON, but this toolchain cannot link a static-pie C++ program: install the static C and C++ libraries (libc.a, libstdc++.a) or leave the option off")
  # The stand-in runs this build's compiler.
  set(ENV{BARBERSHOP_CHECK_CXX} "${CXX}")
  set(failures "")
  foreach(case IN LISTS cases)
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 arguments)
    list(GET case 1 want)
    string(REPLACE "^" ";" arguments "${arguments}")
    if(arguments MATCHES "CMAKE_CXX_COMPILER|^(CXXFLAGS|LDFLAGS)=")
      string(MD5 dir "${arguments}")
      set(dir "${WORK_DIR}/${dir}")
      set(reset "")
    else()
      set(dir "${WORK_DIR}/flags")
      set(reset -DBARBERSHOP_STATIC=OFF -DCMAKE_CXX_FLAGS= -DCMAKE_CXX_FLAGS_${CONFIG}= -DCMAKE_EXE_LINKER_FLAGS=
                -DCMAKE_EXE_LINKER_FLAGS_${CONFIG}=)
    endif()
    configure("${dir}" ${reset} ${arguments})
    # CMake prints the message indented under "CMake Error at ...", and a
    # blank line after it.
    string(REGEX MATCHALL "\n +barbershop: [^\n]*\n\n" said "${log}")
    list(LENGTH said lines)
    string(FIND "${said}" "${want}" at)
    list(JOIN arguments " " given)
    if(status EQUAL 0 OR NOT lines EQUAL 1 OR at LESS 0)
      string(REPLACE ";" "," log "${log}")  # one entry of the list
      list(APPEND failures "${given}: exit ${status}, expected one line with '${want}':\n${log}")
    else()
      string(STRIP "${said}" said)
      message(STATUS "${given}: ${said}")
    endif()
  endforeach()
  # Each failure is told from the list that decides the exit status.
  foreach(failure IN LISTS failures)
    message("FAIL ${failure}")
  endforeach()
  if(failures)
    list(LENGTH failures count)
    list(LENGTH cases all)
    message(FATAL_ERROR "${count} of the ${all} configures did not stop with their one line")
  endif()
else()
  message(FATAL_ERROR "CHECK must be program, static or refused, not '${CHECK}'")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")

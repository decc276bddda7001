# SPDX-License-Identifier: MIT
# Every configure preset sets what its name says: gcc-* the compiler g++,
# clang-* clang++, static BARBERSHOP_STATIC on and every other preset off.
# Each preset is configured, with what it inherits as CMake itself resolves
# it, in a project of no language beside a copy of the presets file (no
# compiler runs, a fraction of a second each), and its cache read back.
# `make matrix` checks, beside this, which compiler each one really finds.
#   cmake -DPRESETS=<CMakePresets.json> -DWORK_DIR=<dir> -P presets_check.cmake
cmake_policy(VERSION 3.20)

# Each run works in a folder of its own, so that two runs at once share none.
string(RANDOM LENGTH 10 run)
set(WORK_DIR "${WORK_DIR}/run-${run}")
file(MAKE_DIRECTORY "${WORK_DIR}")
configure_file("${PRESETS}" "${WORK_DIR}/CMakePresets.json" COPYONLY)
file(WRITE "${WORK_DIR}/CMakeLists.txt" "cmake_minimum_required(VERSION 3.20)\nproject(presets LANGUAGES NONE)\n")

execute_process(COMMAND "${CMAKE_COMMAND}" --list-presets WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE status OUTPUT_VARIABLE listed ERROR_VARIABLE listed)
string(REGEX MATCHALL "\n  \"[^\"]+\"" names "${listed}")
string(REGEX REPLACE "\n  \"([^\"]+)\"" "\\1" names "${names}")
if(NOT status EQUAL 0 OR NOT names)
  message(FATAL_ERROR "FAIL ${PRESETS}: no configure preset listed (exit ${status}):\n${listed}")
endif()

# The value a cache entry was given, or "" where it has none.
function(cache_value out cache name)
  file(STRINGS "${cache}" entry REGEX "^${name}:[A-Z]*=")
  string(REGEX REPLACE "^[^=]*=" "" entry "${entry}")
  set(${out} "${entry}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(name IN LISTS names)
  set(binary "${WORK_DIR}/build-${name}")
  execute_process(COMMAND "${CMAKE_COMMAND}" --preset "${name}" -B "${binary}" WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT status EQUAL 0)
    string(REPLACE ";" "," log "${log}")  # one entry of the list
    list(APPEND failures "preset ${name}: does not configure:\n${log}")
    continue()
  endif()
  cache_value(compiler "${binary}/CMakeCache.txt" CMAKE_CXX_COMPILER)
  cache_value(static "${binary}/CMakeCache.txt" BARBERSHOP_STATIC)
  get_filename_component(compiler_name "${compiler}" NAME)
  if(name MATCHES "^gcc-")
    set(want_compiler "g++")
    set(compiler_pattern "^g\\+\\+(-[0-9.]+)?$")
  elseif(name MATCHES "^clang-")
    set(want_compiler "clang++")
    set(compiler_pattern "^clang\\+\\+(-[0-9.]+)?$")
  else()
    set(want_compiler "any compiler")
    set(compiler_pattern "")
  endif()
  if(name STREQUAL "static")
    set(want_static ON)
  else()
    set(want_static OFF)
  endif()
  if(static)
    set(static ON)
  else()
    set(static OFF)
  endif()
  if((compiler_pattern AND NOT compiler_name MATCHES "${compiler_pattern}") OR NOT static STREQUAL want_static)
    list(APPEND failures "preset ${name}: compiler '${compiler}', BARBERSHOP_STATIC=${static}, but its name asks for ${want_compiler}, BARBERSHOP_STATIC=${want_static}")
  else()
    message(STATUS "ok   preset ${name}: compiler '${compiler}', BARBERSHOP_STATIC=${static}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")

# Each failure is told from the list that decides the exit status.
foreach(failure IN LISTS failures)
  message("FAIL ${failure}")
endforeach()
if(failures)
  list(LENGTH failures count)
  message(FATAL_ERROR "${count} preset(s) do not set what their names say")
endif()

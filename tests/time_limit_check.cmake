# SPDX-License-Identifier: MIT
# Every test of the build has a time limit (CTest's TIMEOUT property, above
# 0), so that a test that hangs fails under its own name instead of holding
# up the whole run; names each test without one.
#   cmake -DCTEST=<ctest> -DBUILD_DIR=<build> -DWORK_DIR=<dir> -DSELF=<this test's name>
#         -P time_limit_check.cmake
# The tests are listed by `ctest --show-only=json-v1` from a folder of its
# own whose test file names the build's: ctest writes a log into the folder
# it runs in, and the build's own log belongs to the run this test is in.
cmake_policy(VERSION 3.20)

string(RANDOM LENGTH 10 run)
set(WORK_DIR "${WORK_DIR}/run-${run}")
file(WRITE "${WORK_DIR}/CTestTestfile.cmake" "subdirs(\"${BUILD_DIR}\")\n")
execute_process(COMMAND "${CTEST}" --show-only=json-v1 WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE status OUTPUT_VARIABLE json ERROR_VARIABLE errors)
file(REMOVE_RECURSE "${WORK_DIR}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest --show-only=json-v1 failed (${status}):\n${errors}")
endif()

string(JSON last ERROR_VARIABLE none LENGTH "${json}" tests)
if(none OR last EQUAL 0)
  message(FATAL_ERROR "ctest --show-only=json-v1 listed no test:\n${json}${errors}")
endif()
math(EXPR last "${last} - 1")
set(without "")
set(seen_self FALSE)
foreach(index RANGE ${last})
  string(JSON name GET "${json}" tests ${index} name)
  if(name STREQUAL SELF)
    set(seen_self TRUE)
  endif()
  set(limit 0)
  string(JSON properties ERROR_VARIABLE none GET "${json}" tests ${index} properties)
  if(NOT none)
    string(JSON count LENGTH "${properties}")
    set(property 0)
    while(property LESS count)
      string(JSON property_name GET "${properties}" ${property} name)
      if(property_name STREQUAL "TIMEOUT")
        string(JSON limit GET "${properties}" ${property} value)
      endif()
      math(EXPR property "${property} + 1")
    endwhile()
  endif()
  if(NOT limit GREATER 0)
    list(APPEND without "${name}")
  endif()
endforeach()

# The list must be this build's: this test is one of its tests.
if(NOT seen_self)
  message(FATAL_ERROR "${SELF} is not among the tests ctest lists for ${BUILD_DIR}")
endif()
if(without)
  list(JOIN without "\n  " without)
  message(FATAL_ERROR "tests without a time limit (TIMEOUT):\n  ${without}")
endif()
message(STATUS "every test of ${BUILD_DIR} has a time limit")

# SPDX-License-Identifier: MIT
# The customer table's static assertion stops the build exactly where a
# day stops fitting the table: a copy of the model with a 610-minute day
# (20 customers, one more than the table's rows hold) must not compile and
# must name the table; the same copy with a 609-minute day must compile.
# Which day lengths fit is ModelBounds' table; this check is about the build.
#   cmake -DCXX=<compiler> -DSOURCE_DIR=<project> -DWORK_DIR=<dir> -P longer_day_check.cmake
# (it works in a new folder beneath WORK_DIR and removes it when it passes)
# A folder of its own per run: two runs of the suite at once share none.
string(RANDOM LENGTH 10 run)
set(WORK_DIR "${WORK_DIR}/run-${run}")
file(READ "${SOURCE_DIR}/model/model_constants.h" constants)
if(NOT constants MATCHES "DAY_MINUTES = 480;")
  message(FATAL_ERROR "model_constants.h no longer defines DAY_MINUTES = 480; adjust this check")
endif()

# Compiles a user of the table with the day set to `minutes`; sets
# `status` and `out`.
function(compile_with_day minutes)
  set(dir "${WORK_DIR}/${minutes}")
  file(COPY "${SOURCE_DIR}/model" DESTINATION "${dir}")
  string(REPLACE "DAY_MINUTES = 480;" "DAY_MINUTES = ${minutes};" changed "${constants}")
  file(WRITE "${dir}/model/model_constants.h" "${changed}")
  file(WRITE "${dir}/use.cpp" "#include \"model/model_state.h\"\nint main() { return individual[0][0]; }\n")
  execute_process(
    COMMAND "${CXX}" -std=c++20 -fsyntax-only -I "${dir}" "${dir}/use.cpp"
    RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(status "${result}" PARENT_SCOPE)
  set(out "${text}" PARENT_SCOPE)
endfunction()

compile_with_day(609)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a 609-minute day, the longest the table holds, does not compile:\n${out}")
endif()
compile_with_day(610)
if(status EQUAL 0)
  message(FATAL_ERROR "a 610-minute day compiled; its 20th customer would be written past the table")
endif()
if(NOT out MATCHES "more customers than the customer table has rows")
  message(FATAL_ERROR "the compiler stopped, but not at the table's assertion:\n${out}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
message(STATUS "a 609-minute day compiles; a 610-minute day stops the build at the table's assertion")

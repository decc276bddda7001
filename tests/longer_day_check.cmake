# A working day longer than the customer table can hold must not compile.
# Copies the model with the day lengthened to 1,000 minutes (32 customers
# for a table of 20 rows) and expects the compiler to stop with the
# table's static assertion.
#   cmake -DCXX=<compiler> -DSOURCE_DIR=<project> -DWORK_DIR=<dir> -P longer_day_check.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${SOURCE_DIR}/model" DESTINATION "${WORK_DIR}")
file(READ "${SOURCE_DIR}/model/model_constants.h" constants)
string(REPLACE "DAY_MINUTES = 480;" "DAY_MINUTES = 1000;" longer "${constants}")
if(longer STREQUAL constants)
  message(FATAL_ERROR "model_constants.h no longer defines DAY_MINUTES = 480; adjust this check")
endif()
file(WRITE "${WORK_DIR}/model/model_constants.h" "${longer}")
file(WRITE "${WORK_DIR}/use.cpp" "#include \"model/model_state.h\"\nint main() { return individual[0][0]; }\n")
execute_process(
  COMMAND "${CXX}" -std=c++20 -fsyntax-only -I "${WORK_DIR}" "${WORK_DIR}/use.cpp"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(status EQUAL 0)
  message(FATAL_ERROR "a 1,000-minute day compiled; the table would overflow at run time")
endif()
if(NOT out MATCHES "more customers than the customer table has rows")
  message(FATAL_ERROR "the compiler stopped, but not at the table's assertion:\n${out}")
endif()
message(STATUS "a 1,000-minute day stops the build at the table's assertion")

# SPDX-License-Identifier: MIT
# Each folder of the program includes only itself and the folders below
# it: app on top, then study, sim, report, and model and output at the bottom.
# The libraries enforce this for whatever has to link; this check also
# sees a header included for its inline functions or constants alone.
#   cmake -DSOURCE_DIR=<project> -P layers_check.cmake
cmake_policy(VERSION 3.20)

# folder | the folders its files may include
set(layers
  "app|app study sim report model output"
  "study|study sim report model output"
  "sim|sim report model output"
  "report|report model output"
  "model|model"
  "output|output")

set(failures 0)
foreach(layer IN LISTS layers)
  string(REPLACE "|" ";" fields "${layer}")
  list(GET fields 0 folder)
  list(GET fields 1 allowed)
  separate_arguments(allowed UNIX_COMMAND "${allowed}")
  file(GLOB files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  if(NOT files)
    message(SEND_ERROR "${folder}/ holds no source file; adjust this check")
  endif()
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"/]*)/.*$" "\\1" included "${line}")
      if(included STREQUAL line OR NOT included IN_LIST allowed)
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
        message(SEND_ERROR "${name} includes upwards or sideways: ${line}")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures EQUAL 0)
  message(STATUS "every folder includes only itself and the folders below it")
endif()

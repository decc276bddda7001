# How the program is linked, read from the built files with readelf:
#   - BARBERSHOP_LINK=STATIC gives a program without a program interpreter
#     and without NEEDED libraries; DYNAMIC gives one with an interpreter;
#   - the program of the build under test (MAIN_PROGRAM, configured with
#     MAIN_LINK) is static where this compiler, with this build's flags,
#     links a static(-pie) program at all, and dynamic otherwise;
#   - a position-independent build gives an ELF of type DYN (a PIE);
#   - with -ffast-math (the STATIC build) or -Ofast (the DYNAMIC build) in
#     CMAKE_CXX_FLAGS, no crtfastmath.o (set_fast_math) is linked and the
#     report is still the golden one.
# The STATIC and DYNAMIC programs are built alone, from empty folders.
#
#   cmake -DSOURCE_DIR=<project> -DWORK_DIR=<dir> -DGENERATOR=<generator>
#         -DCXX=<compiler> -DCXX_FLAGS=<flags> -DLINKER_FLAGS=<flags>
#         -DMAIN_PROGRAM=<program> -DMAIN_LINK=<AUTO|STATIC|DYNAMIC>
#         -DPOSITION_INDEPENDENT_CODE=<the build's CMAKE_POSITION_INDEPENDENT_CODE, or empty>
#         -DGOLDEN=<golden report> -DREADELF=<readelf> -DNM=<nm>
#         -P link_mode_check.cmake
# Prints "SKIPPED:" and stops where readelf or nm is missing.

foreach(tool READELF NM)
  if(NOT ${tool} OR NOT EXISTS "${${tool}}")
    message("SKIPPED: no ${tool} to read the program with")
    return()
  endif()
endforeach()

# What the build asked for, not what it decided: a program on an ELF
# system is position-independent unless the build turned that off.
set(PIE ON)
if(NOT "${POSITION_INDEPENDENT_CODE}" STREQUAL "" AND NOT POSITION_INDEPENDENT_CODE)
  set(PIE OFF)
elseif(" ${CXX_FLAGS} ${LINKER_FLAGS} " MATCHES " -(no-pie|fno-pie|fno-PIE) ")
  set(PIE OFF)
endif()

set(failures "")
macro(fail text)
  message("FAIL ${text}")
  list(APPEND failures "${text}")
endmacro()

# Reads `program` with readelf; sets <prefix>_STATIC (no interpreter, no
# NEEDED), <prefix>_PIE (ELF type DYN) and <prefix>_FASTMATH.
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

function(describe out static pie)
  if(static AND pie)
    set(${out} "static-pie" PARENT_SCOPE)
  elseif(static)
    set(${out} "static, not position-independent" PARENT_SCOPE)
  elseif(pie)
    set(${out} "dynamic PIE" PARENT_SCOPE)
  else()
    set(${out} "dynamic, not position-independent" PARENT_SCOPE)
  endif()
endfunction()

# Whether this compiler, with these flags, makes a working static program
# at all: a one-line program linked the way a static build would be, run.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/probe.cpp" "#include <cstdio>\nint main() { return std::puts(\"probe\") < 0; }\n")
separate_arguments(cxx_flags UNIX_COMMAND "${CXX_FLAGS}")
separate_arguments(linker_flags UNIX_COMMAND "${LINKER_FLAGS}")
if(PIE)
  set(static_option -fPIE -static-pie)
else()
  set(static_option -static)
endif()
execute_process(
  COMMAND "${CXX}" ${cxx_flags} ${linker_flags} ${static_option} "${WORK_DIR}/probe.cpp" -o "${WORK_DIR}/probe"
  RESULT_VARIABLE probe_status OUTPUT_QUIET ERROR_QUIET)
if(probe_status EQUAL 0)
  # Linking is not enough: a static-pie with AddressSanitizer links and
  # then crashes.
  execute_process(COMMAND "${WORK_DIR}/probe" RESULT_VARIABLE probe_status OUTPUT_QUIET ERROR_QUIET)
endif()
if(probe_status EQUAL 0)
  set(static_links ON)
else()
  set(static_links OFF)
endif()

# The build under test.
if(MAIN_LINK STREQUAL "STATIC")
  set(want_static ON)
elseif(MAIN_LINK STREQUAL "DYNAMIC")
  set(want_static OFF)
else()
  set(want_static ${static_links})
endif()
read_program(main "${MAIN_PROGRAM}")
describe(want ${want_static} ${PIE})
describe(got ${main_STATIC} ${main_PIE})
if(NOT main_STATIC STREQUAL want_static OR (PIE AND NOT main_PIE))
  string(REPLACE ";" " " static_option_text "${static_option}")
  fail("the program of this build (BARBERSHOP_LINK=${MAIN_LINK}) is ${got}; expected ${want} (${CXX} ${static_option_text} links: ${static_links})")
else()
  message(STATUS "this build (BARBERSHOP_LINK=${MAIN_LINK}): ${got}")
endif()

# STATIC and DYNAMIC, each built alone.
foreach(mode STATIC DYNAMIC)
  if(mode STREQUAL "STATIC")
    if(NOT static_links)
      message(STATUS "STATIC: not tried, this compiler links no static program")
      continue()
    endif()
    set(flags -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=${CXX_FLAGS} -ffast-math")
    set(flags_text "Release, -ffast-math")
  else()
    set(flags "-DCMAKE_CXX_FLAGS=${CXX_FLAGS} -Ofast")  # no build type: -Ofast is the last -O
    set(flags_text "-Ofast")
  endif()
  set(dir "${WORK_DIR}/${mode}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${dir}" -G "${GENERATOR}"
            "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}" ${flags}
            -DBUILD_TESTING=OFF -DBARBERSHOP_LINK=${mode}
    RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(status EQUAL 0)
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${dir}" --target barbershop
      RESULT_VARIABLE status OUTPUT_VARIABLE build_log ERROR_VARIABLE build_log)
    string(APPEND log "${build_log}")
  endif()
  if(NOT status EQUAL 0)
    fail("BARBERSHOP_LINK=${mode}: the build failed:\n${log}")
    continue()
  endif()
  read_program(built "${dir}/barbershop")
  describe(got ${built_STATIC} ${built_PIE})
  if(mode STREQUAL "STATIC")
    set(want_static ON)
  else()
    set(want_static OFF)
  endif()
  if(NOT built_STATIC STREQUAL want_static)
    fail("BARBERSHOP_LINK=${mode} gave a program that is ${got}")
  endif()
  if(PIE AND NOT built_PIE)
    fail("BARBERSHOP_LINK=${mode} gave a program that is ${got}; this build is position-independent")
  endif()
  if(built_FASTMATH)
    fail("BARBERSHOP_LINK=${mode} with ${flags_text}: set_fast_math (crtfastmath.o) is linked")
  endif()
  execute_process(COMMAND "${dir}/barbershop" OUTPUT_FILE "${dir}/report.txt" RESULT_VARIABLE status)
  file(READ "${dir}/report.txt" report)
  file(READ "${GOLDEN}" golden)
  if(NOT status EQUAL 0 OR NOT report STREQUAL golden)
    fail("BARBERSHOP_LINK=${mode} with ${flags_text}: exit status ${status}, report differs from the golden file")
  endif()
  if(NOT built_FASTMATH AND report STREQUAL golden AND built_STATIC STREQUAL want_static)
    message(STATUS "BARBERSHOP_LINK=${mode} with ${flags_text}: ${got}, no set_fast_math, golden report")
  endif()
endforeach()

if(failures)
  list(LENGTH failures count)
  message(FATAL_ERROR "${count} link check(s) failed")
endif()

# How the barbershop program is linked.
#
# A static program starts in a fraction of the time a dynamically linked
# one needs to load the C++ runtime, so the program is linked statically
# wherever that gives a program that runs. Whether it does is a property of
# the toolchain and of the flags the build is given (glibc and libstdc++
# static archives are separate packages on many distributions; a sanitizer
# links into a static-pie that crashes at start-up), so it is tried at
# configure time: a small program that uses the same parts of the standard
# library as barbershop is built with exactly the flags of the
# configuration being built and run.
#
#   BARBERSHOP_LINK=AUTO     static where that test program links and runs
#                            (default); otherwise dynamic
#   BARBERSHOP_LINK=STATIC   always static; a toolchain without static
#                            libraries then fails at the link
#   BARBERSHOP_LINK=DYNAMIC  never static
# (in any letter case).
#
# The flags of a configuration are CMAKE_CXX_FLAGS, CMAKE_CXX_FLAGS_<CONFIG>,
# CMAKE_EXE_LINKER_FLAGS and CMAKE_EXE_LINKER_FLAGS_<CONFIG>; CMake fills
# them from CXXFLAGS and LDFLAGS in the environment and from a toolchain
# file. With several configurations (a multi-config generator), the
# program is static only where the test program runs in every one. When
# cross-compiling without CMAKE_CROSSCOMPILING_EMULATOR, the test program
# cannot run here: then it has to link, and a sanitizer among the flags
# means dynamic.
#
# Position independence. Distributions build position-independent
# executables (Debian's GCC does so by default, others pass -pie), and a
# plain -static link would quietly give a fixed-address program instead.
# So on ELF systems the program is a PIE: static-pie where the toolchain
# makes one, otherwise a dynamic PIE; with BARBERSHOP_LINK=STATIC and no
# static-pie support, a fixed-address static program. PIE is off only when
# the build asks for that: CMAKE_POSITION_INDEPENDENT_CODE=OFF, or
# -no-pie / -fno-pie / -fno-PIE among the flags given.
#
# Sets, for the top-level CMakeLists.txt:
#   BARBERSHOP_ELF                 ON where programs are ELF files
#   BARBERSHOP_PIE                 ON or OFF
#   BARBERSHOP_LINK_STATIC         ON or OFF
#   BARBERSHOP_PROGRAM_LINK_OPTIONS  link options for the program
# and says in one status line how the program is linked, and why.

include(CheckCXXSourceCompiles)
include(CheckCXXSourceRuns)
include(CheckPIESupported)

set(BARBERSHOP_LINK AUTO CACHE STRING "How to link the barbershop program: AUTO, STATIC or DYNAMIC")
set_property(CACHE BARBERSHOP_LINK PROPERTY STRINGS AUTO STATIC DYNAMIC)
string(TOUPPER "${BARBERSHOP_LINK}" _barbershop_link)
if(NOT _barbershop_link MATCHES "^(AUTO|STATIC|DYNAMIC)$")
  message(FATAL_ERROR "BARBERSHOP_LINK must be AUTO, STATIC or DYNAMIC, not '${BARBERSHOP_LINK}'")
endif()

# The configurations being built, and every flag any of them is given.
# A build without a build type has no per-configuration flags: it is
# named "None" here, as Debian's packaging builds name it, for which CMake
# defines none.
if(CMAKE_CONFIGURATION_TYPES)
  set(_barbershop_configs ${CMAKE_CONFIGURATION_TYPES})
elseif(CMAKE_BUILD_TYPE)
  set(_barbershop_configs "${CMAKE_BUILD_TYPE}")
else()
  set(_barbershop_configs None)
endif()
set(_barbershop_flags " ${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS} ")
foreach(_barbershop_config IN LISTS _barbershop_configs)
  string(TOUPPER "${_barbershop_config}" _barbershop_config)
  string(APPEND _barbershop_flags
    "${CMAKE_CXX_FLAGS_${_barbershop_config}} ${CMAKE_EXE_LINKER_FLAGS_${_barbershop_config}} ")
endforeach()

# PIE where executables are ELF, the linker makes PIEs and the build has
# not turned it off.
if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  set(BARBERSHOP_ELF ON)
  check_pie_supported(LANGUAGES CXX)
else()
  set(BARBERSHOP_ELF OFF)  # PE and Mach-O have their own schemes
endif()
if(NOT BARBERSHOP_ELF OR NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
  set(BARBERSHOP_PIE OFF)
elseif(DEFINED CMAKE_POSITION_INDEPENDENT_CODE AND NOT CMAKE_POSITION_INDEPENDENT_CODE)
  set(BARBERSHOP_PIE OFF)
elseif(_barbershop_flags MATCHES " -(no-pie|fno-pie|fno-PIE) ")
  set(BARBERSHOP_PIE OFF)
else()
  set(BARBERSHOP_PIE ON)
endif()

# The test program can run here unless cross-compiling without an emulator.
set(_barbershop_can_run ON)
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(_barbershop_can_run OFF)
endif()

# Whether a test program linked with `option` (-static-pie or -static)
# works in every configuration being built: it must link, and run where it
# can run here. CMake's checks know -pie but not -static-pie, so the link
# option is given by hand. The result is cached under a name that carries
# the flags, so that other flags are tried afresh.
function(_barbershop_static_works result option)
  set(CMAKE_REQUIRED_QUIET ON)
  if(BARBERSHOP_PIE)
    set(CMAKE_REQUIRED_FLAGS -fPIE)
  endif()
  set(source [[
    #include <charconv>
    #include <cmath>
    #include <cstdio>
    #include <string>
    int main(int argc, char**) {
        char text[32];
        const float root = static_cast<float>(std::sqrt(static_cast<double>(argc)));
        const std::string number(text, std::to_chars(text, text + sizeof text, root).ptr);
        return std::fputs(number.c_str(), stdout) < 0 ? 1 : 0;
    }
  ]])
  set(works ON)
  foreach(config IN LISTS _barbershop_configs)
    string(TOUPPER "${config}" config_upper)
    # try_compile builds with CMAKE_CXX_FLAGS, CMAKE_EXE_LINKER_FLAGS and
    # the compile flags of this configuration (without one, Debug's); its
    # link flags are added here.
    set(CMAKE_TRY_COMPILE_CONFIGURATION "${config}")
    separate_arguments(config_link_flags NATIVE_COMMAND "${CMAKE_EXE_LINKER_FLAGS_${config_upper}}")
    set(CMAKE_REQUIRED_LINK_OPTIONS ${config_link_flags} ${option})
    string(MD5 key "${_barbershop_can_run} ${option} ${config} ${CMAKE_CXX_COMPILER} ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config_upper}} ${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${config_upper}}")
    string(SUBSTRING "${key}" 0 12 key)
    if(_barbershop_can_run)
      check_cxx_source_runs("${source}" BARBERSHOP_STATIC_RUNS_${key})
      set(config_works ${BARBERSHOP_STATIC_RUNS_${key}})
    else()
      check_cxx_source_compiles("${source}" BARBERSHOP_STATIC_LINKS_${key})
      set(config_works ${BARBERSHOP_STATIC_LINKS_${key}})
      # GCC links AddressSanitizer into a static-pie that crashes at
      # start-up; where nothing can be run, the flags must tell.
      if(_barbershop_flags MATCHES " -fsanitize=")
        set(config_works OFF)
      endif()
    endif()
    if(NOT config_works)
      set(works OFF)
    endif()
  endforeach()
  set(${result} ${works} PARENT_SCOPE)
endfunction()

if(_barbershop_can_run)
  set(_barbershop_tried "links and runs")
else()
  set(_barbershop_tried "links (cross-compiling: not run)")
endif()
set(BARBERSHOP_PROGRAM_LINK_OPTIONS "")
if(_barbershop_link STREQUAL "DYNAMIC")
  set(BARBERSHOP_LINK_STATIC OFF)
  set(_barbershop_link_reason "BARBERSHOP_LINK is DYNAMIC")
elseif(_barbershop_link STREQUAL "AUTO" AND APPLE)
  set(BARBERSHOP_LINK_STATIC OFF)
  set(_barbershop_link_reason "macOS has no static executables")
elseif(_barbershop_link STREQUAL "AUTO" AND MSVC)
  set(BARBERSHOP_LINK_STATIC OFF)
  set(_barbershop_link_reason "MSVC programs use the C runtime DLL unless CMAKE_MSVC_RUNTIME_LIBRARY says otherwise")
elseif(_barbershop_link STREQUAL "STATIC" AND NOT BARBERSHOP_PIE)
  set(BARBERSHOP_LINK_STATIC ON)
  set(BARBERSHOP_PROGRAM_LINK_OPTIONS -static)
  set(_barbershop_link_reason "BARBERSHOP_LINK is STATIC")
else()
  if(BARBERSHOP_PIE)
    set(_barbershop_option -static-pie)
    set(_barbershop_what "static-pie")
  else()
    set(_barbershop_option -static)
    set(_barbershop_what "static")
  endif()
  _barbershop_static_works(_barbershop_static_works ${_barbershop_option})
  if(_barbershop_static_works)
    set(BARBERSHOP_LINK_STATIC ON)
    set(BARBERSHOP_PROGRAM_LINK_OPTIONS ${_barbershop_option})
    set(_barbershop_link_reason "a ${_barbershop_what} C++ test program ${_barbershop_tried} with this toolchain and these flags")
  elseif(_barbershop_link STREQUAL "STATIC")
    set(BARBERSHOP_LINK_STATIC ON)
    set(BARBERSHOP_PIE OFF)
    set(BARBERSHOP_PROGRAM_LINK_OPTIONS -static)
    set(_barbershop_link_reason "a static-pie C++ test program does not work with this toolchain and these flags")
  else()
    set(BARBERSHOP_LINK_STATIC OFF)
    set(_barbershop_link_reason "a ${_barbershop_what} C++ test program does not work with this toolchain and these flags (no static C or C++ libraries, no static-pie support, or a sanitizer?)")
  endif()
  if(_barbershop_link STREQUAL "STATIC")
    set(_barbershop_link_reason "BARBERSHOP_LINK is STATIC and ${_barbershop_link_reason}")
  endif()
endif()

if(BARBERSHOP_LINK_STATIC AND BARBERSHOP_PIE)
  set(_barbershop_link_kind "static-pie")
elseif(BARBERSHOP_LINK_STATIC AND BARBERSHOP_ELF)
  set(_barbershop_link_kind "statically, not position-independent")
elseif(BARBERSHOP_LINK_STATIC)
  set(_barbershop_link_kind "statically")
elseif(BARBERSHOP_PIE)
  set(_barbershop_link_kind "dynamically, position-independent")
elseif(BARBERSHOP_ELF)
  set(_barbershop_link_kind "dynamically, not position-independent")
else()
  set(_barbershop_link_kind "dynamically")
endif()
message(STATUS "barbershop: linking the program ${_barbershop_link_kind}: ${_barbershop_link_reason}")

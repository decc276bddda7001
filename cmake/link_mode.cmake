# How the barbershop program is linked.
#
# A static program starts in a fraction of the time a dynamically linked
# one needs to load the C++ runtime, so the program is linked statically
# wherever that works. Whether it works is a property of the toolchain
# (glibc and libstdc++ static archives are separate packages on many
# distributions), so it is tried once at configure time by linking a small
# program that uses the same parts of the standard library as barbershop.
#
#   BARBERSHOP_LINK=AUTO     static where the test program links and no
#                            sanitizer is asked for (default)
#   BARBERSHOP_LINK=STATIC   always static; a toolchain without static
#                            libraries then fails at the link
#   BARBERSHOP_LINK=DYNAMIC  never static
#
# Position independence. Distributions build position-independent
# executables (Debian's GCC does so by default, others pass -pie), and a
# plain -static link would quietly give a fixed-address program instead.
# So on ELF systems the program is a PIE: static-pie where the toolchain
# links one (tried the same way as above), otherwise a dynamic PIE; with
# BARBERSHOP_LINK=STATIC and no static-pie support, a fixed-address static
# program. PIE is off only when the build asks for that:
# CMAKE_POSITION_INDEPENDENT_CODE=OFF, or -no-pie / -fno-pie among the
# flags given.
#
# Sets, for the top-level CMakeLists.txt:
#   BARBERSHOP_PIE                 ON or OFF
#   BARBERSHOP_LINK_STATIC         ON or OFF
#   BARBERSHOP_PROGRAM_LINK_OPTIONS  link options for the program
# and says in one status line how the program is linked, and why.

include(CheckCXXSourceCompiles)

set(BARBERSHOP_LINK AUTO CACHE STRING "How to link the barbershop program: AUTO, STATIC or DYNAMIC")
set_property(CACHE BARBERSHOP_LINK PROPERTY STRINGS AUTO STATIC DYNAMIC)
string(TOUPPER "${BARBERSHOP_LINK}" _barbershop_link)
if(NOT _barbershop_link MATCHES "^(AUTO|STATIC|DYNAMIC)$")
  message(FATAL_ERROR "BARBERSHOP_LINK must be AUTO, STATIC or DYNAMIC, not '${BARBERSHOP_LINK}'")
endif()

# PIE where executables are ELF and the build has not turned it off.
set(_barbershop_flags " ${CMAKE_CXX_FLAGS} ${CMAKE_EXE_LINKER_FLAGS} ")
set(_barbershop_elf ON)
if(WIN32 OR APPLE OR MSVC)
  set(_barbershop_elf OFF)
  set(BARBERSHOP_PIE OFF)  # not ELF: PE and Mach-O have their own schemes
elseif(DEFINED CMAKE_POSITION_INDEPENDENT_CODE AND NOT CMAKE_POSITION_INDEPENDENT_CODE)
  set(BARBERSHOP_PIE OFF)
elseif(_barbershop_flags MATCHES " -(no-pie|fno-pie|fno-PIE) ")
  set(BARBERSHOP_PIE OFF)
else()
  set(BARBERSHOP_PIE ON)
endif()

# Links the test program with the given link option; the result is cached
# in `result`.
function(_barbershop_try_static_link result option)
  set(CMAKE_REQUIRED_LINK_OPTIONS ${option})
  if(BARBERSHOP_PIE)
    set(CMAKE_REQUIRED_FLAGS -fPIE)
  endif()
  set(CMAKE_REQUIRED_QUIET ON)
  check_cxx_source_compiles([[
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
  ]] ${result})
endfunction()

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
elseif(_barbershop_link STREQUAL "AUTO" AND _barbershop_flags MATCHES " -fsanitize=")
  # GCC refuses -static with AddressSanitizer but links a static-pie that
  # crashes at start-up, so the link test alone cannot tell.
  set(BARBERSHOP_LINK_STATIC OFF)
  set(_barbershop_link_reason "the sanitizers (-fsanitize=) need their dynamic run-time libraries")
elseif(BARBERSHOP_PIE)
  _barbershop_try_static_link(BARBERSHOP_STATIC_PIE_LINK_WORKS -static-pie)
  if(BARBERSHOP_STATIC_PIE_LINK_WORKS)
    set(BARBERSHOP_LINK_STATIC ON)
    set(BARBERSHOP_PROGRAM_LINK_OPTIONS -static-pie)
    set(_barbershop_link_reason "a static-pie C++ test program links with this toolchain")
    if(_barbershop_link STREQUAL "STATIC")
      set(_barbershop_link_reason "BARBERSHOP_LINK is STATIC and ${_barbershop_link_reason}")
    endif()
  elseif(_barbershop_link STREQUAL "STATIC")
    set(BARBERSHOP_LINK_STATIC ON)
    set(BARBERSHOP_PIE OFF)
    set(BARBERSHOP_PROGRAM_LINK_OPTIONS -static)
    set(_barbershop_link_reason "BARBERSHOP_LINK is STATIC and a static-pie C++ test program does not link with this toolchain")
  else()
    set(BARBERSHOP_LINK_STATIC OFF)
    set(_barbershop_link_reason "a static-pie C++ test program does not link with this toolchain (no static C or C++ libraries, or no static-pie support?)")
  endif()
elseif(_barbershop_link STREQUAL "STATIC")
  set(BARBERSHOP_LINK_STATIC ON)
  set(BARBERSHOP_PROGRAM_LINK_OPTIONS -static)
  set(_barbershop_link_reason "BARBERSHOP_LINK is STATIC")
else()
  _barbershop_try_static_link(BARBERSHOP_STATIC_LINK_WORKS -static)
  if(BARBERSHOP_STATIC_LINK_WORKS)
    set(BARBERSHOP_LINK_STATIC ON)
    set(BARBERSHOP_PROGRAM_LINK_OPTIONS -static)
    set(_barbershop_link_reason "a static C++ test program links with this toolchain")
  else()
    set(BARBERSHOP_LINK_STATIC OFF)
    set(_barbershop_link_reason "a static C++ test program does not link with this toolchain (no static C or C++ libraries?)")
  endif()
endif()
if(BARBERSHOP_PIE AND NOT BARBERSHOP_LINK_STATIC)
  set(BARBERSHOP_PROGRAM_LINK_OPTIONS -pie)
endif()

if(BARBERSHOP_LINK_STATIC AND BARBERSHOP_PIE)
  set(_barbershop_link_kind "static-pie")
elseif(BARBERSHOP_LINK_STATIC AND _barbershop_elf)
  set(_barbershop_link_kind "statically, not position-independent")
elseif(BARBERSHOP_LINK_STATIC)
  set(_barbershop_link_kind "statically")
elseif(BARBERSHOP_PIE)
  set(_barbershop_link_kind "dynamically, position-independent")
elseif(_barbershop_elf)
  set(_barbershop_link_kind "dynamically, not position-independent")
else()
  set(_barbershop_link_kind "dynamically")
endif()
message(STATUS "barbershop: linking the program ${_barbershop_link_kind}: ${_barbershop_link_reason}")

# How the barbershop program is linked.
#
# A static program starts in a fraction of the time a dynamically linked
# one needs to load the C++ runtime, so the program is linked statically
# wherever that works. Whether it works is a property of the toolchain
# (glibc and libstdc++ static archives are separate packages on many
# distributions), so it is tried once at configure time by linking a small
# program that uses the same parts of the standard library as barbershop.
#
#   BARBERSHOP_LINK=AUTO     static where the test program links (default)
#   BARBERSHOP_LINK=STATIC   always static; a toolchain without static
#                            libraries then fails at the link
#   BARBERSHOP_LINK=DYNAMIC  never static
#
# Sets BARBERSHOP_LINK_STATIC to ON or OFF and says which, and why, in one
# status line.

include(CheckCXXSourceCompiles)

set(BARBERSHOP_LINK AUTO CACHE STRING "How to link the barbershop program: AUTO, STATIC or DYNAMIC")
set_property(CACHE BARBERSHOP_LINK PROPERTY STRINGS AUTO STATIC DYNAMIC)
string(TOUPPER "${BARBERSHOP_LINK}" _barbershop_link)

if(_barbershop_link STREQUAL "STATIC")
  set(BARBERSHOP_LINK_STATIC ON)
  set(_barbershop_link_reason "BARBERSHOP_LINK is STATIC")
elseif(_barbershop_link STREQUAL "DYNAMIC")
  set(BARBERSHOP_LINK_STATIC OFF)
  set(_barbershop_link_reason "BARBERSHOP_LINK is DYNAMIC")
elseif(NOT _barbershop_link STREQUAL "AUTO")
  message(FATAL_ERROR "BARBERSHOP_LINK must be AUTO, STATIC or DYNAMIC, not '${BARBERSHOP_LINK}'")
elseif(APPLE)
  set(BARBERSHOP_LINK_STATIC OFF)
  set(_barbershop_link_reason "macOS has no static executables")
elseif(MSVC)
  set(BARBERSHOP_LINK_STATIC OFF)
  set(_barbershop_link_reason "MSVC programs use the C runtime DLL unless CMAKE_MSVC_RUNTIME_LIBRARY says otherwise")
else()
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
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
  ]] BARBERSHOP_STATIC_LINK_WORKS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  unset(CMAKE_REQUIRED_QUIET)
  if(BARBERSHOP_STATIC_LINK_WORKS)
    set(BARBERSHOP_LINK_STATIC ON)
    set(_barbershop_link_reason "a static C++ test program links with this toolchain")
  else()
    set(BARBERSHOP_LINK_STATIC OFF)
    set(_barbershop_link_reason "a static C++ test program does not link with this toolchain (no static C or C++ libraries?)")
  endif()
endif()

if(BARBERSHOP_LINK_STATIC)
  message(STATUS "barbershop: linking the program statically: ${_barbershop_link_reason}")
else()
  message(STATUS "barbershop: linking the program dynamically: ${_barbershop_link_reason}")
endif()

# SPDX-License-Identifier: MIT
# Turns the golden report into a C array, so that the baseline writer holds
# exactly the bytes the program prints.
#   cmake -DINPUT=<report> -DOUTPUT=<file.inc> -P embed_golden.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}" "static const unsigned char report[] = {${bytes}};\n")

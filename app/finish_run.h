// SPDX-License-Identifier: MIT
// How the programs end: the output's last bytes leave, and the exit status
// says whether all of them arrived.
#pragma once

#include <cstdio>
#include <cstring>

#include "output/output_stream.h"

// Hands over what is still pending and returns the exit status: 0 when the
// whole output reached its destination; otherwise 1, after one line naming
// `program`, the destination where it is not standard output, and the first
// failure on standard error. Scripts judge a tool by its exit status, so
// text that never arrived is a failure, reported once, here.
inline int finish_run(const char* program, const char* destination = nullptr) {
    if (const int error = finish_output(); error != 0) {
        if (destination != nullptr) {
            std::fprintf(stderr, "%s: write error: %s: %s\n", program, destination, std::strerror(error));
        } else {
            std::fprintf(stderr, "%s: write error: %s\n", program, std::strerror(error));
        }
        return 1;
    }
    return 0;
}

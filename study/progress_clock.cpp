// SPDX-License-Identifier: MIT
#include <chrono>

#include "study/progress_line.h"

// Steady time never steps back, so measured spans never go negative.
std::chrono::steady_clock::time_point progress_clock_now() {
    return std::chrono::steady_clock::now();
}

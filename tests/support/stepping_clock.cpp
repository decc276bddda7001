// SPDX-License-Identifier: MIT
// A stand-in for the programs' clock: each reading 150 ms after the one
// before, the first at the clock's zero. barbershop-study linked to it shows
// the same progress line on any machine, however fast the study runs: its
// line reads the clock once when it is made and once at each report of
// progress.
#include <chrono>

#include "study/progress_line.h"

std::chrono::steady_clock::time_point progress_clock_now() {
    static std::chrono::steady_clock::time_point next{};
    const std::chrono::steady_clock::time_point now = next;
    next += std::chrono::milliseconds(150);
    return now;
}

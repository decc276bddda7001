// SPDX-License-Identifier: MIT
// A long study's progress, shown to a person who watches it at a terminal:
// one line, rewritten in place, that appears only once the study has taken
// a second (a quicker study shows nothing), changes at most five times a
// second, and is cleared when the study ends, so that what follows starts
// on a clean line. Nothing at all where nobody watches (a file, a pipe).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>

// What the line reads the time from.
using ProgressClock = std::function<std::chrono::steady_clock::time_point()>;

// The programs' clock: the steady clock (progress_clock.cpp, a library of
// its own, so that a test can link the program to a clock that steps
// evenly instead, and see the same line on any machine).
std::chrono::steady_clock::time_point progress_clock_now();

class ProgressLine {
public:
    // The line names `program` and goes to `screen` when `on_terminal`
    // (whether a person watches `screen`); the quiet first second starts now.
    // `counted` names what update() counts.
    ProgressLine(const char* program, std::FILE* screen, bool on_terminal, ProgressClock clock,
                 const char* counted = "model runs");
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ProgressLine(ProgressLine&&) = delete;
    ProgressLine& operator=(ProgressLine&&) = delete;
    // Clears the line if it was shown.
    ~ProgressLine();

    // `done` of `total` (at least 1) are done.
    void update(std::uint64_t done, std::uint64_t total);

private:
    static constexpr std::chrono::seconds QUIET_START{1};
    static constexpr std::chrono::milliseconds BETWEEN_UPDATES{200};
    const char* program_;
    const char* counted_;
    std::FILE* screen_;
    bool shown_;             // a person watches the screen
    ProgressClock clock_;
    bool written_ = false;   // the line is on the screen
    std::size_t width_ = 0;  // the longest line written
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point last_;  // when the line was last written
};

// SPDX-License-Identifier: MIT
#include "study/progress_line.h"

#include <utility>

ProgressLine::ProgressLine(const char* program, std::FILE* screen, bool on_terminal, ProgressClock clock,
                           const char* counted)
    : program_(program), counted_(counted), screen_(screen), shown_(on_terminal), clock_(std::move(clock)) {
    // Only a watched screen reads the clock; start_ begins the quiet first second.
    if (shown_) {
        start_ = clock_();
        last_ = start_;
    }
}

ProgressLine::~ProgressLine() {
    // Spaces as wide as the longest line ever written erase all of it, and the second carriage
    // return leaves the cursor at the line's start.
    if (written_) {
        std::fprintf(screen_, "\r%*s\r", static_cast<int>(width_), "");
        std::fflush(screen_);
    }
}

void ProgressLine::update(std::uint64_t done, std::uint64_t total) {
    if (!shown_) {
        return;
    }
    const auto now = clock_();
    // Nothing shows before one second has passed, and once shown, rewrites are at least 200 ms
    // apart; the first write ignores the spacing.
    if (now - start_ < QUIET_START || (written_ && now - last_ < BETWEEN_UPDATES)) {
        return;
    }
    last_ = now;
    // The carriage return writes over the previous line in place; the percentage truncates, so 2
    // of 3 shows 66 %.
    const int length = std::fprintf(screen_, "\r%s: %llu of %llu %s (%llu %%)", program_,
                                    static_cast<unsigned long long>(done), static_cast<unsigned long long>(total),
                                    counted_, static_cast<unsigned long long>(done * 100 / total));
    std::fflush(screen_);
    written_ = true;
    // A shorter line leaves the tail of a longer one visible, so only the widest length is kept,
    // for the destructor's clearing.
    if (length > 0 && static_cast<std::size_t>(length) > width_) {
        width_ = static_cast<std::size_t>(length);
    }
}

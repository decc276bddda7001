// SPDX-License-Identifier: MIT
// The study's progress line on a clock the test sets by hand: what reaches
// the screen, byte for byte, whatever the machine's speed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "study/progress_line.h"

namespace {

using std::chrono::milliseconds;

struct Update {
    milliseconds after;  // since the line was made
    std::uint64_t done;
    std::uint64_t total;
};

struct Case {
    const char* name;
    bool on_terminal;
    std::vector<Update> updates;
    std::string screen;  // everything written, the clearing at the end included
};

// The whole of a temporary file, from its start.
std::string contents(std::FILE* file) {
    std::fflush(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        return "(cannot read the file back)";
    }
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
        text.push_back(static_cast<char>(c));
    }
    return text;
}

// The line's clearing: a carriage return, as many spaces as the longest
// line took (its carriage return included), and a carriage return.
std::string cleared(std::size_t width) {
    std::string clearing(width + 2, ' ');
    clearing.front() = '\r';
    clearing.back() = '\r';
    return clearing;
}

// What the line writes, kept in a temporary file, for updates at the times
// given on a clock that stands still in between.
std::string screen_after(bool on_terminal, const std::vector<Update>& updates) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> screen(std::tmpfile(), &std::fclose);
    if (screen == nullptr) {
        ADD_FAILURE() << "no temporary file";
        return "";
    }
    // Far from the clock's zero: the quiet second counts from the line's making.
    const auto made = std::chrono::steady_clock::time_point{} + std::chrono::hours(7);
    auto now = made;
    {
        ProgressLine line("barbershop-study", screen.get(), on_terminal, [&now] { return now; });
        for (const Update& u : updates) {
            now = made + u.after;
            line.update(u.done, u.total);
        }
    }
    return contents(screen.get());
}

// "\rbarbershop-study: 2 of 4 model runs (50 %)" is 43 bytes;
// "\rbarbershop-study: 1000 of 1000 model runs (100 %)" is 50.
TEST(ProgressLine, WritesExactlyThisOnAClockSetByHand) {
    const Case cases[] = {
        {"nothing in the first second", true, {{milliseconds(0), 1, 4}, {milliseconds(500), 2, 4}, {milliseconds(999), 3, 4}}, ""},
        {"shown once the second is up, then cleared", true, {{milliseconds(999), 1, 4}, {milliseconds(1000), 2, 4}},
         "\rbarbershop-study: 2 of 4 model runs (50 %)" + cleared(43)},
        {"changes at most every 200 ms", true,
         {{milliseconds(1000), 1, 1000},
          {milliseconds(1199), 2, 1000},
          {milliseconds(1200), 3, 1000},
          {milliseconds(1300), 4, 1000},
          {milliseconds(1399), 5, 1000},
          {milliseconds(1400), 1000, 1000}},
         "\rbarbershop-study: 1 of 1000 model runs (0 %)"
         "\rbarbershop-study: 3 of 1000 model runs (0 %)"
         "\rbarbershop-study: 1000 of 1000 model runs (100 %)" + cleared(50)},
        {"cleared as wide as the longest line", true, {{milliseconds(2000), 1000, 1000}, {milliseconds(2500), 2, 4}},
         "\rbarbershop-study: 1000 of 1000 model runs (100 %)"
         "\rbarbershop-study: 2 of 4 model runs (50 %)" + cleared(50)},
        {"nothing where nobody watches", false, {{milliseconds(0), 1, 4}, {milliseconds(1000), 2, 4}, {milliseconds(5000), 4, 4}}, ""},
        {"nothing to clear after a study with no update", true, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(screen_after(c.on_terminal, c.updates), c.screen);
    }
}

// The programs' clock is the steady clock: it never runs back, and a sleep
// of 20 ms (at least that long on the steady clock) moves it at least as far.
TEST(ProgressClock, MovesWithTheSteadyClock) {
    const auto before = progress_clock_now();
    const auto steady_before = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(milliseconds(20));
    const auto steady_after = std::chrono::steady_clock::now();
    const auto after = progress_clock_now();
    EXPECT_LE(before, steady_before);
    EXPECT_GE(after, steady_after);
    EXPECT_GE(after - before, milliseconds(20));
}

}  // namespace

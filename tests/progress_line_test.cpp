// SPDX-License-Identifier: MIT
// The study's progress line on a clock the test sets by hand: what reaches
// the screen, byte for byte, whatever the machine's speed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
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
    std::rewind(file);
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

// A case by its name in the test's messages.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class ProgressLineOnAClock : public testing::TestWithParam<Case> {};

TEST_P(ProgressLineOnAClock, WritesExactly) {
    const Case& c = GetParam();
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> screen(std::tmpfile(), &std::fclose);
    ASSERT_NE(screen, nullptr);
    // Far from the clock's zero: the quiet second counts from the line's making.
    const auto made = std::chrono::steady_clock::time_point{} + std::chrono::hours(7);
    auto now = made;
    {
        ProgressLine line("barbershop-study", screen.get(), c.on_terminal, [&now] { return now; });
        for (const Update& u : c.updates) {
            now = made + u.after;
            line.update(u.done, u.total);
        }
    }
    EXPECT_EQ(contents(screen.get()), c.screen);
}

// "\rbarbershop-study: 2 of 4 model runs (50 %)" is 43 bytes;
// "\rbarbershop-study: 1000 of 1000 model runs (100 %)" is 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressLineOnAClock,
    testing::Values(
        Case{"NothingInTheFirstSecond", true, {{milliseconds(0), 1, 4}, {milliseconds(500), 2, 4}, {milliseconds(999), 3, 4}}, ""},
        Case{"ShownOnceTheSecondIsUpThenCleared", true, {{milliseconds(999), 1, 4}, {milliseconds(1000), 2, 4}},
             "\rbarbershop-study: 2 of 4 model runs (50 %)" + cleared(43)},
        Case{"ChangesAtMostEvery200Milliseconds", true,
             {{milliseconds(1000), 1, 1000},
              {milliseconds(1199), 2, 1000},
              {milliseconds(1200), 3, 1000},
              {milliseconds(1300), 4, 1000},
              {milliseconds(1399), 5, 1000},
              {milliseconds(1400), 1000, 1000}},
             "\rbarbershop-study: 1 of 1000 model runs (0 %)"
             "\rbarbershop-study: 3 of 1000 model runs (0 %)"
             "\rbarbershop-study: 1000 of 1000 model runs (100 %)" + cleared(50)},
        Case{"ClearedAsWideAsTheLongestLine", true, {{milliseconds(2000), 1000, 1000}, {milliseconds(2500), 2, 4}},
             "\rbarbershop-study: 1000 of 1000 model runs (100 %)"
             "\rbarbershop-study: 2 of 4 model runs (50 %)" + cleared(50)},
        Case{"NothingWhereNobodyWatches", false, {{milliseconds(0), 1, 4}, {milliseconds(1000), 2, 4}, {milliseconds(5000), 4, 4}}, ""},
        Case{"NothingToClearAfterAQuickStudy", true, {}, ""}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace

// SPDX-License-Identifier: MIT
// A day whose customers cannot all have a row of the customer table stops
// the program with a message before the first customer is generated,
// whichever function it enters through.
#include <csignal>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "model/model_state.h"
#include "sim/customer_step.h"
#include "sim/run_driver.h"
#include "support/fresh_run.h"

namespace {

// How std::abort() ends a process: SIGABRT, or on Windows exit status 3.
bool aborted(int status) {
#if defined(_WIN32)
    return testing::ExitedWithCode(3)(status);
#else
    return testing::KilledBySignal(SIGABRT)(status);
#endif
}

TEST(DayLengthDeathTest, ADayTheTableCannotHoldStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct StopCase {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    const StopCase cases[] = {
        {"initialization(1000, 1)", [] { initialization(1000, 1); },
         "^barbershop: a working day of 1000 minutes can have 32 customers, but the customer table holds 19; "
         "stopping\n$"},
        {"initialization(32767, 1)", [] { initialization(32767, 1); },
         "^barbershop: a working day of 32767 minutes can have 1009 customers, but the customer table holds 19; "
         "stopping\n$"},
        {"calculate(610)", [] { calculate(610); },
         "^barbershop: a working day of 610 minutes can have 20 customers, but the customer table holds 19; "
         "stopping\n$"},
        {"initialization(-1, 1)", [] { initialization(-1, 1); },
         "^barbershop: a working day of -1 minutes has no customer to report on; stopping\n$"},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A programming error aborts (a core dump to debug, where enabled),
        // unlike the exit status 1 of an output that failed.
        EXPECT_EXIT(
            {
                restore_start_state();
                keep_output_in_memory();
                c.call();
            },
            aborted, c.message);
    }
}

TEST(DayLength, TheLongestDayTheTableHoldsIsNotStopped) {
    restore_start_state();
    const std::string text = capture_output([] { initialization(609, 3); });
    EXPECT_TRUE(text.starts_with("1    31    14    31    31    45    1    14    31    \n"));
    std::size_t summaries = 0;
    for (auto at = text.find("Sum Of Customers:"); at != std::string::npos; at = text.find("Sum Of Customers:", at + 1)) {
        ++summaries;
    }
    EXPECT_EQ(summaries, 3U);
}

}  // namespace

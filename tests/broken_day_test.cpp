// SPDX-License-Identifier: MIT
// No row outside the customer table is ever written: a customer who would
// need one ends the process with one line, whatever the model's functions
// were given. Run under AddressSanitizer and UBSan (the *-sanitize presets),
// a row written past the table is reported there even where it would
// corrupt nothing visible.
#include <csignal>
#include <cstdint>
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

// The column numbers initialization() sets, as calculate() expects them.
void set_columns() {
    count = 0, BetweenArrive = 1, Diuration = 2, arrive = 3, starttask = 4;
    endtask = 5, StopInQueue = 6, StopInSystem = 7, Idel = 8;
}

// A day entered directly through calculate(), at customer `first` with the
// clock at `clock`, as if the day so far had run.
void day_from(std::int16_t first, std::int16_t clock) {
    set_columns();
    customerid = first;
    time1 = clock;
    rund = 0;
    TimeStopInQueue = 0;
    SumStopInQueue = 0;
    calculate(DAY_MINUTES);
}

TEST(BrokenDayDeathTest, ACustomerWithoutARowStopsTheRunWithOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Customer 20 is the first without a row: row 0 and 19 customers fill
    // the table's 20 rows. A 1000-minute day reaches customer 20 (a day of
    // up to 32 customers); at 32767 minutes the clock can never pass the
    // end of the day, so only the row check ends it.
    const std::string past_the_table =
        "has no row in the customer table, which holds 19 customers \\(a day of at most 609 minutes\\); stopping\n$";
    struct StopCase {
        const char* name;
        std::function<void()> call;
        std::string message;
    };
    const StopCase cases[] = {
        {"initialization(1000, 1)", [] { initialization(1000, 1); },
         "^barbershop: customer 20 of a day of 1000 minutes " + past_the_table},
        {"initialization(32767, 1)", [] { initialization(32767, 1); },
         "^barbershop: customer 20 of a day of 32767 minutes " + past_the_table},
        // A standard day entered without initialization's reset of the
        // customer id: its day length fits, its rows do not.
        {"calculate(480) from customer 17", [] { day_from(17, 0); },
         "^barbershop: customer 20 of a day of 480 minutes " + past_the_table},
        {"calculate(480) at customer 20", [] { day_from(20, DAY_MINUTES); },
         "^barbershop: customer 20 of a day of 480 minutes " + past_the_table},
        // Rows written through moved columns would be printed by position.
        {"calculate(480) with two columns swapped",
         [] {
             set_columns();
             arrive = 4;
             starttask = 3;
             calculate(DAY_MINUTES);
         },
         "^barbershop: a day begun with the customer table's column variables holding other numbers than 0 to 8, "
         "the positions its rows are written by; stopping\n$"},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                restore_start_state();
                Max_Qeue_Lentgh = 0;
                keep_output_in_memory();
                c.call();
            },
            aborted, c.message);
    }
}

TEST(BrokenDay, TheLastRowIsStillTaken) {
    // Customer 19 takes the table's last row: the clock at the end of the
    // day still admits one more customer, who is written and counted.
    restore_start_state();
    Max_Qeue_Lentgh = 0;
    const std::string text = capture_output([] { day_from(19, DAY_MINUTES); });
    EXPECT_EQ(customerid, 20);
    EXPECT_EQ(individual[19][0], 19);
    // The first three draws from state 1: gap 31, service 14; its predecessor
    // row 18 is zero, so it arrives at 31 and ends at 45.
    EXPECT_TRUE(text.starts_with("19    31    14    31    31    45    1    14    31    \n")) << text;
    EXPECT_TRUE(text.find("Sum Of Customers:19\n") != std::string::npos) << text;
}

TEST(BrokenDay, TheLongestDaysThatFitRunToTheEnd) {
    // 609 minutes, the longest day the table holds, and the standard day.
    EXPECT_EQ(LONGEST_DAY_THE_TABLE_HOLDS, 609);
    for (const std::int16_t minutes : {std::int16_t{609}, DAY_MINUTES}) {
        SCOPED_TRACE(minutes);
        restore_start_state();
        Max_Qeue_Lentgh = 0;
        const std::string text = capture_output([minutes] { initialization(minutes, 3); });
        EXPECT_TRUE(text.starts_with("1    31    14    31    31    45    1    14    31    \n"));
        std::size_t summaries = 0;
        for (auto at = text.find("Sum Of Customers:"); at != std::string::npos; at = text.find("Sum Of Customers:", at + 1)) {
            ++summaries;
        }
        EXPECT_EQ(summaries, 3U);
        for (int column = 0; column < TABLE_COLUMNS; ++column) {
            EXPECT_EQ(individual[0][column], 0) << "row 0 is never written";
        }
    }
}

}  // namespace

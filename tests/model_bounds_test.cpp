// SPDX-License-Identifier: MIT
// The bounds the model keeps whatever the draws: checked as a property over
// many generator start states, not only the one the program uses.
#include <cstdint>

#include <gtest/gtest.h>

#include "sim/generator.h"
#include "model/model_state.h"
#include "sim/run_driver.h"
#include "support/fresh_run.h"

namespace {

struct Range {
    int low;
    int high;
};

// Allowed values of columns 0..8 for a short- and a long-class customer.
constexpr Range SHORT_CLASS[9] = {{1, 16}, {25, 44}, {12, 23}, {25, 559}, {25, 559},
                                  {37, 593}, {1, 9},   {12, 34}, {0, 67}};
constexpr Range LONG_CLASS[9] = {{1, 16}, {40, 79}, {20, 34}, {25, 559}, {25, 559},
                                 {37, 593}, {1, 9},   {12, 34}, {0, 67}};

constexpr int START_STATES = 3000;
constexpr int DAYS_PER_START = 20;

void expect_untouched_cells_are_zero() {
    for (int column = 0; column < TABLE_COLUMNS; ++column) {
        ASSERT_EQ(individual[0][column], 0) << "row 0, column " << column;
    }
    for (int row = 17; row < TABLE_ROWS; ++row) {
        for (int column = 0; column < TABLE_COLUMNS; ++column) {
            ASSERT_EQ(individual[row][column], 0) << "row " << row << ", column " << column;
        }
    }
    for (int row = 0; row < TABLE_ROWS; ++row) {
        ASSERT_EQ(individual[row][9], 0) << "row " << row << ", column 9";
    }
}

TEST(ModelBounds, HowManyCustomersADayCanHave) {
    // Gaps at their minimum alternate 25 and 40 minutes: 65 a pair. The
    // test comes before each customer, so a gap that lands on the end of
    // the day still lets one more customer come.
    // The table's compile-time check rests on this count: 480 minutes give
    // 16 customers, which with row 0 fit the 20 rows.
    struct DayCase {
        int minutes;
        int most_customers;
    };
    const DayCase cases[] = {
        {480, 16},      // 15 gaps reach exactly 480 (7 x 65 + 25): a 16th still comes
        {479, 15},
        {0, 1},         // the first customer is generated before any test can fail
        {-1, 0},
        {609, 19},      // 18 gaps reach 585; the 19th reaches 610, past the day
        {610, 20},      // the 19th gap lands on 610: a 20th customer, one more than the table holds
        {32767, 1009},
    };
    for (const DayCase& c : cases) {
        EXPECT_EQ(most_customers_in_a_day(c.minutes), c.most_customers) << c.minutes << " minutes";
    }
}

TEST(ModelBounds, HoldFromManyGeneratorStartStates) {
    std::uint32_t seed = 1;
    for (int start = 0; start < START_STATES; ++start) {
        restore_start_state();
        seed = seed * 2654435761U + 0x9E3779B9U;  // spread the start states over the whole state space
        generator_state = seed;
        Max_Qeue_Lentgh = 0;
        for (int day = 0; day < DAYS_PER_START; ++day) {
            SCOPED_TRACE(testing::Message() << "start state " << seed << ", day " << day + 1);
            capture_output([] { initialization(DAY_MINUTES, 1); });
            const int customers = customerid - 1;
            ASSERT_GE(customers, 8);
            ASSERT_LE(customers, 16);
            ASSERT_LE(SumStopInQueue, 7.0F);
            ASSERT_LE(Max_Qeue_Lentgh, 7);
            int waited = 0;
            for (int id = 1; id <= customers; ++id) {
                const std::int16_t* row = individual[id];
                const Range* ranges = id % 2 == 1 ? SHORT_CLASS : LONG_CLASS;
                for (int column = 0; column < 9; ++column) {
                    ASSERT_GE(row[column], ranges[column].low) << "customer " << id << ", column " << column;
                    ASSERT_LE(row[column], ranges[column].high) << "customer " << id << ", column " << column;
                }
                ASSERT_EQ(row[0], id);
                waited += row[4] > row[3] ? 1 : 0;
            }
            ASSERT_EQ(static_cast<float>(waited), SumStopInQueue);
            ASSERT_NO_FATAL_FAILURE(expect_untouched_cells_are_zero());
        }
    }
}

}  // namespace

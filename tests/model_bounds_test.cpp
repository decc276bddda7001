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

TEST(ModelBounds, TheLongestDayHasSixteenCustomersAndFitsTheTable) {
    // Fifteen minimal gaps reach exactly 480 (7 x (25 + 40) + 25), so a
    // 16th customer still comes; the 17th never does.
    EXPECT_EQ(most_customers_in_a_day(), 16);
    EXPECT_GE(TABLE_ROWS, most_customers_in_a_day() + 1) << "row 0 plus one row per customer";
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

// SPDX-License-Identifier: MIT
// Customers as the run generates them, and the row that shows each one.
#include "sim/customer_step.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/model_state.h"
#include "sim/run_driver.h"
#include "support/fresh_run.h"
#include "support/report_text.h"
#include "support/stated_facts.h"

namespace {

// The first `days` replications of the standard run, read back from the
// text they write.
std::vector<Day> first_days(std::int16_t days) {
    restore_start_state();
    Max_Qeue_Lentgh = 0;
    const std::string text = capture_output([days] { initialization(DAY_MINUTES, days); });
    return parse_run(text).days;
}

TEST(Showtables, WritesNineCellsEachFollowedByFourSpacesThenMovesOn) {
    restore_start_state();
    const std::int16_t cells[TABLE_COLUMNS] = {5, 44, 12, 300, 305, 317, 5, 17, 0, 99};
    std::copy(std::begin(cells), std::end(cells), individual[5]);
    customerid = 5;
    const std::string text = capture_output(showtables);
    // Column 9 is not part of the row; a zero cell is the digit 0.
    EXPECT_EQ(text, "5    44    12    300    305    317    5    17    0    \n");
    EXPECT_EQ(customerid, 6);
}

TEST(Calculate, TheRunWideQueueMaximumAndTheDaysCountOfWaitersAfterDayTwo) {
    // Day 2's customer 9 is the run's first to wait: state the rows do not show.
    const std::vector<Day> days = first_days(2);
    ASSERT_EQ(days.size(), 2U);
    EXPECT_EQ(SumStopInQueue, 1.0F);
    EXPECT_EQ(Max_Qeue_Lentgh, 1);
    EXPECT_EQ(customerid, 13) << "one past day 2's twelfth customer";
}

TEST(Calculate, ACustomerArrivingAsThePredecessorLeavesDoesNotWait) {
    // Day 1: customer 6's service ends at 331, the minute customer 7 arrives.
    const std::vector<Day> days = first_days(1);
    ASSERT_EQ(days.size(), 1U);
    const auto& rows = days[0].rows;
    ASSERT_GE(rows.size(), 7U);
    EXPECT_EQ(rows[5][5], 331);
    EXPECT_EQ(rows[6], (std::vector<int>{7, 26, 17, 331, 331, 348, 1, 17, 0}))
        << "starts on arrival, shows 1 for no wait, and the barber idled 0 minutes";
    EXPECT_EQ(days[0].summary[1], "MaxStopInQueue Is:0") << "not counted as waiting";
}

TEST(Calculate, EveryDayOpensWithAShortClassCustomerAfterRowZero) {
    const std::vector<Day> days = first_days(20);
    ASSERT_EQ(days.size(), 20U);
    for (std::size_t d = 0; d < days.size(); ++d) {
        const auto& rows = days[d].rows;
        SCOPED_TRACE(testing::Message() << "day " << d + 1);
        // Ids run 1, 2, 3, ... without a gap.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i][0], static_cast<int>(i + 1));
        }
        const auto& first = rows.front();
        EXPECT_GE(first[1], 25);
        EXPECT_LE(first[1], 44) << "short-class gap";
        EXPECT_EQ(first[3], first[1]) << "arrival is the gap after minute 0";
        EXPECT_EQ(first[4], first[3]);
        EXPECT_EQ(first[6], 1);
        EXPECT_EQ(first[8], first[3]) << "idle from minute 0 until the arrival";
    }
    EXPECT_EQ(Max_Qeue_Lentgh, stated::MAX_QUEUE_LENGTH) << "the largest count of waiting customers in one day";
}

}  // namespace

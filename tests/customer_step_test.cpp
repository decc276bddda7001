// Customers as the run generates them, and the row that shows each one.
#include "sim/customer_step.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/model_state.h"
#include "sim/run_driver.h"
#include "support/fresh_run.h"
#include "support/report_text.h"

namespace {

// The first `days` replications of the standard run, read back from the
// text they write.
std::vector<Day> first_days(std::int16_t days) {
    restore_start_state();
    Max_Qeue_Lentgh = 0;
    const std::string text = capture_output([days] { initialization(480, days); });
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

TEST(Calculate, FirstTwoCustomersOfTheRun) {
    const std::vector<Day> days = first_days(1);
    ASSERT_EQ(days.size(), 1U);
    ASSERT_GE(days[0].rows.size(), 2U);
    // Short class: draws 346, 130 and a third give gap 31, service 14;
    // row 0 is its predecessor, so its idle time is its arrival.
    EXPECT_EQ(days[0].rows[0], (std::vector<int>{1, 31, 14, 31, 31, 45, 1, 14, 31}));
    // Long class: gap 56, service 1 + 3 + 20.
    EXPECT_EQ(days[0].rows[1], (std::vector<int>{2, 56, 24, 87, 87, 111, 1, 24, 42}));
}

TEST(Calculate, ACustomerArrivingAsThePredecessorLeavesDoesNotWait) {
    const std::vector<Day> days = first_days(1);
    ASSERT_EQ(days.size(), 1U);
    const auto& rows = days[0].rows;
    std::vector<int> arrivals(rows.size());
    std::transform(rows.begin(), rows.end(), arrivals.begin(), [](const std::vector<int>& row) { return row[3]; });
    EXPECT_EQ(arrivals, (std::vector<int>{31, 87, 127, 205, 242, 305, 331, 400, 444, 519}));
    // Customer 6's service ends at 331, the minute customer 7 arrives.
    EXPECT_EQ(rows[5][5], 331);
    EXPECT_EQ(rows[6][4], 331) << "starts on arrival";
    EXPECT_EQ(rows[6][6], 1) << "a customer who did not wait shows 1";
    EXPECT_EQ(rows[6][8], 0) << "no idle time";
    EXPECT_EQ(days[0].summary[1], "MaxStopInQueue Is:0") << "not counted as waiting";
}

TEST(Calculate, FirstWaiterOfTheRunIsCustomer9OfDay2) {
    const std::vector<Day> days = first_days(2);
    ASSERT_EQ(days.size(), 2U);
    ASSERT_GE(days[1].rows.size(), 9U);
    EXPECT_EQ(days[1].rows[7][5], 382) << "customer 8 is still being served";
    EXPECT_EQ(days[1].rows[8], (std::vector<int>{9, 26, 18, 379, 382, 400, 3, 21, 0}));
    EXPECT_EQ(days[1].summary[1], "MaxStopInQueue Is:1");
    EXPECT_EQ(SumStopInQueue, 1.0F);
}

TEST(Calculate, AClockOfExactly480AdmitsOneMoreCustomer) {
    const std::vector<Day> days = first_days(10);
    ASSERT_EQ(days.size(), 10U);
    const auto& rows = days[9].rows;
    ASSERT_EQ(rows.size(), 12U);
    EXPECT_EQ(rows[10][3], 480) << "the 11th customer arrives at the end of the day";
    EXPECT_GT(rows[11][3], 480) << "the 12th is still generated, and is the last";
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
    // Day 7 is the only one in which two customers wait.
    for (std::size_t d = 0; d < days.size(); ++d) {
        EXPECT_EQ(days[d].summary[1] == "MaxStopInQueue Is:2", d == 6) << "day " << d + 1;
    }
    EXPECT_EQ(Max_Qeue_Lentgh, 2) << "the largest count of waiting customers in one day";
}

}  // namespace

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

TEST(Calculate, TheRowsWrittenDownForTheFirstTwoDays) {
    const std::vector<Day> days = first_days(2);
    ASSERT_EQ(days.size(), 2U);
    for (const stated::Row& row : stated::ROWS) {
        ASSERT_GE(days[row.day - 1].rows.size(), row.customer);
        EXPECT_EQ(days[row.day - 1].rows[row.customer - 1], row.cells)
            << "day " << row.day << ", customer " << row.customer;
    }
    // After day 2 exactly one customer has waited: its customer 9.
    EXPECT_EQ(SumStopInQueue, 1.0F);
    EXPECT_EQ(Max_Qeue_Lentgh, 1);
}

TEST(Calculate, ACustomerArrivingAsThePredecessorLeavesDoesNotWait) {
    const std::vector<Day> days = first_days(1);
    ASSERT_EQ(days.size(), 1U);
    const auto& rows = days[0].rows;
    std::vector<int> arrivals(rows.size());
    std::transform(rows.begin(), rows.end(), arrivals.begin(), [](const std::vector<int>& row) { return row[3]; });
    ASSERT_EQ(arrivals, stated::DAY_ONE_ARRIVALS);
    // Customer 6's service ends in the minute customer 7 arrives.
    EXPECT_EQ(rows[5][5], stated::DAY_ONE_ARRIVALS[6]);
    EXPECT_EQ(rows[6][4], rows[6][3]) << "starts on arrival";
    EXPECT_EQ(rows[6][6], 1) << "a customer who did not wait shows 1";
    EXPECT_EQ(rows[6][8], 0) << "no idle time";
    EXPECT_EQ(days[0].summary[1], "MaxStopInQueue Is:0") << "not counted as waiting";
}

TEST(Calculate, AClockOfExactly480AdmitsOneMoreCustomer) {
    constexpr std::size_t day = stated::DAY_LANDING_ON_480;
    const std::vector<Day> days = first_days(static_cast<std::int16_t>(day));
    ASSERT_EQ(days.size(), day);
    const auto& rows = days[day - 1].rows;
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
    EXPECT_EQ(Max_Qeue_Lentgh, stated::MAX_QUEUE_LENGTH) << "the largest count of waiting customers in one day";
}

}  // namespace

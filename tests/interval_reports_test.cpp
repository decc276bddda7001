// SPDX-License-Identifier: MIT
#include "report/interval_reports.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "report/number_format.h"
#include "model/model_state.h"
#include "support/fresh_run.h"

namespace {

// The state the last day and its summary leave for the reports.
struct LastDay {
    std::int16_t max_queue;      // Max_Qeue_Lentgh: the most customers who waited on one day of the run
    std::int16_t customers;      // N
    float waiters;               // SumStopInQueue: the customers who waited
    float waited_printed_total;  // TimeStopInQueue: the printed waiting column's total (1 for who did not wait)
    float waited_printed_mean;   // AvrageStopInQueue: the float nearest waited_printed_total / N
    float mean_idle;             // AvrageIdleTime: the float nearest the day's idle total / N
};

// Sets the globals the interval reports read, as the last day's summary leaves them, so each case
// starts from known inputs rather than from whatever the previous case or test left behind.
void leave_state_of(const LastDay& day) {
    // A distinctive value that the last test checks comes through all four reports unchanged.
    t = 2.093F;
    Max_Qeue_Lentgh = day.max_queue;
    // customerid stands one past the last customer, so 10 customers leave 11; the cast brings the
    // int sum back to int16_t.
    customerid = static_cast<std::int16_t>(day.customers + 1);
    SumStopInQueue = day.waiters;
    TimeStopInQueue = day.waited_printed_total;
    AvrageStopInQueue = day.waited_printed_mean;
    AvrageIdleTime = day.mean_idle;
    idletime = 0.0F;  // the last summary cleared it
}

// A report to run, with the centre and spread it stores in globals; these are read through
// functions because they only hold the report's values after it has run.
struct ReportCase {
    const char* name;
    LastDay day;
    std::function<void()> report;
    std::function<float()> centre;
    std::function<float()> spread;
    // Compared through format_real, so the spread is checked to the six significant digits the
    // report itself would print.
    const char* spread_text;
    const char* written;  // the text the report writes
};

// How the standard run ends: 10 customers, none waiting, 336 idle minutes.
const LastDay RUN_END = {2, 10, 0, 10, 1.0F, 33.59999847412109375F};

TEST(IntervalReports, CentresSpreadsAndBounds) {
    const ReportCase cases[] = {
        {"queue length 2", RUN_END, Qeue_Lentgh, [] { return Avg_Max_Qeue_Lentgh; },
         [] { return S_Max_Qeue_Lentgh; }, "0.210526",
         "--------Hade Aksare Toule Saf---------------\n"
         "Max_Qeue_Lentgh:2\nFinal_Result1:-0.13934\nFinal_Result2:0.13934\n"},
        {"queue length 0", {0, 10, 0, 10, 1.0F, 33.59999847412109375F}, Qeue_Lentgh, [] { return Avg_Max_Qeue_Lentgh; },
         [] { return S_Max_Qeue_Lentgh; }, "0",
         "--------Hade Aksare Toule Saf---------------\n"
         "Max_Qeue_Lentgh:0\nFinal_Result1:0\nFinal_Result2:0\n"},
        {"mean delay 1 over 10 customers", RUN_END, AverageDelay, [] { return AvrageStopInQueue; },
         [] { return S_AverageDelay; }, "4.26316",
         "--------Motevasete Zamane Entezare Moshtarian Dar Saf---------------\n"
         "Final_Result1:-1.82163\nFinal_Result2:3.82163\n"},
        {"nobody waited", RUN_END, ATimeWaitingCostumerInQeue, [] { return AQ; },
         [] { return S_ATimeWaitingCostumerInQeue; }, "0",
         "--------Motevasete Zamanie Tedade Moshtarian Dar Saf---------------\n"
         "Final_Result1:0\nFinal_Result2:0\n"},
        {"one of eleven waited", {0, 11, 1, 13, 1.18181812763214111328125F, 0.0F}, ATimeWaitingCostumerInQeue, [] { return AQ; },
         [] { return S_ATimeWaitingCostumerInQeue; }, "0.0434972",
         "--------Motevasete Zamanie Tedade Moshtarian Dar Saf---------------\n"
         "Final_Result1:0.0621199\nFinal_Result2:0.119698\n"},
        {"idle 336 over 10 customers", RUN_END, AvIdleTime, [] { return Avg_Total_IdleTime; },
         [] { return S_Total_IdleTime; }, "59.4189",
         "--------Darsade Bikarie Araieshgar---------------\n"
         "Final_Result1:-0.057273\nFinal_Result2:0.729273\n"},
    };
    // Each case resets the inputs, then holds the report to its exact text and its stored bounds.
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        leave_state_of(c.day);
        const std::string text = capture_output(c.report);
        EXPECT_EQ(text, c.written);
        EXPECT_EQ(format_real(c.spread()), c.spread_text);
        // The bounds lie symmetrically about the centre, up to float storage.
        const float centre = c.centre();
        // The tolerance grows with the centre: for the idle centre 33.6 it is about 3.5e-5, while
        // the queue centre 0 needs the 1e-6 floor.
        EXPECT_NEAR(centre - Final_Result1, Final_Result2 - centre, 1e-6F * (1.0F + std::abs(centre)));
        EXPECT_LE(Final_Result1, Final_Result2);
    }
}

// The centre is Max_Qeue_Lentgh over 10 in integer division: 9 gives 0, 19 gives 1 and 25 gives 2,
// never a fraction.
TEST(IntervalReports, QueueCentreIsAnIntegerQuotientByTen) {
    const std::pair<std::int16_t, float> cases[] = {{0, 0.0F}, {7, 0.0F}, {9, 0.0F}, {19, 1.0F}, {25, 2.0F}};
    for (const auto& [max_queue, centre] : cases) {
        leave_state_of({max_queue, 10, 0, 10, 1.0F, 33.59999847412109375F});
        capture_output(Qeue_Lentgh);
        EXPECT_EQ(Avg_Max_Qeue_Lentgh, centre) << "Max_Qeue_Lentgh " << max_queue;
    }
}

TEST(IntervalReports, IdleShareKeepsItsStoredBoundsUnscaled) {
    leave_state_of(RUN_END);
    capture_output(AvIdleTime);
    EXPECT_EQ(Avg_Total_IdleTime, 33.6F);
    EXPECT_EQ(format_real(Final_Result1), "-5.7273");
    EXPECT_EQ(format_real(Final_Result2), "72.9273");
}

// The four reports only read their inputs, so they can run in any order; all are run in one
// capture before every input is checked.
TEST(IntervalReports, ReportsChangeNoneOfTheirInputs) {
    // Eleven customers, one of whom waited, with non-zero means, so that a report which overwrote
    // a mean would show.
    leave_state_of({2, 11, 1, 13, 1.18181812763214111328125F, 27.2727279663085937500F});
    const float waited_printed_mean = AvrageStopInQueue;
    const float mean_idle = AvrageIdleTime;
    capture_output([] {
        Qeue_Lentgh();
        AverageDelay();
        ATimeWaitingCostumerInQeue();
        AvIdleTime();
    });
    EXPECT_EQ(Max_Qeue_Lentgh, 2);
    EXPECT_EQ(customerid, 12);
    EXPECT_EQ(SumStopInQueue, 1.0F);
    EXPECT_EQ(TimeStopInQueue, 13.0F);
    EXPECT_EQ(AvrageStopInQueue, waited_printed_mean);
    EXPECT_EQ(AvrageIdleTime, mean_idle);
    // idletime starts at zero and must still be zero after the reports.
    EXPECT_EQ(idletime, 0.0F);
    EXPECT_EQ(t, 2.093F);
}

}  // namespace

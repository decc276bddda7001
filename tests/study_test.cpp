// SPDX-License-Identifier: MIT
// The study's parts: its statistics, the most runs a study may have, and
// the first run judged as the standard run's summary judges it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "model/model_state.h"
#include "study/day_values.h"
#include "study/model_run.h"
#include "study/online_statistics.h"
#include "study/study.h"
#include "sim/generator.h"
#include "sim/run_driver.h"

namespace {

TEST(OnlineStatistics, MeanAndSampleVariance) {
    OnlineStatistics s;
    for (const double value : {2.0, 4.0, 4.0, 4.0, 5.0, 5.0, 7.0, 9.0}) {
        s.add(value);
    }
    EXPECT_EQ(s.count(), 8U);
    EXPECT_DOUBLE_EQ(s.mean(), 5.0);
    EXPECT_DOUBLE_EQ(s.variance(), 32.0 / 7.0);
    EXPECT_EQ(OnlineStatistics::of(std::vector<double>{2, 4, 4, 4, 5, 5, 7, 9}).variance(), s.variance());
}

TEST(OnlineStatistics, KeepsItsDigitsFarFromZero) {
    // Summing squares would lose the variance of these to rounding.
    OnlineStatistics s;
    for (const double value : {1e9 + 4, 1e9 + 7, 1e9 + 13, 1e9 + 16}) {
        s.add(value);
    }
    EXPECT_DOUBLE_EQ(s.mean(), 1e9 + 10);
    EXPECT_DOUBLE_EQ(s.variance(), 30.0);
}

TEST(OnlineStatistics, MergingIsAddingOneByOne) {
    // 1, 2, 3, 10, 20: mean 7.2; squared deviations 254.8, over 4.
    OnlineStatistics merged = OnlineStatistics::of(std::vector<double>{1, 2, 3});
    merged.merge(OnlineStatistics::of(std::vector<double>{10, 20}));
    merged.merge(OnlineStatistics{});
    EXPECT_EQ(merged.count(), 5U);
    EXPECT_DOUBLE_EQ(merged.mean(), 7.2);
    EXPECT_DOUBLE_EQ(merged.variance(), 63.7);
    OnlineStatistics into_empty;
    into_empty.merge(merged);
    EXPECT_DOUBLE_EQ(into_empty.variance(), 63.7);
}

TEST(StudyLimits, TheMostDrawsAndRuns) {
    // 16 customers a day at most, 8 short (3 draws) and 8 long (4 draws):
    // 56 a day, 1120 a run; 2^32 / 1120 = 3834792.2.
    EXPECT_EQ(MOST_DRAWS_IN_A_RUN, 1120U);
    EXPECT_EQ(MOST_RUNS_IN_A_STUDY, 3834792U);
}

// The standard run's summary (barbershop-tables summary of the golden
// report): each measure's 20-day interval and the program's report bounds.
TEST(ModelRun, TheFirstRunFromStateOneIsTheStandardRun) {
    generator_state = 1;
    RunOutcome outcome{};
    run_model(outcome);
    struct Expected {
        double lower;
        double upper;
    };
    const Expected expected[JUDGED_INTERVALS] = {
        {10.6288, 11.2712},      // customers, t20
        {0.0196438, 0.0714168},  // share_waited, t20
        {0.0529547, 0.209318},   // queued minutes per customer, t20
        {-1.82163, 3.82163},     // the mean-delay report
        {0.0011191, 0.004446},   // mean number waiting, t20
        {0, 0},                  // the waiting-count report
        {0.535153, 0.567661},    // idle share, t20
        {-0.057273, 0.729273},   // the idle-share report, as written (divided by 100)
        {0.21112, 0.68888},      // most waiting at once, t20
        {-0.13934, 0.13934},     // the queue-length report
    };
    for (int row = 0; row < JUDGED_INTERVALS; ++row) {
        SCOPED_TRACE(row);
        EXPECT_NEAR(outcome.intervals[row].lower, expected[row].lower, 5e-6 * std::abs(expected[row].lower) + 1e-12);
        EXPECT_NEAR(outcome.intervals[row].upper, expected[row].upper, 5e-6 * std::abs(expected[row].upper) + 1e-12);
    }
    // Day 7 had two waiters, at different times; day 2 one, who queued 3 minutes.
    EXPECT_EQ(outcome.days[6][index_of(Measure::most_waiting_at_once)], 1.0);
    EXPECT_EQ(outcome.days[6][index_of(Measure::share_waited)] * outcome.days[6][index_of(Measure::customers)], 2.0);
    EXPECT_EQ(outcome.days[1][index_of(Measure::customers)], 12.0);
    EXPECT_DOUBLE_EQ(outcome.days[1][index_of(Measure::queued_minutes_per_customer)], 3.0 / 12.0);
}

// A day set into the customer table by hand: its measures, and the most
// waiting at once where two waits overlap and where they only touch.
TEST(DayValues, FromTheCustomerTable) {
    count = 0, BetweenArrive = 1, Diuration = 2, arrive = 3, starttask = 4;
    endtask = 5, StopInQueue = 6, StopInSystem = 7, Idel = 8;
    struct Case {
        std::int16_t third_arrival;
        double most_waiting;  // customer 2 waits from 60 to 70, customer 3 from its arrival to 80
    };
    for (const Case c : {Case{65, 2.0}, Case{70, 1.0}}) {
        SCOPED_TRACE(c.third_arrival);
        const auto third_wait = static_cast<std::int16_t>(80 - c.third_arrival);
        const std::int16_t rows[3][9] = {
            {1, 30, 40, 30, 30, 70, 1, 40, 30},
            {2, 30, 10, 60, 70, 80, 10, 20, 0},
            {3, static_cast<std::int16_t>(c.third_arrival - 60), 20, c.third_arrival, 80, 100, third_wait,
             static_cast<std::int16_t>(100 - c.third_arrival), 0},
        };
        for (int id = 1; id <= 3; ++id) {
            std::copy(std::begin(rows[id - 1]), std::end(rows[id - 1]), individual[id]);
        }
        customerid = 4;
        SumStopInQueue = 2;
        TimeStopInQueue = static_cast<float>(1 + 10 + third_wait);
        AvrageIdleTime = 10;  // the summary's idle minutes per customer: 30 / 3
        const DayValues values = finished_day_values();
        const double queued = 10 + third_wait;
        EXPECT_EQ(values[index_of(Measure::customers)], 3.0);
        EXPECT_DOUBLE_EQ(values[index_of(Measure::share_waited)], 2.0 / 3.0);
        EXPECT_DOUBLE_EQ(values[index_of(Measure::queued_minutes_per_customer)], queued / 3.0);
        EXPECT_DOUBLE_EQ(values[index_of(Measure::mean_number_waiting)], queued / 100.0);
        EXPECT_DOUBLE_EQ(values[index_of(Measure::idle_share)], 0.3);
        EXPECT_EQ(values[index_of(Measure::most_waiting_at_once)], c.most_waiting);
    }
}

// Ten thousand days of the model, each day's measures against its rows,
// added up here cell by cell; the idle minutes in particular, which the
// summary has cleared by the time the day's measures are read.
TEST(DayValues, AgreeWithTheRowsOfManyDays) {
    generator_state = 1;
    Max_Qeue_Lentgh = 0;
    for (int day = 1; day <= 10000; ++day) {
        initialization(DAY_MINUTES, 1);
        const DayValues values = finished_day_values();
        const int customers = customerid - 1;
        int idle = 0;
        int queued = 0;
        int waited = 0;
        for (int id = 1; id <= customers; ++id) {
            idle += individual[id][8];
            queued += individual[id][4] - individual[id][3];
            waited += individual[id][4] > individual[id][3] ? 1 : 0;
        }
        const double span = individual[customers][5];
        SCOPED_TRACE(testing::Message() << "day " << day << ", " << customers << " customers, " << idle
                                        << " idle minutes");
        ASSERT_EQ(values[index_of(Measure::customers)], customers);
        ASSERT_EQ(values[index_of(Measure::share_waited)], waited / static_cast<double>(customers));
        ASSERT_EQ(values[index_of(Measure::queued_minutes_per_customer)], queued / static_cast<double>(customers));
        ASSERT_EQ(values[index_of(Measure::mean_number_waiting)], queued / span);
        ASSERT_EQ(values[index_of(Measure::idle_share)], idle / span);
    }
}

}  // namespace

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
#include "sim/generator.h"
#include "sim/run_driver.h"
#include "study/confidence.h"
#include "study/study.h"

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

// The period guard on both sides of each bound: 16 customers a day at
// most, 8 short (3 draws) and 8 long (4 draws), 56 draws a day; 2^32 / 56 =
// 76695844.6 days for the runs judged (N D) and the truth runs (20 T).
TEST(StudyLimits, TheLargestStudyWithinThePeriodAndTheSmallestPast) {
    EXPECT_EQ(MOST_DRAWS_IN_A_DAY, 56U);
    EXPECT_EQ(MOST_DAYS_IN_A_STUDY, 76695844U);
    const struct {
        std::uint64_t days;
        std::uint64_t truth_runs;  // 0: ten for each run
        std::uint64_t most_runs;   // worked out by hand
    } cases[] = {
        {20, 0, 348617},         // 76695844 / (20 + 200)
        {1000, 0, 63913},        // 76695844 / (1000 + 200)
        {2, 0, 379682},          // 76695844 / (2 + 200)
        {20, 1, 3834791},        // (76695844 - 20) / 20
        {20, 834793, 3000000},   // (76695844 - 16695860) / 20 = 2999999.2: just under
        {1000, 3000000, 16695},  // (76695844 - 60000000) / 1000
        {5, 3834792, 0},         // the truth runs alone leave 4 days: no 5-day run
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.days << " days, truth runs " << c.truth_runs);
        const std::uint64_t most = c.truth_runs == 0 ? most_runs_within_period_per_run(c.days, 10)
                                                     : most_runs_within_period(c.days, c.truth_runs);
        if (c.most_runs == 3000000) {
            EXPECT_EQ(most, 2999999U);
            continue;
        }
        EXPECT_EQ(most, c.most_runs);
        const std::uint64_t most_truth = c.truth_runs == 0 ? c.most_runs * 10 : c.truth_runs;
        if (c.most_runs > 0) {
            EXPECT_TRUE(within_period({c.most_runs, c.days, most_truth}));
        }
        const std::uint64_t past_truth = c.truth_runs == 0 ? (c.most_runs + 1) * 10 : c.truth_runs;
        EXPECT_FALSE(within_period({c.most_runs + 1, c.days, past_truth}));
    }
    // The truth runs' bound beside the runs: 2000 runs of 1000 days leave
    // 74695844 days, 3734792 truth runs of 20.
    EXPECT_EQ(most_truth_runs_within_period(2000, 1000), 3734792U);
    EXPECT_TRUE(within_period({2000, 1000, 3734792}));
    EXPECT_FALSE(within_period({2000, 1000, 3734793}));
    // Figures past 2^64 when multiplied are past the period, not wrapped into it.
    EXPECT_FALSE(within_period({UINT64_MAX, 1000, 1}));
    EXPECT_FALSE(within_period({2, 20, UINT64_MAX}));
    EXPECT_EQ(most_truth_runs_within_period(UINT64_MAX / 999, 1000), 0U);
}

// ceil(0.95 x 0.05 / E^2), at least 2: worked out by hand.
TEST(StudyLimits, RunsForACoveragesMonteCarloSe) {
    const struct {
        double mcse;
        std::uint64_t runs;
    } cases[] = {
        {0.01, 475}, {0.005, 1900}, {0.001, 47500}, {0.0049, 1979}, {0.02, 119}, {0.1, 5}, {0.15, 3}, {0.16, 2},
        {0.9, 2}, {1e-12, UINT64_MAX},
        // Whole counts that a binary E and E^2 bring a hair above the whole
        // number: 0.0475 / 0.0000016^2 = 18554687500 exactly.
        {0.0000016, 18554687500U}, {0.0000032, 4638671875U},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mcse);
        EXPECT_EQ(runs_for_coverage_mcse(c.mcse), c.runs);
    }
}

// Student's t for 95 %, two-sided (from tables of the t distribution), and
// the Wilson interval worked out by hand with z = 1.959964.
TEST(Confidence, StudentTAndWilsonFigures) {
    EXPECT_NEAR(t_factor_95(19), 2.093024, 5e-7);
    EXPECT_NEAR(t_factor_95(4), 2.776445, 5e-7);
    EXPECT_NEAR(t_factor_95(1), 12.706205, 5e-6);
    EXPECT_NEAR(t_factor_95(999), 1.962341, 5e-7);
    // 19 of 20: z^2 / n = 0.1920729; centre (0.95 + 0.0960365) / 1.1920729
    // = 0.877494, half-width 1.959964 / 1.1920729 x sqrt(0.002375 +
    // 0.0024009) = 0.113625.
    const ShareBounds nineteen = wilson_interval_95(19, 20);
    EXPECT_NEAR(nineteen.lower, 0.763869, 2e-6);
    EXPECT_NEAR(nineteen.upper, 0.991119, 2e-6);
    // 2000 of 2000: never certain; the upper bound is 1.
    const ShareBounds all = wilson_interval_95(2000, 2000);
    EXPECT_NEAR(all.lower, 1 / (1 + 1.959964 * 1.959964 / 2000), 1e-7);
    EXPECT_EQ(all.upper, 1.0);
    const ShareBounds none = wilson_interval_95(0, 2000);
    EXPECT_EQ(none.lower, 0.0);
    EXPECT_NEAR(none.upper, 1 - all.lower, 1e-12);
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

// Runs kept in memory until the truth is known and runs run again from
// where they started give the same table and tell the same runs, in order.
TEST(Study, RunsRunAgainAreTheRunsKept) {
    struct ToldRun {
        std::uint64_t run;
        std::uint32_t start_state;
        RunIntervals intervals;
    };
    const auto study = [](std::uint64_t kept_runs, std::vector<ToldRun>& told) {
        StudyWatchers watchers;
        watchers.run_done = [&told](std::uint64_t run, std::uint32_t start_state, const RunIntervals& intervals) {
            told.push_back({run, start_state, intervals});
        };
        return run_study({7, 5, 3}, 42, watchers, kept_runs);
    };
    std::vector<ToldRun> all_told;
    const PerformanceTable all_kept = study(KEPT_RUNS, all_told);
    ASSERT_EQ(all_told.size(), 7U);
    EXPECT_EQ(all_told[0].start_state, 42U);
    for (const std::uint64_t kept : {0, 1, 6}) {
        SCOPED_TRACE(kept);
        std::vector<ToldRun> told;
        const PerformanceTable table = study(kept, told);
        ASSERT_EQ(told.size(), all_told.size());
        for (std::size_t k = 0; k < told.size(); ++k) {
            EXPECT_EQ(told[k].run, k + 1);
            EXPECT_EQ(told[k].start_state, all_told[k].start_state);
            for (std::size_t row = 0; row < JUDGED.size(); ++row) {
                EXPECT_EQ(told[k].intervals[row].lower, all_told[k].intervals[row].lower);
                EXPECT_EQ(told[k].intervals[row].upper, all_told[k].intervals[row].upper);
            }
        }
        for (std::size_t row = 0; row < JUDGED.size(); ++row) {
            EXPECT_EQ(table[row].coverage, all_kept[row].coverage);
            EXPECT_EQ(table[row].be_coverage, all_kept[row].be_coverage);
            EXPECT_EQ(table[row].bias, all_kept[row].bias);
            EXPECT_EQ(table[row].mean_width, all_kept[row].mean_width);
            EXPECT_EQ(table[row].truth, all_kept[row].truth);
        }
    }
    // The runs follow one another down the stream: no two start alike.
    for (std::size_t k = 1; k < all_told.size(); ++k) {
        EXPECT_NE(all_told[k].start_state, all_told[k - 1].start_state);
    }
}

}  // namespace

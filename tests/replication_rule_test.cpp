// SPDX-License-Identifier: MIT
// The replication rule on series small enough to follow by hand: its
// look-ahead, where it stops, a mean of 0, the most days; the quantiles it
// uses; the limits the generator's period sets; and the rule study's
// answers kept or run again alike.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <boost/math/distributions/students_t.hpp>
#include <gtest/gtest.h>

#include "model/model_state.h"
#include "sim/generator.h"
#include "study/online_statistics.h"
#include "study/replication_rule.h"
#include "study/rule_application.h"
#include "study/rule_study.h"
#include "study/student_t.h"

namespace {

// A figure given to six or seven significant digits.
void expect_figure(double actual, double expected) {
    EXPECT_NEAR(actual, expected, 2e-6 * std::max(1.0, std::abs(expected))) << "expected " << expected;
}

TEST(LookAhead, KDaysUpTo100ThenKPercentRoundedDown) {
    struct Case {
        std::uint64_t n;
        std::uint64_t k;
        std::uint64_t days;
    };
    const Case cases[] = {
        {3, 5, 5},     {100, 5, 5},   {101, 5, 5},   {119, 5, 5},   {120, 5, 6},
        {2000, 5, 100}, {100, 1, 1},  {199, 1, 1},   {200, 1, 2},   {150, 3, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(look_ahead_days(c.n, c.k), c.days) << "n " << c.n << ", K " << c.k;
    }
}

// A hand-made series fed to one measure's rule, and what the rule gives.
struct Series {
    const char* what;
    RuleSettings settings;
    std::vector<double> values;
    std::optional<DayEstimate> answer;  // day, mean, sd, lower, upper, d
    std::uint64_t answered_on;          // the day the answer came (0: none within the values)
};

std::uint64_t feed(MeasureRule& rule, const std::vector<double>& values, StudentT975& quantiles) {
    for (std::size_t day = 0; day < values.size(); ++day) {
        rule.add(values[day], quantiles, true);
        if (rule.answer()) {
            return day + 1;
        }
    }
    return 0;
}

TEST(ReplicationRule, HandMadeSeries) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Series> cases = {
        {"constant: d is 0 from day 3, which holds through its look-ahead (days 4 and 5)",
         {0.05, 2, 100},
         {10, 10, 10, 10, 10, 10, 10},
         DayEstimate{3, 10, 0, 10, 10, 0},
         5},
        {"d within P on days 3 and 4 (0), above it on day 5 (0.0544), within from day 6 (0.0421, 0.0345, 0.0292): "
         "day 3's look-ahead fails, day 6's holds on days 7 and 8",
         {0.05, 2, 100},
         {10, 10, 10, 10, 11, 10, 10, 10, 10},
         DayEstimate{6, 10.1666667, 0.408248, 9.7382363, 10.595097, 0.0421407},
         8},
        {"the same with P = 0.06: day 5's 0.0544 is within, so day 3 stands",
         {0.06, 2, 100},
         {10, 10, 10, 10, 11, 10, 10, 10},
         DayEstimate{3, 10, 0, 10, 10, 0},
         5},
        {"a dip below P on day 8 alone (0.0292) starts no answer when day 9 rises again",
         {0.03, 2, 100},
         {10, 10, 10, 10, 11, 10, 10, 10, 11, 11},
         std::nullopt,
         0},
        {"every day 0: the mean is 0 and d infinite, never within P",
         {0.5, 1, 100},
         {0, 0, 0, 0, 0, 0, 0, 0},
         std::nullopt,
         0},
        {"a mean of 0 on day 4 (100, 100, 100, -300) breaks the stretch of d = 0 that started on day 3",
         {0.99, 1, 100},
         {100, 100, 100, -300},
         std::nullopt,
         0},
        {"M = 4: day 3 needs days up to 5, past M, so no answer",
         {0.05, 2, 4},
         {10, 10, 10, 10, 10, 10},
         std::nullopt,
         0},
        {"M = 5: day 3 plus 2 look-ahead days is exactly M",
         {0.05, 2, 5},
         {10, 10, 10, 10, 10},
         DayEstimate{3, 10, 0, 10, 10, 0},
         5},
        {"K far past M (no product overflows): no day has its look-ahead within M",
         {0.05, std::numeric_limits<std::uint64_t>::max(), 8},
         {10, 10, 10, 10, 10, 10, 10, 10},
         std::nullopt,
         0},
    };
    for (const Series& c : cases) {
        SCOPED_TRACE(c.what);
        StudentT975 quantiles;
        MeasureRule rule(c.settings);
        const std::uint64_t answered_on = feed(rule, c.values, quantiles);
        EXPECT_EQ(answered_on, c.answered_on);
        const std::optional<DayEstimate> answer = rule.answer();
        ASSERT_EQ(answer.has_value(), c.answer.has_value());
        if (c.answer && answer) {
            const DayEstimate& got = *answer;
            EXPECT_EQ(got.day, c.answer->day);
            expect_figure(got.mean, c.answer->mean);
            expect_figure(got.sd, c.answer->sd);
            expect_figure(got.lower, c.answer->lower);
            expect_figure(got.upper, c.answer->upper);
            expect_figure(got.relative_half_width, c.answer->relative_half_width);
        }
    }
    // Day 4 of the mean-of-0 series: infinite, not 0/0.
    StudentT975 quantiles;
    MeasureRule rule({0.99, 1, 100});
    for (const double value : {100.0, 100.0, 100.0, -300.0}) {
        rule.add(value, quantiles, true);
    }
    EXPECT_EQ(rule.latest().day, 4U);
    EXPECT_EQ(rule.latest().relative_half_width, inf);
}

// Past the quantiles' table the rule decides from the bounds z and the
// table's last t where they settle d <= P; its answer must be the one that
// the exact quantile gives on every day, worked out here from the
// definition (Boost's quantile asked afresh each day).
TEST(ReplicationRule, PastTheQuantileTableTheAnswerIsTheExactOnes) {
    // Values 11 and 9 alternately: mean 10 or 10 + 1/n, sd about 1, so d is
    // about 1.96 / (10 sqrt(n)); P chosen so that d first falls below it
    // near twice the table's end, where t lies 5e-6 (a few days' fall of d)
    // from either bound: a decision by a bound alone moves the answer.
    const std::uint64_t table_end = StudentT975::TABLE_DEGREES;
    const double precision = 1.96 / (10 * std::sqrt(2.0 * static_cast<double>(table_end)));
    const std::uint64_t most_days = 2 * table_end + 20000;
    const auto value_of = [](std::uint64_t day) { return day % 2 == 1 ? 11.0 : 9.0; };

    StudentT975 quantiles;
    MeasureRule rule({precision, 5, most_days});
    std::uint64_t day = 0;
    while (day < most_days && !rule.answer()) {
        rule.add(value_of(++day), quantiles, false);
    }
    ASSERT_TRUE(rule.answer().has_value());

    // The definition: every day's d with the exact quantile, past the table
    // (where d is still above P on the table's last day), and the first n
    // whose look-ahead days all have d <= P. The quantile is asked for only
    // where d with z in its place (always smaller) is within P.
    OnlineStatistics values;
    std::vector<bool> within;  // from the day after the table's end
    for (std::uint64_t n = 1; n <= most_days; ++n) {
        values.add(value_of(n));
        if (n < table_end) {
            continue;
        }
        const double spread = values.sd() / (std::sqrt(static_cast<double>(n)) * std::abs(values.mean()));
        const double d = 1.959963 * spread > precision
                             ? 1.959963 * spread
                             : boost::math::quantile(boost::math::students_t(static_cast<double>(n - 1)), 0.975) * spread;
        if (n == table_end) {
            ASSERT_GT(d, precision);
            continue;
        }
        within.push_back(d <= precision);
        // Look back for the n whose look-ahead ends today.
        const std::uint64_t first = n - n * 5 / 100 - 1;
        std::uint64_t expected = 0;
        for (std::uint64_t candidate = std::max(first, table_end + 1); candidate < n && expected == 0; ++candidate) {
            if (candidate + candidate * 5 / 100 == n &&
                std::all_of(within.begin() + static_cast<std::ptrdiff_t>(candidate - table_end - 1), within.end(),
                            [](bool w) { return w; })) {
                expected = candidate;
            }
        }
        if (expected != 0) {
            const std::optional<DayEstimate> answer = rule.answer();
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer ? answer->day : 0, expected);
            EXPECT_EQ(day, n);  // the day it came
            return;
        }
    }
    FAIL() << "the definition finds no answer";
}

TEST(Quantiles, StudentTAndNormal) {
    StudentT975 quantiles;
    // Literal quantiles from published tables.
    expect_figure(quantiles.quantile(1), 12.706205);
    expect_figure(quantiles.quantile(4), 2.776445);
    expect_figure(quantiles.quantile(19), 2.093024);
    expect_figure(quantiles.quantile(2), 4.302653);  // asked after a larger df: from the table
    expect_figure(quantiles.quantile(1000000), 1.959966);
    expect_figure(normal_quantile_975(), 1.959964);
    EXPECT_EQ(quantiles.at_most(StudentT975::TABLE_DEGREES + 1000), quantiles.quantile(StudentT975::TABLE_DEGREES));
    EXPECT_GT(quantiles.at_most(StudentT975::TABLE_DEGREES + 1000), quantiles.quantile(StudentT975::TABLE_DEGREES + 1000));
}

TEST(RuleLimits, TheGeneratorsPeriodInDays) {
    // 56 draws a day at most: 2^32 / 56 = 76695844.6 days.
    EXPECT_EQ(MOST_DRAWS_IN_A_DAY, 56U);
    EXPECT_EQ(MOST_DAYS_IN_A_STUDY, 76695844U);
    struct Case {
        std::uint64_t runs;
        std::uint64_t most_days;
        std::uint64_t truth_runs;
        bool fits;
    };
    const Case cases[] = {
        {764, 100000, 10000, true},   // 76,400,000 + 200,000 days
        {765, 100000, 10000, false},  // 76,500,000 + 200,000
        {1, 76695824, 1, true},       // exactly the period's days
        {1, 76695825, 1, false},
        {25565274, 3, 1, true},       // 76,695,822 + 20
        {25565275, 3, 1, false},      // 76,695,825 + 20
        {1, 3, 3834792, true},        // 76,695,840 truth days
        {1, 3, 3834793, false},
        {1, 3, std::numeric_limits<std::uint64_t>::max(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fits_in_a_period({0.05, 5, c.most_days}, {c.runs, c.truth_runs}), c.fits)
            << c.runs << " runs of " << c.most_days << " days, " << c.truth_runs << " truth runs";
    }
}

// From state 1 the rule's first 20 days are the standard run's: day 20's
// means are the run's 20-day estimates (barbershop-tables summary of the
// golden report).
TEST(RuleApplication, FromStateOneItsDaysAreTheStandardRuns) {
    generator_state = 1;
    StudentT975 quantiles;
    std::vector<double> day_20(MEASURES, -1);
    // A precision no measure reaches in 20 days: each is traced on every day.
    apply_rule({1e-9, 5, 20}, quantiles, [&](Measure measure, const DayEstimate& estimate) {
        if (estimate.day == 20) {
            day_20[static_cast<std::size_t>(measure)] = estimate.mean;
        }
    });
    const double expected[MEASURES] = {10.95, 0.0455303, 0.131136, 0.00278255, 0.551407, 0.45};
    for (std::size_t m = 0; m < MEASURES; ++m) {
        SCOPED_TRACE(MEASURE_NAMES[m]);
        expect_figure(day_20[m], expected[m]);
    }
}

// Answers kept in memory and answers run again from where their
// application started give the same table.
TEST(RuleStudy, AnswersRunAgainAreTheAnswersKept) {
    const RuleSettings settings{0.2, 5, 400};
    const RuleStudySize size{7, 20};
    const RuleTable all_kept = run_rule_study(settings, size, 42, {});
    for (const std::uint64_t kept : {0, 1, 6}) {
        SCOPED_TRACE(kept);
        const RuleTable table = run_rule_study(settings, size, 42, {}, kept);
        for (std::size_t m = 0; m < MEASURES; ++m) {
            EXPECT_EQ(table[m].coverage, all_kept[m].coverage);
            EXPECT_EQ(table[m].within, all_kept[m].within);
            EXPECT_EQ(table[m].days_median, all_kept[m].days_median);
            EXPECT_EQ(table[m].truth, all_kept[m].truth);
        }
    }
    // Some answers must exist for the comparison to mean anything.
    EXPECT_EQ(all_kept[0].not_reached, 0U);
}

}  // namespace

// SPDX-License-Identifier: MIT
#include "study/model_run.h"

#include <cmath>
#include <cstddef>

#include "model/model_state.h"
#include "report/idle_share.h"
#include "sim/run_driver.h"
#include "study/day_values.h"
#include "study/online_statistics.h"

namespace {

// Which measure each interval report is about, in INTERVAL_REPORTS' order:
// the queue-length, mean-delay, waiting-count and idle-share reports.
constexpr std::array<Measure, INTERVAL_REPORTS.size()> REPORTED_MEASURES{
    Measure::most_waiting_at_once, Measure::queued_minutes_per_customer,
    Measure::mean_number_waiting, Measure::idle_share};

// Where the interval of `measure` by `method` sits in JUDGED.
constexpr std::size_t row_of(Measure measure, Method method) {
    for (std::size_t row = 0; row < JUDGED.size(); ++row) {
        if (JUDGED[row].measure == measure && JUDGED[row].method == method) {
            return row;
        }
    }
    return JUDGED.size();
}

}  // namespace

std::array<double, REPLICATIONS> measure_over_days(const std::array<DayValues, REPLICATIONS>& days, std::size_t m) {
    std::array<double, REPLICATIONS> values{};
    for (std::size_t day = 0; day < days.size(); ++day) {
        values[day] = days[day][m];
    }
    return values;
}

std::array<Interval, MEASURES> day_intervals(const std::array<DayValues, REPLICATIONS>& days) {
    std::array<Interval, MEASURES> intervals{};
    for (std::size_t m = 0; m < MEASURES; ++m) {
        const OnlineStatistics statistics = OnlineStatistics::of(measure_over_days(days, m));
        const double half_width = T20_FACTOR * statistics.sd() / std::sqrt(static_cast<double>(days.size()));
        intervals[m] = {statistics.mean() - half_width, statistics.mean() + half_width};
    }
    return intervals;
}

void run_model(RunOutcome& outcome) {
    // The days one at a time, so that each can be read from the customer
    // table before the next overwrites it.
    start_run();
    for (DayValues& day : outcome.days) {
        initialization(DAY_MINUTES, 1);
        day = finished_day_values();
    }
    const std::array<Interval, MEASURES> by_days = day_intervals(outcome.days);
    for (std::size_t m = 0; m < MEASURES; ++m) {
        outcome.intervals[row_of(static_cast<Measure>(m), Method::t20)] = by_days[m];
    }
    for (std::size_t r = 0; r < INTERVAL_REPORTS.size(); ++r) {
        INTERVAL_REPORTS[r]();
        Interval bounds{Final_Result1, Final_Result2};
        if (REPORTED_MEASURES[r] == Measure::idle_share) {
            // The idle-share report keeps its bounds unscaled and writes them
            // divided by 100: the written bounds are the report's.
            bounds = {idle_share(Final_Result1), idle_share(Final_Result2)};
        }
        outcome.intervals[row_of(REPORTED_MEASURES[r], Method::program)] = bounds;
    }
}

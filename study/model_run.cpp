// SPDX-License-Identifier: MIT
#include "study/model_run.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <span>

#include "model/model_state.h"
#include "report/idle_share.h"
#include "sim/run_driver.h"
#include "study/day_values.h"

namespace {

// Which measure each interval report is about, in INTERVAL_REPORTS' order:
// the queue-length, mean-delay, waiting-count and idle-share reports.
constexpr std::array<Measure, INTERVAL_REPORTS.size()> REPORTED_MEASURES{
    Measure::most_waiting_at_once, Measure::queued_minutes_per_customer,
    Measure::mean_number_waiting, Measure::idle_share};

// Where the interval of `measure` by `method` sits in JUDGED.
constexpr std::size_t row_of(Measure measure, Method method) {
    return static_cast<std::size_t>(
        std::distance(JUDGED.begin(), std::find_if(JUDGED.begin(), JUDGED.end(), [measure, method](const Judged& judged) {
                          return judged.measure == measure && judged.method == method;
                      })));
}

// A run's days are gathered in blocks of this many, each block's mean and
// squared deviations taken in two passes and merged into the run's (as the
// truth merges runs): one division per measure and block rather than per
// day, and no memory that grows with the days. A run of 20 days is one
// block, its figures those of a two-pass mean and sd over its days.
constexpr std::size_t BLOCK_DAYS = REPLICATIONS;

class DayBlocks {
public:
    explicit DayBlocks(DayStatistics& statistics) : statistics_(statistics) {}

    void add(const DayValues& day) {
        for (std::size_t m = 0; m < MEASURES; ++m) {
            block_[m][filled_] = day[m];
        }
        if (++filled_ == BLOCK_DAYS) {
            flush();
        }
    }

    // Merges the days of a block begun but not full.
    void flush() {
        if (filled_ == 0) {
            return;
        }
        for (std::size_t m = 0; m < MEASURES; ++m) {
            statistics_[m].merge(OnlineStatistics::of(std::span<const double>(block_[m].data(), filled_)));
        }
        filled_ = 0;
    }

private:
    DayStatistics& statistics_;
    std::array<std::array<double, BLOCK_DAYS>, MEASURES> block_{};
    std::size_t filled_ = 0;
};

}  // namespace

DayValues run_day() {
    initialization(DAY_MINUTES, 1);
    return finished_day_values();
}

void run_days(int days, DayStatistics& over_days) {
    // The days one at a time, so that each can be read from the customer
    // table before the next overwrites it.
    over_days = {};
    DayBlocks blocks(over_days);
    start_run();
    for (int day = 0; day < days; ++day) {
        blocks.add(run_day());
    }
    blocks.flush();
}

void run_model(int days, double t_factor, RunOutcome& outcome) {
    run_days(days, outcome.over_days);
    const double root_days = std::sqrt(static_cast<double>(days));
    for (std::size_t m = 0; m < MEASURES; ++m) {
        const OnlineStatistics& statistics = outcome.over_days[m];
        const double half_width = t_factor * statistics.sd() / root_days;
        outcome.intervals[row_of(static_cast<Measure>(m), Method::t)] = {statistics.mean() - half_width,
                                                                         statistics.mean() + half_width};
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

// SPDX-License-Identifier: MIT
#include "study/study.h"

#include <cmath>
#include <cstddef>

#include "sim/generator.h"
#include "study/online_statistics.h"

namespace {

// Runs between two progress reports: often enough for a person watching,
// rarely enough to cost nothing.
constexpr std::uint64_t PROGRESS_EVERY = 1024;

// Tells the progress watcher, every PROGRESS_EVERY runs.
class ProgressCount {
public:
    ProgressCount(const StudyWatchers& watchers, std::uint64_t total) : watchers_(watchers), total_(total) {}

    void run_done() {
        ++done_;
        if (done_ % PROGRESS_EVERY == 0 && watchers_.progress) {
            watchers_.progress(done_, total_);
        }
    }

private:
    const StudyWatchers& watchers_;
    std::uint64_t total_;
    std::uint64_t done_ = 0;
};

// Monte-Carlo SE of a share `p` of `n` runs.
double share_mcse(double p, double n) {
    return std::sqrt(p * (1 - p) / n);
}

}  // namespace

PerformanceTable run_study(StudySize size, std::uint32_t start_state, const StudyWatchers& watchers) {
    ProgressCount progress(watchers, 2 * size.runs + size.truth_runs);
    RunOutcome outcome{};

    // The N runs: their estimates and widths.
    std::array<OnlineStatistics, JUDGED_INTERVALS> estimates{};
    std::array<OnlineStatistics, JUDGED_INTERVALS> widths{};
    generator_state = start_state;
    for (std::uint64_t run = 1; run <= size.runs; ++run) {
        run_model(outcome);
        for (std::size_t row = 0; row < JUDGED.size(); ++row) {
            estimates[row].add(outcome.intervals[row].estimate());
            widths[row].add(outcome.intervals[row].width());
        }
        progress.run_done();
    }

    // The T truth runs that follow: every day's measures. A run's 20 days
    // are gathered first and then merged in, which keeps Welford's accuracy
    // at one division per measure and run.
    std::array<OnlineStatistics, MEASURES> truth{};
    for (std::uint64_t run = 1; run <= size.truth_runs; ++run) {
        run_model(outcome);
        for (std::size_t m = 0; m < MEASURES; ++m) {
            truth[m].merge(OnlineStatistics::of(measure_over_days(outcome.days, m)));
        }
        progress.run_done();
    }

    // The N runs again, from the same start state: which intervals hold the
    // truth and which the mean estimate.
    std::array<std::uint64_t, JUDGED_INTERVALS> holds_truth{};
    std::array<std::uint64_t, JUDGED_INTERVALS> holds_mean{};
    generator_state = start_state;
    for (std::uint64_t run = 1; run <= size.runs; ++run) {
        const std::uint32_t run_start = generator_state;
        run_model(outcome);
        for (std::size_t row = 0; row < JUDGED.size(); ++row) {
            const Interval& interval = outcome.intervals[row];
            holds_truth[row] += interval.holds(truth[index_of(JUDGED[row].measure)].mean()) ? 1 : 0;
            holds_mean[row] += interval.holds(estimates[row].mean()) ? 1 : 0;
        }
        if (watchers.run_done) {
            watchers.run_done(run, run_start, outcome.intervals);
        }
        progress.run_done();
    }

    PerformanceTable table{};
    const auto n = static_cast<double>(size.runs);
    for (std::size_t row = 0; row < JUDGED.size(); ++row) {
        const OnlineStatistics& measure_truth = truth[index_of(JUDGED[row].measure)];
        Performance& p = table[row];
        p.judged = JUDGED[row];
        p.runs = size.runs;
        p.truth = measure_truth.mean();
        p.truth_mcse = measure_truth.sd() / std::sqrt(static_cast<double>(measure_truth.count()));
        p.bias = estimates[row].mean() - p.truth;
        p.emp_se = estimates[row].sd();
        p.bias_mcse = p.emp_se / std::sqrt(n);
        p.emp_se_mcse = p.emp_se / std::sqrt(2 * (n - 1));
        p.mean_width = widths[row].mean();
        p.coverage = static_cast<double>(holds_truth[row]) / n;
        p.coverage_mcse = share_mcse(p.coverage, n);
        p.be_coverage = static_cast<double>(holds_mean[row]) / n;
        p.be_coverage_mcse = share_mcse(p.be_coverage, n);
    }
    return table;
}

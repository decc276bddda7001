// SPDX-License-Identifier: MIT
#include "study/study.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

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

// A run judged: where it started (for the runs table) and its intervals.
struct KeptRun {
    std::uint32_t start_state;
    RunIntervals intervals;
};

// Monte-Carlo SE of a share `p` of `n` runs.
double share_mcse(double p, double n) {
    return std::sqrt(p * (1 - p) / n);
}

}  // namespace

std::uint64_t most_truth_runs_within_period(std::uint64_t runs, std::uint64_t days) {
    if (days != 0 && runs > MOST_DAYS_IN_A_STUDY / days) {
        return 0;
    }
    return (MOST_DAYS_IN_A_STUDY - runs * days) / TRUTH_RUN_DAYS;
}

std::uint64_t most_runs_within_period(std::uint64_t days, std::uint64_t truth_runs) {
    if (truth_runs > MOST_DAYS_IN_A_STUDY / TRUTH_RUN_DAYS) {
        return 0;
    }
    return (MOST_DAYS_IN_A_STUDY - truth_runs * TRUTH_RUN_DAYS) / days;
}

std::uint64_t most_runs_within_period_per_run(std::uint64_t days, std::uint64_t truth_runs_per_run) {
    return MOST_DAYS_IN_A_STUDY / (days + truth_runs_per_run * TRUTH_RUN_DAYS);
}

std::uint64_t runs_for_coverage_mcse(double mcse) {
    const double runs = COVERAGE_VARIANCE_AT_95 / (mcse * mcse);
    // A decimal E is seldom a binary fraction: 0.01 squared is a little
    // above or below 0.0001, and 0.0475 / E^2 a little off 475. A count
    // that whole to twelve digits is taken as whole, not rounded up past it.
    const double fewest = std::ceil(runs * (1 - 1e-12));
    if (!(fewest < 0x1p64)) {
        return UINT64_MAX;
    }
    return std::max<std::uint64_t>(2, static_cast<std::uint64_t>(fewest));
}

bool within_period(const StudySize& size) {
    return size.runs <= most_runs_within_period(size.days, size.truth_runs);
}

std::uint64_t model_runs_of(const StudySize& size, std::uint64_t kept_runs) {
    const std::uint64_t runs_again = size.runs > kept_runs ? size.runs - kept_runs : 0;
    return size.runs + size.truth_runs + runs_again;
}

PerformanceTable run_study(const StudySize& size, std::uint32_t start_state, const StudyWatchers& watchers,
                           std::uint64_t kept_runs) {
    ProgressCount progress(watchers, model_runs_of(size, kept_runs));
    RunOutcome outcome{};
    const int days = static_cast<int>(size.days);
    const double t_factor = t_factor_95(size.days - 1);

    // The N runs: their estimates and widths, and the intervals of the
    // first kept_runs of them with the state each started from.
    std::array<OnlineStatistics, JUDGED_INTERVALS> estimates{};
    std::array<OnlineStatistics, JUDGED_INTERVALS> widths{};
    std::vector<KeptRun> kept;
    kept.reserve(static_cast<std::size_t>(std::min(size.runs, kept_runs)));
    std::uint32_t first_not_kept = 0;  // where the first run past the kept ones started
    generator_state = start_state;
    for (std::uint64_t run = 1; run <= size.runs; ++run) {
        const std::uint32_t run_start = generator_state;
        run_model(days, t_factor, outcome);
        for (std::size_t row = 0; row < JUDGED.size(); ++row) {
            estimates[row].add(outcome.intervals[row].estimate());
            widths[row].add(outcome.intervals[row].width());
        }
        if (run <= kept_runs) {
            kept.push_back({run_start, outcome.intervals});
        } else if (run == kept_runs + 1) {
            first_not_kept = run_start;
        }
        progress.run_done();
    }

    // The T truth runs that follow, of 20 days each: every day's measures,
    // a run's days gathered first and then merged in. Their intervals are
    // not needed.
    DayStatistics truth{};
    DayStatistics truth_run{};
    for (std::uint64_t run = 1; run <= size.truth_runs; ++run) {
        run_days(static_cast<int>(TRUTH_RUN_DAYS), truth_run);
        for (std::size_t m = 0; m < MEASURES; ++m) {
            truth[m].merge(truth_run[m]);
        }
        progress.run_done();
    }

    // Which intervals hold the truth and which the mean estimate: the kept
    // runs', then those of the runs past them, run again from where they
    // started (the same runs).
    std::array<std::uint64_t, JUDGED_INTERVALS> holds_truth{};
    std::array<std::uint64_t, JUDGED_INTERVALS> holds_mean{};
    const auto judge = [&](std::uint64_t run, std::uint32_t run_start, const RunIntervals& intervals) {
        for (std::size_t row = 0; row < JUDGED.size(); ++row) {
            const Interval& interval = intervals[row];
            holds_truth[row] += interval.holds(truth[index_of(JUDGED[row].measure)].mean()) ? 1 : 0;
            holds_mean[row] += interval.holds(estimates[row].mean()) ? 1 : 0;
        }
        if (watchers.run_done) {
            watchers.run_done(run, run_start, intervals);
        }
    };
    for (std::uint64_t run = 1; run <= kept.size(); ++run) {
        judge(run, kept[run - 1].start_state, kept[run - 1].intervals);
    }
    generator_state = first_not_kept;
    for (std::uint64_t run = kept.size() + 1; run <= size.runs; ++run) {
        const std::uint32_t run_start = generator_state;
        run_model(days, t_factor, outcome);
        judge(run, run_start, outcome.intervals);
        progress.run_done();
    }

    PerformanceTable table{};
    const auto n = static_cast<double>(size.runs);
    for (std::size_t row = 0; row < JUDGED.size(); ++row) {
        const OnlineStatistics& measure_truth = truth[index_of(JUDGED[row].measure)];
        Performance& p = table[row];
        p.judged = JUDGED[row];
        p.days = size.days;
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
        p.coverage_interval = wilson_interval_95(holds_truth[row], size.runs);
        p.be_coverage_interval = wilson_interval_95(holds_mean[row], size.runs);
    }
    return table;
}

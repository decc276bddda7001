// SPDX-License-Identifier: MIT
#include "study/rule_study.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <vector>

#include "model/model_constants.h"
#include "sim/generator.h"
#include "sim/run_driver.h"
#include "study/day_values.h"
#include "study/online_statistics.h"
#include "study/confidence.h"

namespace {

// What the judging needs of one application's answer for one measure.
struct KeptAnswer {
    bool found = false;
    double mean = 0;
    double lower = 0;
    double upper = 0;
};

using KeptApplication = std::array<KeptAnswer, MEASURES>;

KeptApplication kept(const RuleOutcome& outcome) {
    KeptApplication application{};
    for (std::size_t m = 0; m < MEASURES; ++m) {
        if (const std::optional<DayEstimate>& answer = outcome.answers[m]) {
            application[m] = {true, answer->mean, answer->lower, answer->upper};
        }
    }
    return application;
}

// The days the rule used, per measure, over the applications that found an
// answer: how many applications used each number of days. It holds at most
// min(R, M) entries, which the generator's period bounds (R M at most
// MOST_DAYS_IN_A_STUDY: about 8,800).
class DaysUsed {
public:
    void add(std::uint64_t days) {
        ++count_[days];
        ++answers_;
        total_ += days;
    }
    [[nodiscard]] std::uint64_t answers() const { return answers_; }
    [[nodiscard]] double mean() const { return static_cast<double>(total_) / static_cast<double>(answers_); }
    [[nodiscard]] std::uint64_t most() const { return count_.rbegin()->first; }
    // The nearest-rank percentile: the smallest days that at least
    // `percent` % of the answers do not exceed.
    [[nodiscard]] std::uint64_t percentile(std::uint64_t percent) const {
        constexpr std::uint64_t ALL = 100;
        const std::uint64_t rank = (percent * answers_ + ALL - 1) / ALL;  // ceil(percent / 100 x answers)
        std::uint64_t below = 0;
        for (const auto& [days, applications] : count_) {
            below += applications;
            if (below >= rank) {
                return days;
            }
        }
        return most();
    }

private:
    std::map<std::uint64_t, std::uint64_t> count_;  // days -> applications
    std::uint64_t answers_ = 0;
    std::uint64_t total_ = 0;  // at most M R: within 2^64
};

// How the answers fare against the truth, per measure.
struct Judgement {
    std::uint64_t holds = 0;   // intervals that hold the truth
    std::uint64_t within = 0;  // means within P |truth| of the truth
};

double share_mcse(double p, double n) {
    return std::sqrt(p * (1 - p) / n);
}

}  // namespace

bool fits_in_a_period(const RuleSettings& settings, const RuleStudySize& size) {
    if (size.truth_runs > MOST_DAYS_IN_A_STUDY / TRUTH_RUN_DAYS) {
        return false;
    }
    const std::uint64_t room = MOST_DAYS_IN_A_STUDY - TRUTH_RUN_DAYS * size.truth_runs;
    return settings.most_days == 0 || size.applications <= room / settings.most_days;
}

RuleTable run_rule_study(const RuleSettings& settings, RuleStudySize size, std::uint32_t start_state,
                         const RuleStudyWatchers& watchers, std::uint64_t kept_applications) {
    StudentT975 quantiles;
    const std::uint64_t total_work = size.applications + size.truth_runs;
    std::uint64_t work_done = 0;
    const auto step_done = [&] {
        ++work_done;
        if (watchers.progress) {
            watchers.progress(work_done, total_work);
        }
    };

    // The applications: their days, and their answers as far as they are kept.
    std::array<DaysUsed, MEASURES> days_used;
    std::vector<KeptApplication> kept_answers;
    kept_answers.reserve(static_cast<std::size_t>(std::min(size.applications, kept_applications)));
    std::uint32_t first_not_kept = 0;  // where the first application past the kept ones started
    generator_state = start_state;
    for (std::uint64_t application = 1; application <= size.applications; ++application) {
        const std::uint32_t application_start = generator_state;
        const RuleOutcome outcome = apply_rule(settings, quantiles);
        for (std::size_t m = 0; m < MEASURES; ++m) {
            const std::optional<DayEstimate>& answer = outcome.answers[m];
            if (answer) {
                days_used[m].add(answer->day);
            }
        }
        if (application <= kept_applications) {
            kept_answers.push_back(kept(outcome));
        } else if (application == kept_applications + 1) {
            first_not_kept = application_start;
        }
        if (watchers.application_done) {
            watchers.application_done(application, application_start, outcome);
        }
        step_done();
    }

    // The truth: every day of the T runs of 20 days that follow. A run's days
    // are gathered first and then merged in (one division per measure and run).
    std::array<OnlineStatistics, MEASURES> truth{};
    for (std::uint64_t run = 1; run <= size.truth_runs; ++run) {
        std::array<OnlineStatistics, MEASURES> days_of_run{};
        for (std::uint64_t day = 0; day < TRUTH_RUN_DAYS; ++day) {
            initialization(DAY_MINUTES, 1);
            const DayValues values = finished_day_values();
            for (std::size_t m = 0; m < MEASURES; ++m) {
                days_of_run[m].add(values[m]);
            }
        }
        for (std::size_t m = 0; m < MEASURES; ++m) {
            truth[m].merge(days_of_run[m]);
        }
        step_done();
    }

    // Each answer against the truth: the kept ones, then those past them again.
    std::array<Judgement, MEASURES> judged{};
    const auto judge = [&](const KeptApplication& application) {
        for (std::size_t m = 0; m < MEASURES; ++m) {
            const KeptAnswer& answer = application[m];
            const double value = truth[m].mean();
            if (answer.found) {
                judged[m].holds += answer.lower <= value && value <= answer.upper ? 1 : 0;
                judged[m].within += std::abs(answer.mean - value) <= settings.precision * std::abs(value) ? 1 : 0;
            }
        }
    };
    for (const KeptApplication& application : kept_answers) {
        judge(application);
    }
    if (size.applications > kept_applications) {
        generator_state = first_not_kept;
        for (std::uint64_t application = kept_applications + 1; application <= size.applications; ++application) {
            judge(kept(apply_rule(settings, quantiles)));
        }
    }

    RuleTable table{};
    for (std::size_t m = 0; m < MEASURES; ++m) {
        RuleRow& row = table[m];
        row.measure = static_cast<Measure>(m);
        row.applications = size.applications;
        const DaysUsed& days = days_used[m];
        row.not_reached = size.applications - days.answers();
        row.truth = truth[m].mean();
        row.truth_mcse = truth[m].sd() / std::sqrt(static_cast<double>(truth[m].count()));
        if (days.answers() == 0) {
            continue;
        }
        constexpr std::uint64_t MEDIAN = 50;
        constexpr std::uint64_t P90 = 90;
        const auto n = static_cast<double>(days.answers());
        row.days_mean = days.mean();
        row.days_median = days.percentile(MEDIAN);
        row.days_p90 = days.percentile(P90);
        row.days_max = days.most();
        const double coverage = static_cast<double>(judged[m].holds) / n;
        const ShareBounds wilson = wilson_interval_95(judged[m].holds, days.answers());
        row.coverage = coverage;
        row.coverage_mcse = share_mcse(coverage, n);
        row.coverage_lower = wilson.lower;
        row.coverage_upper = wilson.upper;
        const double within = static_cast<double>(judged[m].within) / n;
        row.within = within;
        row.within_mcse = share_mcse(within, n);
    }
    return table;
}

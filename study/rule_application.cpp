// SPDX-License-Identifier: MIT
#include "study/rule_application.h"

#include <algorithm>
#include <cstddef>

#include "model/model_constants.h"
#include "sim/run_driver.h"
#include "study/day_values.h"

namespace {

// Days between two progress reports: rarely enough to cost nothing.
constexpr std::uint64_t PROGRESS_EVERY = 1024;

}  // namespace

RuleOutcome apply_rule(const RuleSettings& settings, StudentT975& quantiles, const TraceWatcher& trace,
                       const DaysWatcher& progress) {
    // Each rule forms its daily estimate only when a trace watcher is there to receive it.
    const bool traced = static_cast<bool>(trace);
    // Each measure gets its own rule, so each keeps its own running statistics and its own stretch
    // of days.
    std::array<MeasureRule, MEASURES> rules{MeasureRule(settings), MeasureRule(settings), MeasureRule(settings),
                                           MeasureRule(settings), MeasureRule(settings), MeasureRule(settings)};
    RuleOutcome outcome;
    std::size_t answered = 0;
    // Stops on the day the last measure answers, or after most_days days; answered counts each
    // measure once, since an answered rule is skipped.
    while (answered < MEASURES && outcome.days < settings.most_days) {
        initialization(DAY_MINUTES, 1);
        const DayValues values = finished_day_values();
        ++outcome.days;
        // Reports come every 1024 days, for example at 1024 and 2048; days after the last multiple
        // get no report.
        if (progress && outcome.days % PROGRESS_EVERY == 0) {
            progress(outcome.days);
        }
        for (std::size_t m = 0; m < MEASURES; ++m) {
            MeasureRule& rule = rules[m];
            // A rule that has its answer must not be given more days.
            if (rule.answer()) {
                continue;
            }
            rule.add(values[m], quantiles, traced);
            // Before the third day latest() holds no estimate, so nothing is traced; a measure is
            // traced on the day it finds its answer, then never again.
            if (traced && outcome.days >= FIRST_JUDGED_DAY) {
                trace(static_cast<Measure>(m), rule.latest());
            }
            if (rule.answer()) {
                outcome.answers[m] = rule.answer();
                ++answered;
            }
        }
    }
    return outcome;
}

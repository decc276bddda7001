// SPDX-License-Identifier: MIT
#include "study/rule_application.h"

#include <algorithm>
#include <cstddef>

#include "model/model_constants.h"
#include "sim/run_driver.h"
#include "study/day_values.h"

RuleOutcome apply_rule(const RuleSettings& settings, StudentT975& t, const TraceWatcher& trace) {
    const bool traced = static_cast<bool>(trace);
    std::array<MeasureRule, MEASURES> rules{MeasureRule(settings), MeasureRule(settings), MeasureRule(settings),
                                           MeasureRule(settings), MeasureRule(settings), MeasureRule(settings)};
    RuleOutcome outcome;
    std::size_t answered = 0;
    while (answered < MEASURES && outcome.days < settings.most_days) {
        initialization(DAY_MINUTES, 1);
        const DayValues values = finished_day_values();
        ++outcome.days;
        for (std::size_t m = 0; m < MEASURES; ++m) {
            MeasureRule& rule = rules[m];
            if (rule.answer()) {
                continue;
            }
            rule.add(values[m], t, traced);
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

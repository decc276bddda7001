// SPDX-License-Identifier: MIT
// The replication rule applied to the model: days one at a time down the
// generator's stream, each measure judged by its own rule, until every
// measure has its answer or the most days are done.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "study/measures.h"
#include "study/replication_rule.h"
#include "study/student_t.h"
#include "study/study.h"

struct RuleOutcome {
    std::uint64_t days = 0;                                      // days run: the last one the rule looked at
    std::array<std::optional<DayEstimate>, MEASURES> answers{};  // each measure's, where it found one
};

// Told each day from the third of every measure still without its answer
// (and of one on the day it finds it), in measure order within the day.
using TraceWatcher = std::function<void(Measure, const DayEstimate&)>;

// Told now and then how many days are done.
using DaysWatcher = std::function<void(std::uint64_t days)>;

// Runs days of the model from the generator's state as it stands until the
// rule stops: on the day the last measure finds its answer, or after
// settings.most_days days. A day is one replication of the model, as the
// standard run performs it. Leaves the generator where the last day stopped.
RuleOutcome apply_rule(const RuleSettings& settings, StudentT975& quantiles, const TraceWatcher& trace = {},
                       const DaysWatcher& progress = {});

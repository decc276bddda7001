// SPDX-License-Identifier: MIT
// The replication rule judged: R applications of the rule, one after the
// other down the generator's stream (each next one starts on the day after
// the one on which the previous stopped), and each measure's truth from the
// 20 T days that follow them. Per measure: how many days the rule used, how
// often it found no answer, how often its interval holds the truth, and how
// often its mean lies within the stated precision of the truth.
//
// Whether an interval holds the truth is known only once the truth days
// are done. The applications' answers are kept until then, up to a number
// of applications that bounds the memory (kept_applications); those past it
// are run a second time from where they started, which gives the same days.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "study/measures.h"
#include "study/replication_rule.h"
#include "study/rule_application.h"

struct RuleStudySize {
    std::uint64_t applications = 0;  // R, at least 1
    std::uint64_t truth_runs = 0;    // T, at least 1: the truth from 20 T days
};

// Whether a rule study's days, at their most, stay within the generator's
// period: R M + 20 T at most MOST_DAYS_IN_A_STUDY.
bool fits_in_a_period(const RuleSettings& settings, const RuleStudySize& size);

// One measure's row of the rule's table. Figures over the applications that
// found an answer are empty where none did.
struct RuleRow {
    Measure measure = Measure::customers;
    std::uint64_t applications = 0;  // R
    std::uint64_t not_reached = 0;   // applications with no answer within M days
    std::optional<double> days_mean;
    std::optional<std::uint64_t> days_median;  // nearest rank
    std::optional<std::uint64_t> days_p90;     // nearest rank
    std::optional<std::uint64_t> days_max;
    std::optional<double> coverage;        // share of answers whose interval holds the truth
    std::optional<double> coverage_mcse;   // sqrt(coverage (1 - coverage) / answers)
    std::optional<double> coverage_lower;  // its 95 % Wilson interval
    std::optional<double> coverage_upper;
    std::optional<double> within;          // share of answers whose mean is within P |truth| of the truth
    std::optional<double> within_mcse;     // sqrt(within (1 - within) / answers)
    double truth = 0;                      // mean of the 20 T truth days
    double truth_mcse = 0;                 // their sd / sqrt(20 T)
};

using RuleTable = std::array<RuleRow, MEASURES>;

struct RuleStudyWatchers {
    // Given each application in order, with its number (1..R), the state it
    // started from and its outcome; may be empty.
    std::function<void(std::uint64_t application, std::uint32_t start_state, const RuleOutcome&)> application_done;
    // Told now and then how many applications and truth runs are done, of
    // how many (R + T); may be empty.
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
};

// Applications whose answers a study keeps in memory by default (about 4 MiB).
inline constexpr std::uint64_t KEPT_APPLICATIONS = std::uint64_t{1} << 15U;

// Runs the study, its first application from generator state `start_state`.
RuleTable run_rule_study(const RuleSettings& settings, RuleStudySize size, std::uint32_t start_state,
                         const RuleStudyWatchers& watchers, std::uint64_t kept_applications = KEPT_APPLICATIONS);

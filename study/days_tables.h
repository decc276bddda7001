// SPDX-License-Identifier: MIT
// The replication rule's CSV tables, written to the output: a header line
// of column names, then one line per row; LF line ends; measures in the
// summary's order; computed figures six significant digits; a figure that
// does not exist (a measure without an answer) an empty cell.
#pragma once

#include <cstdint>

#include "study/measures.h"
#include "study/replication_rule.h"
#include "study/rule_application.h"
#include "study/rule_study.h"

// The days each measure needs: measure,days,mean,lower,upper,relative_half_width.
void write_days_table(const RuleOutcome& outcome);

// The trace of the rule, day by day: its header, then one row per day and measure.
void write_trace_header();
void write_trace_row(Measure measure, const DayEstimate& estimate);

// The rule judged: one row per measure.
void write_rule_table(const RuleTable& table);

// The applications' answers: the header, then one row per measure of an application.
void write_applications_header();
void write_application_rows(std::uint64_t application, std::uint32_t start_state, const RuleOutcome& outcome);

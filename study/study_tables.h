// SPDX-License-Identifier: MIT
// The study's two tables as CSV, written to the output: a header line of
// column names, then one line per row; LF line ends; computed figures as
// "%g" writes them, six significant digits.
#pragma once

#include <cstdint>

#include "study/model_run.h"
#include "study/study.h"

// The performance table's header line, then a study's rows one study (one
// D) at a time: one per measure and method.
void write_performance_header();
void write_performance_rows(const PerformanceTable& table);

// The runs table's header line, then a run's rows one run at a time: one
// per measure and method, with the run's days and start state.
void write_runs_header();
void write_runs_rows(std::uint64_t days, std::uint64_t run, std::uint32_t start_state, const RunIntervals& intervals);

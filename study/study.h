// SPDX-License-Identifier: MIT
// A simulation study of the run's intervals: N runs of the model, the truth
// of each measure from T further runs, and how the runs' intervals perform
// against it (Morris, White and Crowther 2019: bias, empirical standard
// error, mean width, coverage and bias-eliminated coverage, each with its
// Monte-Carlo standard error).
//
// The runs continue one generator stream: run 1 starts from the study's
// start state and is the run barbershop-seeded prints from that state; run
// k + 1 starts where run k stopped; the T truth runs follow the N. Whether
// an interval holds the truth is known only once the truth runs are done,
// so the N runs are then run a second time from their start state, which
// gives the same runs again; nothing per run is kept in memory.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "model/model_constants.h"
#include "model/model_state.h"
#include "study/measures.h"
#include "study/model_run.h"

// The most draws one run can take: every day its most customers, the short
// class (customers 1, 3, 5, ...) with two gap draws and one service draw,
// the long class with two gap draws and two service draws.
inline constexpr std::uint64_t MOST_DRAWS_IN_A_RUN = [] {
    const int customers = most_customers_in_a_day(DAY_MINUTES);
    const int short_ones = (customers + 1) / 2;
    const int long_ones = customers / 2;
    const int short_draws = 2 + 1 + (SHORT_CLASS.extra_span != 0 ? 1 : 0);
    const int long_draws = 2 + 1 + (LONG_CLASS.extra_span != 0 ? 1 : 0);
    return std::uint64_t{REPLICATIONS} * static_cast<std::uint64_t>(short_ones * short_draws + long_ones * long_draws);
}();

// Draws the generator gives before its states repeat: it visits all 2^32.
inline constexpr std::uint64_t GENERATOR_PERIOD = std::uint64_t{1} << 32U;

// The most runs, study and truth runs together, whose draws stay within one
// period, so that no run repeats the draws of another.
inline constexpr std::uint64_t MOST_RUNS_IN_A_STUDY = GENERATOR_PERIOD / MOST_DRAWS_IN_A_RUN;

// How a study's intervals performed, one row of the performance table.
struct Performance {
    Judged judged;             // the measure and the method
    std::uint64_t runs;        // N
    double truth;              // mean of the measure over the truth runs' days
    double truth_mcse;         // its Monte-Carlo SE: the days' sd / sqrt(20 T)
    double bias;               // mean estimate - truth
    double bias_mcse;          // emp_se / sqrt(N)
    double emp_se;             // sd of the estimates
    double emp_se_mcse;        // emp_se / sqrt(2 (N - 1))
    double mean_width;         // mean of upper - lower
    double coverage;           // share of runs whose interval holds the truth
    double coverage_mcse;      // sqrt(coverage (1 - coverage) / N)
    double be_coverage;        // share whose interval holds the mean estimate
    double be_coverage_mcse;   // sqrt(be_coverage (1 - be_coverage) / N)
};

using PerformanceTable = std::array<Performance, JUDGED_INTERVALS>;  // in JUDGED's order

struct StudySize {
    std::uint64_t runs = 0;        // N, at least 2
    std::uint64_t truth_runs = 0;  // T, at least 1; runs + truth_runs at most MOST_RUNS_IN_A_STUDY
};

struct StudyWatchers {
    // Given each of the N runs in order, with its number (1..N), the state
    // it started from and its intervals; may be empty.
    std::function<void(std::uint64_t run, std::uint32_t start_state, const RunIntervals&)> run_done;
    // Told now and then how many runs of the model are done, of how many
    // (2 N + T: the N runs are run twice); may be empty.
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
};

// Runs the study from generator state `start_state`; leaves the generator
// where the truth runs stopped.
PerformanceTable run_study(StudySize size, std::uint32_t start_state, const StudyWatchers& watchers);

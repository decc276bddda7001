// SPDX-License-Identifier: MIT
// A simulation study of the run's intervals: N runs of the model, the truth
// of each measure from T further runs, and how the runs' intervals perform
// against it (Morris, White and Crowther 2019: bias, empirical standard
// error, mean width, coverage and bias-eliminated coverage, each with its
// Monte-Carlo standard error).
//
// The runs, each of D days, continue one generator stream: run 1 starts
// from the study's start state and is the run barbershop-seeded --days D
// prints from that state; run k + 1 starts where run k stopped; the T truth
// runs, of 20 days each, follow the N, so that the truth of every D is as
// precise. Whether an interval holds the truth is known only once the truth
// runs are done: the runs' intervals are kept until then, up to a number of
// runs that bounds the memory (kept_runs); those past it are run a second
// time from where they started, which gives the same runs. Nothing per day
// is kept.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "model/model_constants.h"
#include "model/model_state.h"
#include "study/confidence.h"
#include "study/measures.h"
#include "study/model_run.h"

// The most draws one day can take: its most customers, the short class
// (customers 1, 3, 5, ...) with two gap draws and one service draw, the
// long class with two gap draws and two service draws.
inline constexpr std::uint64_t MOST_DRAWS_IN_A_DAY = [] {
    const int customers = most_customers_in_a_day(DAY_MINUTES);
    const int short_ones = (customers + 1) / 2;
    const int long_ones = customers / 2;
    const int short_draws = 2 + 1 + (SHORT_CLASS.extra_span != 0 ? 1 : 0);
    const int long_draws = 2 + 1 + (LONG_CLASS.extra_span != 0 ? 1 : 0);
    return static_cast<std::uint64_t>(short_ones * short_draws + long_ones * long_draws);
}();

// Draws the generator gives before its states repeat: it visits all 2^32.
inline constexpr std::uint64_t GENERATOR_PERIOD = std::uint64_t{1} << 32U;

// The most days, of the runs judged and of the truth runs together, whose
// draws stay within one period, so that no day repeats the draws of another.
inline constexpr std::uint64_t MOST_DAYS_IN_A_STUDY = GENERATOR_PERIOD / MOST_DRAWS_IN_A_DAY;

// Days of a truth run: the standard run's 20, whatever the runs judged have.
inline constexpr std::uint64_t TRUTH_RUN_DAYS = REPLICATIONS;

// How a study's intervals performed, one row of the performance table.
struct Performance {
    Judged judged;             // the measure and the method
    std::uint64_t days;        // D, the days of each run judged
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
    ShareBounds coverage_interval;     // 95 % Wilson score interval of coverage
    ShareBounds be_coverage_interval;  // and of be_coverage
};

using PerformanceTable = std::array<Performance, JUDGED_INTERVALS>;  // in JUDGED's order

struct StudySize {
    std::uint64_t runs = 0;        // N, at least 2
    std::uint64_t days = 0;        // D, the days of each of the N runs: FEWEST_RUN_DAYS to MOST_RUN_DAYS
    std::uint64_t truth_runs = 0;  // T, at least 1
};

// Whether the study's days, N D and 20 T, stay within the generator's
// period (MOST_DAYS_IN_A_STUDY); any figures, however large.
bool within_period(const StudySize& size);
// The most runs of `days` days that stay within it beside `truth_runs`
// truth runs (0: not even one), ...
std::uint64_t most_runs_within_period(std::uint64_t days, std::uint64_t truth_runs);
// ... beside `truth_runs_per_run` truth runs for each run, ...
std::uint64_t most_runs_within_period_per_run(std::uint64_t days, std::uint64_t truth_runs_per_run);
// ... and the most truth runs beside `runs` runs of `days` days.
std::uint64_t most_truth_runs_within_period(std::uint64_t runs, std::uint64_t days);

// p (1 - p) of a coverage at its nominal p = 0.95: a coverage's Monte-Carlo
// SE is sqrt(p (1 - p) / N).
inline constexpr double COVERAGE_VARIANCE_AT_95 = 0.95 * 0.05;

// The fewest runs that give a 95 % coverage a Monte-Carlo SE of at most
// `mcse` (Morris, White and Crowther 2019): ceil(0.95 x 0.05 / mcse^2), and
// at least 2; the largest count there is where that passes it.
std::uint64_t runs_for_coverage_mcse(double mcse);

struct StudyWatchers {
    // Given each of the N runs in order, with its number (1..N), the state
    // it started from and its intervals; may be empty.
    std::function<void(std::uint64_t run, std::uint32_t start_state, const RunIntervals&)> run_done;
    // Told now and then how many runs of the model are done, of how many
    // (N + T, and the runs past the kept ones again); may be empty.
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
};

// Runs whose intervals a study keeps in memory by default (168 bytes a
// run, about 5.5 MiB): over sixteen times the default study's 2,000, so
// that only far larger studies run any run twice.
inline constexpr std::uint64_t KEPT_RUNS = std::uint64_t{1} << 15U;

// The runs of the model a study makes: N + T, and the runs past the kept
// ones again.
std::uint64_t model_runs_of(const StudySize& size, std::uint64_t kept_runs = KEPT_RUNS);

// Runs the study from generator state `start_state`; leaves the generator
// where the last run it simulated stopped. The size must be within the
// period.
PerformanceTable run_study(const StudySize& size, std::uint32_t start_state, const StudyWatchers& watchers,
                           std::uint64_t kept_runs = KEPT_RUNS);

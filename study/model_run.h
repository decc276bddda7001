// SPDX-License-Identifier: MIT
// One run of the model as a study sees it: each measure over the run's
// days, and the intervals the run gives around them.
#pragma once

#include <array>
#include <cstdint>

#include "model/model_constants.h"
#include "study/measures.h"
#include "study/online_statistics.h"

// The fewest and the most days a run may have: a standard deviation needs
// two days, and a thousand keep a run a small part of the generator's period.
inline constexpr std::uint64_t FEWEST_RUN_DAYS = 2;
inline constexpr std::uint64_t MOST_RUN_DAYS = 1000;

// Bounds around an estimate; the estimate is their middle.
struct Interval {
    double lower = 0;
    double upper = 0;

    [[nodiscard]] double estimate() const { return (lower + upper) / 2; }
    [[nodiscard]] double width() const { return upper - lower; }
    // Whether `value` lies within the bounds, both included.
    [[nodiscard]] bool holds(double value) const { return lower <= value && value <= upper; }
};

using RunIntervals = std::array<Interval, JUDGED_INTERVALS>;  // in JUDGED's order

// Each measure's mean and variance over a run's days.
using DayStatistics = std::array<OnlineStatistics, MEASURES>;

struct RunOutcome {
    DayStatistics over_days;  // each measure over the run's days
    RunIntervals intervals;   // the run's intervals
};

// One working day of the model from the generator's state as it stands,
// through the code that prints the report: its measures. The generator is
// left where the day stopped, and the run's queue-length maximum counts it.
DayValues run_day();

// Runs `days` days of the model (at least 1) from the generator's state as
// it stands, through the code that prints the report, and gathers each
// measure over them into `over_days` (cleared first); leaves the generator
// where the days stopped. A run without its intervals.
void run_days(int days, DayStatistics& over_days);

// Runs the model once, a run of `days` days (FEWEST_RUN_DAYS to
// MOST_RUN_DAYS), from the generator's state as it stands, through the code
// that prints the report, and leaves the generator where the run stopped,
// so that the next run continues the stream. The t-interval of each measure
// is mean -/+ t_factor x sd / sqrt(days), sd the sample standard deviation
// over the days; the program's intervals are its four reports made after
// the last day.
void run_model(int days, double t_factor, RunOutcome& outcome);

// SPDX-License-Identifier: MIT
// One run of the model as a study sees it: each day's measures, and the
// intervals the run gives around them.
#pragma once

#include <array>
#include <cstddef>

#include "model/model_constants.h"
#include "study/measures.h"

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

struct RunOutcome {
    std::array<DayValues, REPLICATIONS> days;  // each day's measures
    RunIntervals intervals;                    // the run's intervals
};

// Student t for 19 degrees of freedom, 95 % two-sided: the 20-day interval's
// factor (the same 2.093 as the program's, not rounded to a float).
inline constexpr double T20_FACTOR = 2.093;

// Runs the model once from the generator's state as it stands, through the
// code that prints the report, and leaves the generator where the run
// stopped, so that the next run continues the stream.
void run_model(RunOutcome& outcome);

// One measure's value on each day, in day order.
std::array<double, REPLICATIONS> measure_over_days(const std::array<DayValues, REPLICATIONS>& days, std::size_t m);

// The 20-day interval of each measure: mean -/+ T20_FACTOR x sd / sqrt(20),
// sd the sample standard deviation over the days.
std::array<Interval, MEASURES> day_intervals(const std::array<DayValues, REPLICATIONS>& days);

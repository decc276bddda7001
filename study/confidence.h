// SPDX-License-Identifier: MIT
// The two confidence figures the study takes from Boost.Math rather than
// working them out itself: Student's t quantile, which makes a run's
// interval from its days, and the normal quantile behind the Wilson score
// interval around a coverage.
#pragma once

#include <cstdint>

// t(0.975, degrees): the factor of a two-sided 95 % t-interval (2.093024
// for 19 degrees of freedom, the 20-day interval's).
double t_factor_95(std::uint64_t degrees_of_freedom);

// A share's bounds.
struct ShareBounds {
    double lower = 0;
    double upper = 0;
};

// The 95 % Wilson score interval of a share of `successes` in `trials`
// (Wilson 1927): unlike p -/+ z sqrt(p (1 - p) / n), it does not shrink to
// a point at a share of 0 or 1, and it stays within 0 to 1. `trials` is at
// least 1.
ShareBounds wilson_interval_95(std::uint64_t successes, std::uint64_t trials);

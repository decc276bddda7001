// SPDX-License-Identifier: MIT
#include "study/wilson_interval.h"

#include <algorithm>
#include <cmath>

#include "study/student_t.h"

// At 20 of 20, p is 1, the centre about 0.919 and the half-width about 0.081: the upper bound is
// exactly 1 in exact arithmetic, and the clamp keeps rounding from passing it.
ShareInterval wilson_interval(std::uint64_t successes, std::uint64_t trials) {
    const double z = normal_quantile_975();
    const auto n = static_cast<double>(trials);
    const double p = static_cast<double>(successes) / n;
    const double z2_n = z * z / n;
    const double centre = (p + z2_n / 2) / (1 + z2_n);
    const double half_width = z / (1 + z2_n) * std::sqrt(p * (1 - p) / n + z2_n / (4 * n));
    return {std::max(0.0, centre - half_width), std::min(1.0, centre + half_width)};
}

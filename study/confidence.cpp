// SPDX-License-Identifier: MIT
#include "study/confidence.h"

#include <algorithm>
#include <cmath>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>

double t_factor_95(std::uint64_t degrees_of_freedom) {
    const boost::math::students_t distribution(static_cast<double>(degrees_of_freedom));
    return boost::math::quantile(distribution, 0.975);
}

ShareBounds wilson_interval_95(std::uint64_t successes, std::uint64_t trials) {
    static const double z = boost::math::quantile(boost::math::normal(), 0.975);
    const auto n = static_cast<double>(trials);
    const double p = static_cast<double>(successes) / n;
    const double z2_n = z * z / n;
    const double centre = (p + z2_n / 2) / (1 + z2_n);
    const double half_width = z / (1 + z2_n) * std::sqrt(p * (1 - p) / n + z2_n / (4 * n));
    // At a share of 0 or 1 that bound is the share itself (centre and
    // half-width are then equal, or add to 1), which rounding would miss.
    return {successes == 0 ? 0.0 : std::max(0.0, centre - half_width),
            successes == trials ? 1.0 : std::min(1.0, centre + half_width)};
}

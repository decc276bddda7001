// SPDX-License-Identifier: MIT
// The 95 % Wilson score interval of a share: where the true share of k
// successes in n trials lies. Unlike p -/+ z sqrt(p (1 - p) / n), it is not
// a single point when every trial or none succeeds, and stays within 0..1.
#pragma once

#include <cstdint>

struct ShareInterval {
    double lower = 0;
    double upper = 0;
};

// n at least 1.
ShareInterval wilson_interval(std::uint64_t successes, std::uint64_t trials);

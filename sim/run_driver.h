// SPDX-License-Identifier: MIT
// The run: twenty working days, then the four interval reports.
#pragma once

#include <cstdint>

// Runs `maxinteration` replications, each a day of `maxtime` minutes.
void initialization(std::int16_t maxtime, std::int16_t maxinteration);

// The whole standard run, as the program performs it: every customer row,
// every summary and the interval reports, through the write operations.
void simulate_and_report();

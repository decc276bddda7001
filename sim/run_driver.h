// SPDX-License-Identifier: MIT
// The run: twenty working days, then the four interval reports.
#pragma once

#include <array>
#include <cstdint>

#include "report/interval_reports.h"

// Runs `maxinteration` replications, each a day of `maxtime` minutes. A day
// depends on the days before it only through the generator's state and the
// queue-length maximum, so twenty calls for one day each run the same days
// as one call for twenty.
void initialization(std::int16_t maxtime, std::int16_t maxinteration);

// Clears what spans the whole run, the queue-length maximum, before its
// first day.
void start_run();

// The four interval reports, in the order the run writes them after its
// last day. Each leaves its bounds in Final_Result1 and Final_Result2.
inline constexpr std::array<void (*)(), 4> INTERVAL_REPORTS{
    Qeue_Lentgh, AverageDelay, ATimeWaitingCostumerInQeue, AvIdleTime};

// The whole standard run, as the program performs it: every customer row,
// every summary and the interval reports, through the write operations.
void simulate_and_report();

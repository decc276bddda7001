// SPDX-License-Identifier: MIT
// A day the model cannot run ends the process: one line on standard error
// naming what is wrong, then abort(), since no report that follows could be
// trusted. What was formatted but not yet handed over is lost.
//
// Out of line, in a file of their own, so that the checks cost the day's
// loop a comparison and a branch that is never taken.
#pragma once

#include <cstdint>

// Customer `customer` of a day of `maxtime` minutes has no row of the
// customer table: the day is longer than the table was sized for.
[[noreturn]] void stop_day_past_the_table(std::int16_t customer, std::int16_t maxtime);

// A day begun while the column variables hold other numbers than the
// positions 0 to 8 by which its rows are written.
[[noreturn]] void stop_day_with_moved_columns();

// SPDX-License-Identifier: MIT
// The one precondition on the length of a working day.
#pragma once

#include <cstdint>

// Returns when every customer of a day of `maxtime` minutes has a row of
// the customer table and the day has at least one customer. Otherwise the
// caller has broken the model's precondition: says so on standard error
// and stops the program, before anything is written past the table.
void require_day_fits_customer_table(std::int16_t maxtime);

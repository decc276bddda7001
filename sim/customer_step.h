// SPDX-License-Identifier: MIT
// One working day: customers generated one after the other, each written
// as a row the moment it is complete.
#pragma once

#include <cstdint>

// Runs one replication whose day lasts `maxtime` minutes, then writes its
// summary. Expects the per-replication resets of initialization(). A day
// begun with other column numbers, or one with a customer past the last row
// of the customer table (a day longer than LONGEST_DAY_THE_TABLE_HOLDS),
// ends the process: one line on standard error, then abort().
void calculate(std::int16_t maxtime);

// Writes row `customerid` of the customer table and moves on to the next
// customer.
void showtables();

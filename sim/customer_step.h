// SPDX-License-Identifier: MIT
// One working day: customers generated one after the other, each written
// as a row the moment it is complete.
#pragma once

#include <cstdint>

// Runs one replication whose day lasts `maxtime` minutes, then writes its
// summary. Expects the per-replication resets of initialization(), and a
// day no longer than DAY_MINUTES, whose customers the table is sized for.
void calculate(std::int16_t maxtime);

// Writes row `customerid` of the customer table and moves on to the next
// customer.
void showtables();

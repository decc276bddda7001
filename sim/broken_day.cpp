// SPDX-License-Identifier: MIT
#include "sim/broken_day.h"

#include <cstdio>
#include <cstdlib>

#include "model/model_state.h"

// Row 0 is the zero predecessor of the first customer, so the table has TABLE_ROWS - 1 customer
// rows, the count this message names.
void stop_day_past_the_table(std::int16_t customer, std::int16_t maxtime) {
    std::fprintf(stderr,
                 "barbershop: customer %d of a day of %d minutes has no row in the customer table, which holds %d "
                 "customers (a day of at most %d minutes); stopping\n",
                 customer, maxtime, TABLE_ROWS - 1, LONGEST_DAY_THE_TABLE_HOLDS);
    std::abort();
}

// Positions 0 to 8 are the ones initialization() assigns before each day; calculate() calls this
// if any column differs.
void stop_day_with_moved_columns() {
    std::fputs("barbershop: a day begun with the customer table's column variables holding other numbers than "
               "0 to 8, the positions its rows are written by; stopping\n",
               stderr);
    std::abort();
}

// SPDX-License-Identifier: MIT
#include "sim/day_length.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/model_state.h"
#include "report/number_format.h"

namespace {

// A broken precondition is a programming error: no run can go on sensibly
// after it, and truncating the day would print a report that looks right.
[[noreturn]] void stop(const std::string& reason) {
    const std::string message = "barbershop: " + reason + "; stopping\n";
    std::fputs(message.c_str(), stderr);
    std::abort();
}

}  // namespace

void require_day_fits_customer_table(std::int16_t maxtime) {
    if (day_fits_customer_table(maxtime)) {
        return;
    }
    const std::string day = "a working day of " + format_integer(maxtime) + " minutes";
    if (maxtime < 0) {
        stop(day + " has no customer to report on");
    }
    // At most 1009 customers for the longest day an int16_t can give.
    const auto customers = static_cast<std::int16_t>(most_customers_in_a_day(maxtime));
    stop(day + " can have " + format_integer(customers) + " customers, but the customer table holds " +
         format_integer(static_cast<std::int16_t>(TABLE_ROWS - 1)));
}

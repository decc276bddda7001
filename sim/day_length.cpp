#include "sim/day_length.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/model_state.h"

namespace {

std::string decimal(int value) {
    char text[16];
    return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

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
    const std::string day = "a working day of " + decimal(maxtime) + " minutes";
    if (maxtime < 0) {
        stop(day + " has no customer to report on");
    }
    stop(day + " can have " + decimal(most_customers_in_a_day(maxtime)) + " customers, but the customer table holds " +
         decimal(TABLE_ROWS - 1));
}

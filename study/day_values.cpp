// SPDX-License-Identifier: MIT
#include "study/day_values.h"

#include <algorithm>
#include <cmath>

#include "model/model_state.h"

DayValues finished_day_values() {
    const int customers = day_customer_count();
    // The day's own totals give the waiters and the minutes queued: the
    // waiting column holds start - arrival for who waited and 1 for the others.
    const auto waiters = static_cast<int>(SumStopInQueue);
    const int queued_minutes = static_cast<int>(TimeStopInQueue) - (customers - waiters) * NO_WAIT_MARK;
    // The summary has cleared the idle total but kept it per customer, as
    // the float nearest idle / customers: a quotient below 75 (idle minutes
    // stay below 600, customers are at least 8), so the float is off by at
    // most 75 x 2^-24, under 5e-6. Times the customers (at most 16) it is
    // within 1e-4 of the whole number of idle minutes, which rounding to
    // the nearest whole number (lrint: the program keeps the default
    // rounding, to nearest) gives back exactly.
    const auto idle_minutes = static_cast<int>(std::lrint(widen(AvrageIdleTime) * customers));
    // With fewer than two waiters the most waiting at once is their number.
    int most_waiting = waiters;
    if (waiters >= 2) {
        most_waiting = 0;
        for (int id = 1; id <= customers; ++id) {
            const std::int16_t* row = individual[id];
            if (row[starttask] > row[arrive]) {
                // Service is first come, first served, so at this arrival
                // the queue is this customer and the latest earlier ones
                // whose service has not started yet (one starting this very
                // minute has left it).
                int waiting = 1;
                for (int earlier = id - 1; earlier >= 1 && individual[earlier][starttask] > row[arrive]; --earlier) {
                    ++waiting;
                }
                most_waiting = std::max(most_waiting, waiting);
            }
        }
    }
    const double n = customers;
    const double span = individual[customers][endtask];  // the last customer is served last
    DayValues values{};
    values[index_of(Measure::customers)] = n;
    values[index_of(Measure::share_waited)] = waiters / n;
    values[index_of(Measure::queued_minutes_per_customer)] = queued_minutes / n;
    values[index_of(Measure::mean_number_waiting)] = queued_minutes / span;
    values[index_of(Measure::idle_share)] = idle_minutes / span;
    values[index_of(Measure::most_waiting_at_once)] = most_waiting;
    return values;
}

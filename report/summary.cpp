// SPDX-License-Identifier: MIT
#include "report/summary.h"

#include <cstdint>
#include <string_view>

#include "model/model_state.h"
#include "report/idle_share.h"
#include "report/write_operations.h"

namespace {

// Closes every summary block.
constexpr std::string_view CLOSING_LINE = "----------------final result for each variable------------------------";

}  // namespace

void result() {
    const std::int16_t customers = day_customer_count();
    const double N = customers;

    // Read the next two labels with care: "MaxStopInQueue" is the number of
    // customers who waited, and "AvrageTimeStopInQueue" is the total of the
    // queue cells, not a mean.
    write_labelled_integer("Sum Of Customers:", customers);
    write_labelled_real("MaxStopInQueue Is:", SumStopInQueue);
    write_labelled_real("AvrageTimeStopInQueue Is:", TimeStopInQueue);

    AvrageStopInQueue = round_to_float(widen(TimeStopInQueue) / N);
    write_labelled_real("AvrageStopInQueue Is:", AvrageStopInQueue);

    // The mean is kept unscaled for the idle-share report; only the
    // written copy is divided.
    AvrageIdleTime = round_to_float(widen(idletime) / N);
    write_labelled_real("AvrageIdleTime Is:", idle_share(AvrageIdleTime));

    write_text(CLOSING_LINE);
    write_line_feed();
    idletime = 0;
}

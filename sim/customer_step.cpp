// SPDX-License-Identifier: MIT
#include "sim/customer_step.h"

#include <string_view>

#include "model/model_state.h"
#include "report/summary.h"
#include "report/write_operations.h"
#include "sim/day_length.h"
#include "sim/generator.h"

namespace {

constexpr int ROW_CELLS = 9;                         // cells written per row; the tenth is unused
constexpr std::string_view CELL_SEPARATOR = "    ";  // after every cell, the last one included

// Brings a draw into offset..offset+span-1.
std::int16_t draw_in_range(std::int16_t span, std::int16_t offset) {
    return static_cast<std::int16_t>(draw() % span + offset);
}

// The gap before a customer of class `kind`: one draw.
std::int16_t draw_gap(const CustomerClass& kind) {
    return draw_in_range(kind.gap_span, kind.gap_min);
}

// The service time of a customer of class `kind`: one draw, or two in this
// order where the class adds a second.
std::int16_t draw_service(const CustomerClass& kind) {
    const std::int16_t base_part = draw_in_range(kind.service_span, 0);
    const std::int16_t extra_part = kind.extra_span != 0 ? draw_in_range(kind.extra_span, 0) : std::int16_t{0};
    return static_cast<std::int16_t>(base_part + extra_part + kind.service_min);
}

// Generates customer `customerid`, adds it to the day's totals and writes
// its row. C(x) is the current row's cell in column x, P(x) the
// predecessor's; for the first customer the predecessor is the zero row 0.
void serve_next_customer() {
    std::int16_t* C = individual[customerid];
    const std::int16_t* P = individual[customerid - 1];

    // Both candidate gaps are drawn in every step, whichever class comes.
    flag1 = draw_gap(SHORT_CLASS);
    flag2 = draw_gap(LONG_CLASS);
    C[count] = customerid;
    if (rund == SHORT_CLASS.rund) {
        C[BetweenArrive] = flag1;
        C[Diuration] = draw_service(SHORT_CLASS);
        rund = LONG_CLASS.rund;
    } else {
        C[BetweenArrive] = flag2;
        C[Diuration] = draw_service(LONG_CLASS);
        rund = SHORT_CLASS.rund;
    }
    C[arrive] = static_cast<std::int16_t>(P[arrive] + C[BetweenArrive]);
    // Arriving exactly as the predecessor leaves means starting at once.
    C[starttask] = C[arrive] < P[endtask] ? P[endtask] : C[arrive];
    // cppcheck-suppress knownConditionTrueFalse ; cppcheck reads the column numbers as the zeros they start as, not as set by initialization()
    if (C[starttask] > C[arrive]) {
        C[StopInQueue] = static_cast<std::int16_t>(C[starttask] - C[arrive]);
        SumStopInQueue = round_to_float(widen(SumStopInQueue) + 1.0);
    } else {
        C[StopInQueue] = NO_WAIT_MARK;
    }
    TimeStopInQueue = round_to_float(widen(TimeStopInQueue) + C[StopInQueue]);
    C[endtask] = static_cast<std::int16_t>(C[starttask] + C[Diuration]);
    C[StopInSystem] = static_cast<std::int16_t>(C[endtask] - C[arrive]);
    C[Idel] = static_cast<std::int16_t>(C[starttask] - P[endtask]);
    idletime = round_to_float(widen(idletime) + C[Idel]);
    time1 = static_cast<std::int16_t>(time1 + C[BetweenArrive]);
    if (static_cast<float>(Max_Qeue_Lentgh) < SumStopInQueue) {
        Max_Qeue_Lentgh = static_cast<std::int16_t>(SumStopInQueue);
    }
    showtables();
}

}  // namespace

void calculate(std::int16_t maxtime) {
    require_day_fits_customer_table(maxtime);
    idletime = 0;
    AvrageIdleTime = 0;
    // The customer whose gap takes the clock past the end of the day is
    // still served: the test comes before each customer, not after.
    while (time1 <= maxtime) {
        serve_next_customer();
    }
    result();
}

void showtables() {
    const std::int16_t* row = individual[customerid];
    for (int position = 0; position < ROW_CELLS; ++position) {
        write_integer(row[position]);
        write_text(CELL_SEPARATOR);
    }
    ++customerid;
    write_line_feed();
}

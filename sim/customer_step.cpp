// SPDX-License-Identifier: MIT
#include "sim/customer_step.h"

#include <string_view>

#include "model/model_state.h"
#include "report/summary.h"
#include "report/write_operations.h"
#include "sim/broken_day.h"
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

// The day's cells are stored through the column variables and written by
// position (showtables): the two agree only while the columns hold 0 to 8,
// as initialization() sets them.
bool columns_hold_their_positions() {
    return count == 0 && BetweenArrive == 1 && Diuration == 2 && arrive == 3 && starttask == 4 && endtask == 5 &&
           StopInQueue == 6 && StopInSystem == 7 && Idel == 8;
}

// Generates customer `customerid` of a day of `maxtime` minutes, adds it to
// the day's totals and writes its row. C(x) is the current row's cell in
// column x, P(x) the predecessor's; for the first customer the predecessor
// is the zero row 0. Each cell is worked out in a local and then stored, in
// the order of the step: the same values as reading each cell back from the
// table, since every column has a number of its own, without a trip through
// memory for each (a study runs millions of customers).
void serve_next_customer(std::int16_t maxtime) {
    // The one check that keeps every row inside the table, whatever day
    // length the model is given; the standard day never fails it (see the
    // static assertion in model_state.h).
    if (customerid >= TABLE_ROWS) [[unlikely]] {
        stop_day_past_the_table(customerid, maxtime);
    }
    std::int16_t* C = individual[customerid];
    const std::int16_t* P = individual[customerid - 1];
    const std::int16_t predecessor_arrival = P[arrive];
    const std::int16_t predecessor_end = P[endtask];

    // Both candidate gaps are drawn in every step, whichever class comes.
    flag1 = draw_gap(SHORT_CLASS);
    flag2 = draw_gap(LONG_CLASS);
    C[count] = customerid;
    std::int16_t gap = 0;
    std::int16_t service = 0;
    if (rund == SHORT_CLASS.rund) {
        gap = flag1;
        service = draw_service(SHORT_CLASS);
        rund = LONG_CLASS.rund;
    } else {
        gap = flag2;
        service = draw_service(LONG_CLASS);
        rund = SHORT_CLASS.rund;
    }
    C[BetweenArrive] = gap;
    C[Diuration] = service;
    const auto arrival = static_cast<std::int16_t>(predecessor_arrival + gap);
    C[arrive] = arrival;
    // Arriving exactly as the predecessor leaves means starting at once.
    const std::int16_t start = arrival < predecessor_end ? predecessor_end : arrival;
    C[starttask] = start;
    std::int16_t queue_cell = NO_WAIT_MARK;
    // cppcheck-suppress knownConditionTrueFalse ; cppcheck reads the predecessor's end of service as the zero the table starts with
    if (start > arrival) {
        queue_cell = static_cast<std::int16_t>(start - arrival);
        SumStopInQueue = round_to_float(widen(SumStopInQueue) + 1.0);
        // Only a new waiter can take the count past the run's maximum, so
        // the comparison is made here rather than after every customer.
        if (static_cast<float>(Max_Qeue_Lentgh) < SumStopInQueue) {
            Max_Qeue_Lentgh = static_cast<std::int16_t>(SumStopInQueue);
        }
    }
    C[StopInQueue] = queue_cell;
    TimeStopInQueue = round_to_float(widen(TimeStopInQueue) + queue_cell);
    const auto end = static_cast<std::int16_t>(start + service);
    C[endtask] = end;
    C[StopInSystem] = static_cast<std::int16_t>(end - arrival);
    const auto idle = static_cast<std::int16_t>(start - predecessor_end);
    C[Idel] = idle;
    idletime = round_to_float(widen(idletime) + idle);
    time1 = static_cast<std::int16_t>(time1 + gap);
    showtables();
}

}  // namespace

void calculate(std::int16_t maxtime) {
    // Checked once a day. Past this check the compiler also knows each
    // column's number, so every cell is stored at a fixed place in its row
    // rather than at one worked out from its variable.
    if (!columns_hold_their_positions()) [[unlikely]] {
        stop_day_with_moved_columns();
    }
    idletime = 0;
    AvrageIdleTime = 0;
    // The customer whose gap takes the clock past the end of the day is
    // still served: the test comes before each customer, not after.
    while (time1 <= maxtime) {
        serve_next_customer(maxtime);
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

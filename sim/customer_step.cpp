#include "sim/customer_step.h"

#include <string_view>

#include "model/model_state.h"
#include "report/summary.h"
#include "report/write_operations.h"
#include "sim/generator.h"

namespace {

constexpr std::int16_t SHORT_CLASS = 0;           // `rund` before a short-class customer
constexpr std::int16_t LONG_CLASS = 1;            // `rund` before a long-class customer
constexpr std::int16_t SHORT_GAP_SPAN = 20;       // short-class gap: SHORT_GAP_MIN + 0..19 = 25..44 minutes
constexpr std::int16_t LONG_GAP_SPAN = 40;        // long-class gap: LONG_GAP_MIN + 0..39 = 40..79 minutes
constexpr std::int16_t SHORT_SERVICE_MIN = 12;    // short-class service: 12..23 minutes,
constexpr std::int16_t SERVICE_SPAN = 12;         //   one of 12 values
constexpr std::int16_t LONG_SERVICE_MIN = 20;     // long-class service: 20..34 minutes, the sum of
constexpr std::int16_t EXTRA_SERVICE_SPAN = 4;    //   a draw of 12 values and one of 4
constexpr std::int16_t NO_WAIT_MARK = 1;          // StopInQueue of a customer who did not wait
constexpr int ROW_CELLS = 9;                      // cells written per row; the tenth is unused
constexpr std::string_view CELL_SEPARATOR = "    ";  // after every cell, the last one included

// Brings a draw into offset..offset+span-1.
std::int16_t draw_in_range(std::int16_t span, std::int16_t offset) {
    return static_cast<std::int16_t>(draw() % span + offset);
}

// Generates customer `customerid`, adds it to the day's totals and writes
// its row. C(x) is the current row's cell in column x, P(x) the
// predecessor's; for the first customer the predecessor is the zero row 0.
void serve_next_customer() {
    std::int16_t* C = individual[customerid];
    const std::int16_t* P = individual[customerid - 1];

    // Both candidate gaps are drawn in every step, whichever class comes.
    flag1 = draw_in_range(SHORT_GAP_SPAN, SHORT_GAP_MIN);
    flag2 = draw_in_range(LONG_GAP_SPAN, LONG_GAP_MIN);
    C[count] = customerid;
    if (rund == SHORT_CLASS) {
        C[BetweenArrive] = flag1;
        C[Diuration] = draw_in_range(SERVICE_SPAN, SHORT_SERVICE_MIN);
        rund = LONG_CLASS;
    } else {
        C[BetweenArrive] = flag2;
        // Two draws, in this order: the short-class spread plus 0..3 minutes.
        const std::int16_t base_part = draw_in_range(SERVICE_SPAN, 0);
        const std::int16_t extra_part = draw_in_range(EXTRA_SERVICE_SPAN, 0);
        C[Diuration] = static_cast<std::int16_t>(base_part + extra_part + LONG_SERVICE_MIN);
        rund = SHORT_CLASS;
    }
    C[arrive] = static_cast<std::int16_t>(P[arrive] + C[BetweenArrive]);
    // Arriving exactly as the predecessor leaves means starting at once.
    C[starttask] = C[arrive] < P[endtask] ? P[endtask] : C[arrive];
    // cppcheck-suppress knownConditionTrueFalse ; it takes the column numbers for their zero start values
    if (C[starttask] > C[arrive]) {
        C[StopInQueue] = static_cast<std::int16_t>(C[starttask] - C[arrive]);
        SumStopInQueue = static_cast<float>(static_cast<double>(SumStopInQueue) + 1.0);
    } else {
        C[StopInQueue] = NO_WAIT_MARK;
    }
    TimeStopInQueue = static_cast<float>(static_cast<double>(TimeStopInQueue) + C[StopInQueue]);
    C[endtask] = static_cast<std::int16_t>(C[starttask] + C[Diuration]);
    C[StopInSystem] = static_cast<std::int16_t>(C[endtask] - C[arrive]);
    C[Idel] = static_cast<std::int16_t>(C[starttask] - P[endtask]);
    idletime = static_cast<float>(static_cast<double>(idletime) + C[Idel]);
    time1 = static_cast<std::int16_t>(time1 + C[BetweenArrive]);
    if (static_cast<float>(Max_Qeue_Lentgh) < SumStopInQueue) {
        Max_Qeue_Lentgh = static_cast<std::int16_t>(SumStopInQueue);
    }
    showtables();
}

}  // namespace

void calculate(std::int16_t maxtime) {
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

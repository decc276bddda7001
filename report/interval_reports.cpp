// SPDX-License-Identifier: MIT
#include "report/interval_reports.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "model/model_state.h"
#include "report/idle_share.h"
#include "report/write_operations.h"

// Every stored value is a float; the arithmetic between two stores is done
// in double, with widen() on the way in and round_to_float() on the way out.
//
// The spread term is (S / sqrt 10) * t in the first two reports and
// (t * S) / sqrt 10 in the other two: each report keeps the order the
// model states for it. Over every input a run can reach, both orders give
// the same float bounds.

namespace {

// sqrt(10), at working precision; both bounds of a report use the same one.
double root_ten() {
    return std::sqrt(widen(ROOT_ARGUMENT));
}

// (value - centre)^2 / 19, the square formed as a product, stored as float.
float spread_value(float value, float centre) {
    const double difference = widen(value) - widen(centre);
    return round_to_float(difference * difference / widen(SPREAD_DIVISOR));
}

// Stores centre - h and h + centre as the two bounds.
void store_bounds(float centre, double h) {
    Final_Result1 = round_to_float(widen(centre) - h);
    Final_Result2 = round_to_float(h + widen(centre));
}

void write_header(std::string_view header) {
    write_text(header);
    write_line_feed();
}

void write_bounds(float lower, float upper) {
    write_labelled_real("Final_Result1:", lower);
    write_labelled_real("Final_Result2:", upper);
}

}  // namespace

void Qeue_Lentgh() {
    // The centre is a whole-number quotient: every maximum from 0 to 9 gives 0.
    const auto whole_tens = static_cast<std::int16_t>(Max_Qeue_Lentgh / QUEUE_CENTRE_DIVISOR);
    Avg_Max_Qeue_Lentgh = static_cast<float>(whole_tens);
    S_Max_Qeue_Lentgh = spread_value(static_cast<float>(Max_Qeue_Lentgh), Avg_Max_Qeue_Lentgh);
    const double h = (widen(S_Max_Qeue_Lentgh) / root_ten()) * widen(t);
    store_bounds(Avg_Max_Qeue_Lentgh, h);

    write_header("--------Hade Aksare Toule Saf---------------");
    write_labelled_integer("Max_Qeue_Lentgh:", Max_Qeue_Lentgh);
    write_bounds(Final_Result1, Final_Result2);
}

void AverageDelay() {
    // This report writes its header before it computes.
    write_header("--------Motevasete Zamane Entezare Moshtarian Dar Saf---------------");
    S_AverageDelay = spread_value(TimeStopInQueue, AvrageStopInQueue);
    const double h = (widen(S_AverageDelay) / root_ten()) * widen(t);
    store_bounds(AvrageStopInQueue, h);
    write_bounds(Final_Result1, Final_Result2);
}

void ATimeWaitingCostumerInQeue() {
    const double N = day_customer_count();  // the last day's
    AQ = round_to_float(widen(SumStopInQueue) / N);
    S_ATimeWaitingCostumerInQeue = spread_value(SumStopInQueue, AQ);
    const double h = (widen(t) * widen(S_ATimeWaitingCostumerInQeue)) / root_ten();
    store_bounds(AQ, h);

    write_header("--------Motevasete Zamanie Tedade Moshtarian Dar Saf---------------");
    write_bounds(Final_Result1, Final_Result2);
}

void AvIdleTime() {
    Avg_Total_IdleTime = AvrageIdleTime;
    // The last summary cleared idletime, so this is A * A / 19.
    S_Total_IdleTime = spread_value(idletime, Avg_Total_IdleTime);
    const double h = (widen(t) * widen(S_Total_IdleTime)) / root_ten();
    store_bounds(Avg_Total_IdleTime, h);

    // The stored bounds stay unscaled; only the written values are shares.
    write_header("--------Darsade Bikarie Araieshgar---------------");
    write_bounds(idle_share(Final_Result1), idle_share(Final_Result2));
}

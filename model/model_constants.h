// SPDX-License-Identifier: MIT
// The fixed numbers of the barbershop model: the run, the working day and
// the two classes of customer. Nothing here changes while the program runs.
#pragma once

#include <cstdint>

// --- The run -------------------------------------------------------------------

// Working days (replications) simulated per run.
inline constexpr std::int16_t REPLICATIONS = 20;
// Length of a working day: customers keep arriving while the clock is at
// most this (minutes).
inline constexpr std::int16_t DAY_MINUTES = 480;

// --- The two classes of customer -------------------------------------------------

// A class of customer: how long after the previous arrival one comes and
// how long the haircut takes. A gap is one draw brought into
// gap_min .. gap_min + gap_span - 1; a service time is one draw brought
// into 0 .. service_span - 1, plus, where extra_span is not 0, a second
// draw brought into 0 .. extra_span - 1, plus service_min.
struct CustomerClass {
    std::int16_t rund;          // value of `rund` before a customer of this class
    std::int16_t gap_min;       // shortest gap since the previous arrival (minutes)
    std::int16_t gap_span;      // number of possible gaps
    std::int16_t service_min;   // shortest service time (minutes)
    std::int16_t service_span;  // number of values of the first service draw
    std::int16_t extra_span;    // number of values of the second service draw; 0: none
};

// The 1st, 3rd, 5th, ... customer of a day: gap 25..44, service 12..23 minutes.
inline constexpr CustomerClass SHORT_CLASS{0, 25, 20, 12, 12, 0};
// The 2nd, 4th, 6th, ... customer of a day: gap 40..79, service 20..34 minutes.
inline constexpr CustomerClass LONG_CLASS{1, 40, 40, 20, 12, 4};

// --- The interval reports and the written numbers they share ---------------------

// Student-t factor of every interval (19 degrees of freedom; stored in `t` as a float).
inline constexpr float STUDENT_T = 2.093F;
// Divisor of every spread value: the degrees of freedom, 19.
inline constexpr float SPREAD_DIVISOR = 19.0F;
// Its square root divides every spread term: the constant 10, not the number of days.
inline constexpr float ROOT_ARGUMENT = 10.0F;
// Integer divisor of Max_Qeue_Lentgh (the most customers who waited on one
// day) for the queue-length report's centre: 10, where the 20 days would be expected.
inline constexpr std::int16_t QUEUE_CENTRE_DIVISOR = 10;
// Divisor that turns idle minutes per customer into the written idle share.
inline constexpr float IDLE_DIVISOR = 100.0F;
// Minutes waited written for a customer who did not wait at all (minutes).
inline constexpr std::int16_t NO_WAIT_MARK = 1;

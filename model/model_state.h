// SPDX-License-Identifier: MIT
// The whole memory of the barbershop model.
//
// Every item exists once, lives for the whole run and is zero when the
// program starts. The simulation and the reports read and write these
// variables directly; nothing is passed around, allocated or freed.
//
// Integers are 16-bit signed. Reals are single precision: every value is
// rounded to float when it is stored, while the arithmetic between two
// stores is done in double.
#pragma once

#include <cstdint>

#include "model/float_rules.h"
#include "model/model_constants.h"

// --- What a working day can hold --------------------------------------------------

// The most customers a day of `day_minutes` minutes can have: every gap at
// its minimum, the classes alternating from the short one, and one more
// customer after the clock has reached the end of the day (the test comes
// before each one). A day shorter than 0 minutes has none.
constexpr int most_customers_in_a_day(int day_minutes) {
    int customers = 0;
    int clock = 0;
    while (clock <= day_minutes) {
        clock += customers % 2 == 0 ? SHORT_CLASS.gap_min : LONG_CLASS.gap_min;
        ++customers;
    }
    return customers;
}

// Rows of the customer table: 20, which holds row 0 plus the longest day.
inline constexpr int TABLE_ROWS = 20;
// Cells per row: the nine columns named below plus one that is never used.
inline constexpr int TABLE_COLUMNS = 10;

// The one check that a day's customers fit the table, made where a longer
// day or a smaller table would break it: while compiling. Row 0 is the
// predecessor of every first customer, so a day needs one row more than it
// can have customers.
static_assert(most_customers_in_a_day(DAY_MINUTES) + 1 <= TABLE_ROWS,
              "a day this long can have more customers than the customer table has rows "
              "(row 0 plus one row per customer): the run would write past its end");

// The longest day whose customers all have a row: 609 minutes. The model
// stops a longer day at the first customer without one (sim/).
inline constexpr int LONGEST_DAY_THE_TABLE_HOLDS = [] {
    int minutes = DAY_MINUTES;
    while (most_customers_in_a_day(minutes + 1) + 1 <= TABLE_ROWS) {
        ++minutes;
    }
    return minutes;
}();

// One row per customer of the replication in progress, indexed by customer
// id; row 0 stays all zero and is the predecessor of every first customer.
// Never cleared: rows beyond the current customer may hold an older day.
inline std::int16_t individual[TABLE_ROWS][TABLE_COLUMNS];

// --- Column numbers of the customer table (0..8, set every replication) -----

inline std::int16_t count;          // column of the customer's id
inline std::int16_t BetweenArrive;  // column of the gap since the previous arrival (minutes)
inline std::int16_t Diuration;      // column of the service time (minutes)
inline std::int16_t arrive;         // column of the arrival time (minute of the day)
inline std::int16_t starttask;      // column of the start of service (minute of the day)
inline std::int16_t endtask;        // column of the end of service (minute of the day)
inline std::int16_t StopInQueue;    // column of the minutes waited; 1 when the customer did not wait
inline std::int16_t StopInSystem;   // column of the time from arrival to end of service (minutes)
inline std::int16_t Idel;           // column of the barber's idle time before this service (minutes)

// --- The replication in progress --------------------------------------------

inline std::int16_t time1;       // replication clock: the latest arrival (minute of the day)
inline std::int16_t flag1;       // candidate gap of a short-class customer, drawn every step (minutes)
inline std::int16_t flag2;       // candidate gap of a long-class customer, drawn every step (minutes)
inline std::int16_t rund;        // class of the next customer: 0 short, 1 long
inline std::int16_t customerid;  // id and row of the customer being generated; one past the last after the day
inline float TimeStopInQueue;    // sum of the day's StopInQueue cells (minutes)
inline float AvrageStopInQueue;  // TimeStopInQueue divided by the day's customer count (minutes)
inline float SumStopInQueue;     // number of the day's customers who waited (customers)
inline float idletime;           // sum of the day's Idel cells (minutes)
inline float AvrageIdleTime;     // idletime divided by the day's customer count (minutes per customer)
inline float t;                  // Student-t factor of the interval reports: 2.093 as a float

// The customer count of the day whose customers have all been generated:
// `customerid` is then one past its last customer.
inline std::int16_t day_customer_count() {
    return static_cast<std::int16_t>(customerid - 1);
}

// --- Across the whole run -----------------------------------------------------

inline std::int16_t Max_Qeue_Lentgh;  // largest number of waiting customers in any one day (customers)

// --- Working values of the four interval reports -------------------------------

inline float Avg_Max_Qeue_Lentgh;           // centre of the queue-length interval (customers)
inline float S_Max_Qeue_Lentgh;             // spread value of the queue-length interval
inline float S_AverageDelay;                // spread value of the mean-delay interval
inline float AQ;                            // centre of the waiting-count interval (customers per customer)
inline float S_ATimeWaitingCostumerInQeue;  // spread value of the waiting-count interval
inline float Avg_Total_IdleTime;            // centre of the idle-share interval, unscaled (minutes per customer)
inline float S_Total_IdleTime;              // spread value of the idle-share interval
inline float Final_Result1;                 // lower bound of the interval reported last (idle share: unscaled)
inline float Final_Result2;                 // upper bound of the interval reported last (idle share: unscaled)

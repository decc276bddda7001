// SPDX-License-Identifier: MIT
#include "sim/run_driver.h"

#include "model/model_state.h"
#include "sim/customer_step.h"

void initialization(std::int16_t maxtime, std::int16_t maxinteration) {
    for (std::int16_t j = 1; j <= maxinteration; ++j) {
        // customerid starts at 1 because row 0 stays the zero predecessor that the first
        // customer's arrival and start are taken from.
        customerid = 1;
        // These numbers must be exactly 0 to 8, or calculate() stops the process before its first
        // customer.
        count = 0;
        BetweenArrive = 1;
        Diuration = 2;
        arrive = 3;
        starttask = 4;
        endtask = 5;
        StopInQueue = 6;
        StopInSystem = 7;
        Idel = 8;
        // With the clock at 0 the first customer is always served for any day of zero minutes or
        // more, since calculate() tests time1 <= maxtime.
        time1 = 0;
        TimeStopInQueue = 0;
        AvrageStopInQueue = 0;
        SumStopInQueue = 0;
        rund = SHORT_CLASS.rund;  // every day opens with a short-class customer
        t = STUDENT_T;
        calculate(maxtime);
    }
}

void start_run() {
    // The queue-length maximum spans the whole run: cleared once, here.
    Max_Qeue_Lentgh = 0;
}

void simulate_and_report() {
    const std::int16_t maxtime = DAY_MINUTES;
    const std::int16_t maxinteration = REPLICATIONS;
    start_run();
    initialization(maxtime, maxinteration);
    for (void (*report)() : INTERVAL_REPORTS) {
        report();
    }
}

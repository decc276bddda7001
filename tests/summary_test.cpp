// SPDX-License-Identifier: MIT
#include "report/summary.h"

#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "model/model_state.h"
#include "report/idle_share.h"
#include "report/number_format.h"
#include "support/fresh_run.h"

namespace {

// One day's summary: the globals that result reads, the exact block it must write, and the float
// means it must leave stored afterwards.
struct SummaryCase {
    const char* name;
    std::int16_t customers;
    float waiters;               // SumStopInQueue: the customers who waited
    float waited_printed_total;  // TimeStopInQueue: the printed waiting column's total (1 for who did not wait)
    float idle_total;            // idletime
    const char* text;            // the block as written
    // The expected means are exact float literals so that EXPECT_EQ compares bit for bit; for
    // example 14 / 12 stores as 1.16666662693023681640625, which prints as 1.16667.
    float waited_printed_mean;   // AvrageStopInQueue as stored: the float nearest waited_printed_total / customers
    // With 295 idle minutes over 12 customers this holds 24.5833339691162109375, while the printed
    // idle line is that figure over 100, 0.245833.
    float mean_idle;             // AvrageIdleTime as stored (unscaled): the float nearest idle_total / customers
};

TEST(Result, WritesTheBlockAndStoresTheMeans) {
    const SummaryCase cases[] = {
        {"ten customers, none waiting", 10, 0, 10, 336,
         "Sum Of Customers:10\n"
         "MaxStopInQueue Is:0\n"
         "AvrageTimeStopInQueue Is:10\n"
         "AvrageStopInQueue Is:1\n"
         "AvrageIdleTime Is:0.336\n"
         "----------------final result for each variable------------------------\n",
         1.0F, 33.59999847412109375F},
        {"first day of the run", 10, 0, 10, 330,
         "Sum Of Customers:10\n"
         "MaxStopInQueue Is:0\n"
         "AvrageTimeStopInQueue Is:10\n"
         "AvrageStopInQueue Is:1\n"
         "AvrageIdleTime Is:0.33\n"
         "----------------final result for each variable------------------------\n",
         1.0F, 33.0F},
        {"second day of the run", 12, 1, 14, 295,
         "Sum Of Customers:12\n"
         "MaxStopInQueue Is:1\n"
         "AvrageTimeStopInQueue Is:14\n"
         "AvrageStopInQueue Is:1.16667\n"
         "AvrageIdleTime Is:0.245833\n"
         "----------------final result for each variable------------------------\n",
         1.16666662693023681640625F, 24.5833339691162109375F},
        {"eleven customers", 11, 1, 13, 0,
         "Sum Of Customers:11\n"
         "MaxStopInQueue Is:1\n"
         "AvrageTimeStopInQueue Is:13\n"
         "AvrageStopInQueue Is:1.18182\n"
         "AvrageIdleTime Is:0\n"
         "----------------final result for each variable------------------------\n",
         1.18181812763214111328125F, 0.0F},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // customerid runs one past the last customer, so ten customers are set as 11; the check
        // after result shows result leaves it as set.
        customerid = static_cast<std::int16_t>(c.customers + 1);
        SumStopInQueue = c.waiters;
        TimeStopInQueue = c.waited_printed_total;
        idletime = c.idle_total;

        // The whole block, separator line included, must match character for character.
        EXPECT_EQ(capture_output(result), c.text);

        EXPECT_EQ(AvrageStopInQueue, c.waited_printed_mean);
        EXPECT_EQ(AvrageIdleTime, c.mean_idle) << "kept unscaled for the idle-share report";
        // result clears idletime but keeps the customer count and both waiting totals as they were
        // set.
        EXPECT_EQ(idletime, 0.0F);
        EXPECT_EQ(customerid, c.customers + 1);
        EXPECT_EQ(SumStopInQueue, c.waiters);
        EXPECT_EQ(TimeStopInQueue, c.waited_printed_total);
    }
}

TEST(IdleShare, IsADivisionByOneHundredNotAMultiplicationByOneHundredth) {
    // For most minutes a multiplication by the float 0.01 would write the
    // same text; for 44.4705505 it writes 0.444705.
    const std::pair<float, const char*> cases[] = {
        {44.4705505F, "0.444706"},
        {33.59999847412109375F, "0.336"},
        {0.0F, "0"},
    };
    // Each per-customer idle figure goes through idle_share and then format_real; 33.59999847F
    // gives 0.336, the same text as the first summary case's idle line, and zero gives 0 with no
    // decimals.
    for (const auto& [minutes, text] : cases) {
        EXPECT_EQ(format_real(idle_share(minutes)), text) << minutes << " idle minutes per customer";
    }
}

}  // namespace

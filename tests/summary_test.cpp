#include "report/summary.h"

#include <string>

#include <gtest/gtest.h>

#include "model/model_state.h"
#include "support/fresh_run.h"

namespace {

constexpr const char* CLOSING_LINE = "----------------final result for each variable------------------------";

struct SummaryCase {
    const char* name;
    std::int16_t customers;
    float waited;        // SumStopInQueue
    float queue_total;   // TimeStopInQueue
    float idle_total;    // idletime
    const char* values;  // the five values after their labels, one per line
    float mean_delay;    // AvrageStopInQueue as stored
    float mean_idle;     // AvrageIdleTime as stored (unscaled)
};

TEST(Result, WritesTheBlockAndStoresTheMeans) {
    const SummaryCase cases[] = {
        {"ten customers, none waiting", 10, 0, 10, 336, "10 0 10 1 0.336", 1.0F, 33.6F},
        {"first day of the run", 10, 0, 10, 330, "10 0 10 1 0.33", 1.0F, 33.0F},
        {"second day of the run", 12, 1, 14, 295, "12 1 14 1.16667 0.245833", 14.0F / 12.0F, 295.0F / 12.0F},
        {"eleven customers", 11, 1, 13, 0, "11 1 13 1.18182 0", 13.0F / 11.0F, 0.0F},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        customerid = static_cast<std::int16_t>(c.customers + 1);
        SumStopInQueue = c.waited;
        TimeStopInQueue = c.queue_total;
        idletime = c.idle_total;

        const std::string text = capture_output(result);

        std::string expected;
        const char* labels[] = {"Sum Of Customers:", "MaxStopInQueue Is:", "AvrageTimeStopInQueue Is:",
                                "AvrageStopInQueue Is:", "AvrageIdleTime Is:"};
        std::string values = c.values;
        for (const char* label : labels) {
            const auto space = values.find(' ');
            expected += label + values.substr(0, space) + "\n";
            values.erase(0, space == std::string::npos ? values.size() : space + 1);
        }
        expected += std::string(CLOSING_LINE) + "\n";
        EXPECT_EQ(text, expected);

        EXPECT_EQ(AvrageStopInQueue, c.mean_delay);
        EXPECT_EQ(AvrageIdleTime, c.mean_idle) << "kept unscaled for the idle-share report";
        EXPECT_EQ(idletime, 0.0F);
        EXPECT_EQ(customerid, c.customers + 1);
        EXPECT_EQ(SumStopInQueue, c.waited);
        EXPECT_EQ(TimeStopInQueue, c.queue_total);
    }
}

}  // namespace

// The golden file is the report byte for byte. It is held to the values
// written down for the standard run, so that it cannot drift silently with
// the code that produced it; a run in memory is held to the same values
// and to the golden file's bytes.
#include <string>

#include <gtest/gtest.h>

#include "model/model_state.h"
#include "support/fresh_run.h"
#include "support/golden.h"
#include "support/stated_facts.h"

namespace {

TEST(StandardRun, TheGoldenFileHoldsTheStatedFacts) {
    ASSERT_FALSE(golden_report().empty()) << "cannot read " << BARBERSHOP_GOLDEN;
    expect_stated_facts(golden_report());
}

TEST(StandardRun, ARunInMemoryHoldsTheStatedFacts) {
    expect_stated_facts(full_run_in_memory());
}

TEST(StandardRun, ARunInMemoryMatchesTheGoldenFileByteForByte) {
    ASSERT_FALSE(golden_report().empty());
    EXPECT_TRUE(same_as_golden(full_run_in_memory())) << "the in-memory run";
    // The run's queue maximum spans the run, not the process: a second run
    // starts from 0 again, whatever an earlier one reached.
    Max_Qeue_Lentgh = 7;
    EXPECT_TRUE(same_as_golden(full_run_in_memory())) << "a second run in the same process";
}

}  // namespace

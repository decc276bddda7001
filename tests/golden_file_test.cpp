// SPDX-License-Identifier: MIT
// The golden file is the report byte for byte. It is held to the values
// written down for the standard run, so that it cannot drift silently with
// the code that produced it; a run in memory is held to the golden file's
// bytes, and where it differs, told which of those values it breaks.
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

TEST(StandardRun, ARunInMemoryMatchesTheGoldenFileByteForByte) {
    ASSERT_FALSE(golden_report().empty());
    const std::string run = full_run_in_memory();
    EXPECT_TRUE(same_as_golden(run)) << "the in-memory run";
    if (!same_as_golden(run)) {
        // The file holds the stated facts (above), so the run breaks at
        // least one of them: name it.
        expect_stated_facts(run);
    }
    // The run's queue maximum spans the run, not the process: a second run
    // starts from 0 again, whatever an earlier one reached.
    Max_Qeue_Lentgh = 7;
    EXPECT_TRUE(same_as_golden(full_run_in_memory())) << "a second run in the same process";
}

}  // namespace

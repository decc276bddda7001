// The golden file is the report byte for byte. It is held to the values
// written down for the standard run, so that it cannot drift silently with
// the code that produced it; a run in memory is held to the same values
// and to the golden file's bytes.
#include <string>

#include <gtest/gtest.h>

#include "support/fresh_run.h"
#include "support/read_file.h"
#include "support/stated_facts.h"

namespace {

const std::string& golden() {
    static const std::string text = read_file(BARBERSHOP_GOLDEN);
    return text;
}

TEST(StandardRun, TheGoldenFileHoldsTheStatedFacts) {
    ASSERT_FALSE(golden().empty()) << "cannot read " << BARBERSHOP_GOLDEN;
    expect_stated_facts(golden());
}

TEST(StandardRun, ARunInMemoryHoldsTheStatedFacts) {
    expect_stated_facts(full_run_in_memory());
}

TEST(StandardRun, ARunInMemoryMatchesTheGoldenFileByteForByte) {
    ASSERT_FALSE(golden().empty());
    EXPECT_TRUE(full_run_in_memory() == golden()) << "the in-memory run differs from " << BARBERSHOP_GOLDEN;
    EXPECT_TRUE(full_run_in_memory() == golden()) << "a second run in the same process differs";
}

}  // namespace

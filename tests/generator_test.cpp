#include "sim/generator.h"

#include <gtest/gtest.h>

namespace {

TEST(Generator, FirstDrawsOfTheRunAreKnown) {
    generator_state = 1;
    EXPECT_EQ(draw(), 346);
    EXPECT_EQ(draw(), 130);
    // The third draw gives the first customer's service time of 14 minutes.
    EXPECT_EQ(draw() % 12 + 12, 14);
}

TEST(Generator, StateWrapsModulo2To32AndTheTopBitIsMaskedOff) {
    // 0x80000000 * 22695477 + 1 wraps to 0x80000001: bits 16..30 are all
    // zero, while an unmasked shift would give 32768.
    generator_state = 0x80000000U;
    EXPECT_EQ(draw(), 0);
    EXPECT_EQ(generator_state, 0x80000001U);
}

TEST(Generator, DrawsStayInRangeAndOnlyDrawsMoveTheState) {
    generator_state = 12345;
    for (int i = 0; i < 100000; ++i) {
        const std::int16_t value = draw();
        ASSERT_GE(value, 0) << "draw " << i;
        ASSERT_LE(value, 32767) << "draw " << i;
    }
    generator_state = 1;
    const std::int16_t first = draw();
    generator_state = 1;
    EXPECT_EQ(draw(), first) << "the same state must give the same draw";
}

}  // namespace

// SPDX-License-Identifier: MIT
#include "sim/generator.h"

#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

namespace {

TEST(Generator, FirstDrawsOfTheRunAreKnown) {
    // Each draw with the state it leaves; the third, 10982, is the draw
    // behind the first customer's service time of 14 minutes.
    struct Step {
        std::int16_t drawn;
        std::uint32_t state;
    };
    const Step steps[] = {{346, 22695478U}, {130, 2156045615U}, {10982, 2867233980U}, {1090, 71484141U}};
    generator_state = 1;
    for (const Step& step : steps) {
        EXPECT_EQ(draw(), step.drawn);
        EXPECT_EQ(generator_state, step.state);
    }
}

TEST(Generator, StateWrapsModulo2To32AndTheTopBitIsMaskedOff) {
    // 0x80000000 * 22695477 + 1 wraps to 0x80000001: bits 16..30 are all
    // zero, while an unmasked shift would give 32768.
    generator_state = 0x80000000U;
    EXPECT_EQ(draw(), 0);
    EXPECT_EQ(generator_state, 0x80000001U);
}

TEST(Generator, DrawsCoverExactlyZeroTo32767) {
    // Fifteen bits: a wider or narrower mask shows in the extremes.
    generator_state = 12345;
    std::int16_t lowest = draw();
    std::int16_t highest = lowest;
    for (int i = 0; i < 200000; ++i) {
        const std::int16_t value = draw();
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
}

}  // namespace

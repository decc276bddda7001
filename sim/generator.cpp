// SPDX-License-Identifier: MIT
#include "sim/generator.h"

namespace {

constexpr std::uint32_t MULTIPLIER = 22695477;
constexpr std::uint32_t INCREMENT = 1;
constexpr int OUTPUT_SHIFT = 16;               // lowest state bit that a draw yields
constexpr std::uint32_t OUTPUT_MASK = 0x7FFF;  // fifteen bits: a draw is never negative

}  // namespace

std::int16_t draw() {
    // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
    generator_state = generator_state * MULTIPLIER + INCREMENT;
    return static_cast<std::int16_t>((generator_state >> OUTPUT_SHIFT) & OUTPUT_MASK);
}

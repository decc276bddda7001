// SPDX-License-Identifier: MIT
// The run's own pseudo-random generator.
//
// A 32-bit linear congruential generator that starts from state 1 and is
// never reseeded, so every run draws the same sequence and prints the same
// text. A library engine must not take its place: every printed number
// depends on this exact sequence. Inline: a run takes about 770 draws, and
// a study millions of runs.
#pragma once

#include <cstdint>

// The generator's state. In barbershop only draw() changes it;
// barbershop-seeded, barbershop-study and the tests set its start to run
// the model from other start states.
inline std::uint32_t generator_state = 1;

inline constexpr std::uint32_t GENERATOR_MULTIPLIER = 22695477;
inline constexpr std::uint32_t GENERATOR_INCREMENT = 1;
inline constexpr int DRAW_SHIFT = 16;               // lowest state bit that a draw yields
inline constexpr std::uint32_t DRAW_MASK = 0x7FFF;  // fifteen bits: a draw is never negative

// Advances the state and returns bits 16 to 30 of the new state: 0..32767.
inline std::int16_t draw() {
    // Unsigned arithmetic wraps modulo 2^32, which is the generator's modulus.
    generator_state = generator_state * GENERATOR_MULTIPLIER + GENERATOR_INCREMENT;
    return static_cast<std::int16_t>((generator_state >> DRAW_SHIFT) & DRAW_MASK);
}

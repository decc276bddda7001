// SPDX-License-Identifier: MIT
// The run's own pseudo-random generator.
//
// A 32-bit linear congruential generator that starts from state 1 and is
// never reseeded, so every run draws the same sequence and prints the same
// text. A library engine must not take its place: every printed number
// depends on this exact sequence.
#pragma once

#include <cstdint>

// The generator's state. In barbershop only draw() changes it;
// barbershop-seeded and the tests set its start to run the model from
// other start states.
inline std::uint32_t generator_state = 1;

// Advances the state and returns bits 16 to 30 of the new state: 0..32767.
std::int16_t draw();

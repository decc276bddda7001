// SPDX-License-Identifier: MIT
// How numbers become text: integers in plain decimal, reals as C's "%g"
// with six significant digits would write their exact float value, except
// that negative zero is written "0". Locale-independent by construction.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

// Room for the longest number text: "-1.23456e-308" for a real, "-32768"
// for an integer.
inline constexpr std::size_t MAX_NUMBER_TEXT = 16;

// Writes the text of `value` into `first`, which has room for
// MAX_NUMBER_TEXT characters, and returns one past its last character.
// Inline: a customer row is nine of them.
inline char* put_integer(char* first, std::int16_t value) {
    // Widened with its sign; to_chars writes no fill, grouping or plus sign.
    return std::to_chars(first, first + MAX_NUMBER_TEXT, static_cast<int>(value)).ptr;
}
char* put_real(char* first, float value);
// A double the same way: the study's computed figures.
char* put_real(char* first, double value);

// The same texts as strings.
std::string format_integer(std::int16_t value);
std::string format_real(float value);

// How numbers become text: integers in plain decimal, reals as C's "%g"
// with six significant digits would write their exact float value, except
// that negative zero is written "0". Locale-independent by construction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Room for the longest number text: "-1.23456e-45" for a real, "-32768"
// for an integer.
inline constexpr std::size_t MAX_NUMBER_TEXT = 16;

// Writes the text of `value` into `first`, which has room for
// MAX_NUMBER_TEXT characters, and returns one past its last character.
char* put_integer(char* first, std::int16_t value);
char* put_real(char* first, float value);

// The same texts as strings.
std::string format_integer(std::int16_t value);
std::string format_real(float value);

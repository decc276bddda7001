// The four operations through which every character of the report passes.
#pragma once

#include <cstdint>
#include <string_view>

// Writes the characters exactly as they stand; an empty text writes nothing.
void write_text(std::string_view text);

// Writes an integer in plain decimal.
void write_integer(std::int16_t value);

// Writes a real as "%g" would with six significant digits; never "-0".
void write_real(float value);

// Ends the current line with a bare line feed.
void write_line_feed();

// One report line: a label, its value directly after it, a line feed.
void write_labelled_integer(std::string_view label, std::int16_t value);
void write_labelled_real(std::string_view label, float value);

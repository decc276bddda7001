// SPDX-License-Identifier: MIT
// The four operations through which every character of the report passes.
// Inline, so that a customer row costs no calls beyond its formatting.
#pragma once

#include <cstdint>
#include <string_view>

#include "report/number_format.h"
#include "output/output_stream.h"

// Writes the characters exactly as they stand; an empty text writes nothing.
inline void write_text(std::string_view text) {
    output.append(text);
}

// Writes an integer in plain decimal.
inline void write_integer(std::int16_t value) {
    output.commit(put_integer(output.reserve(MAX_NUMBER_TEXT), value));
}

// Writes a real as "%g" would with six significant digits; never "-0".
inline void write_real(float value) {
    output.commit(put_real(output.reserve(MAX_NUMBER_TEXT), value));
}

// Ends the current line with a bare line feed.
inline void write_line_feed() {
    output.append("\n");
}

// One report line: a label, its value directly after it, a line feed.
void write_labelled_integer(std::string_view label, std::int16_t value);
void write_labelled_real(std::string_view label, float value);

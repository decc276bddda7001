// SPDX-License-Identifier: MIT
// The four operations through which every character of the report passes.
// Inline, so that a customer row costs no calls beyond its formatting.
//
// The model is also compiled a second time with BARBERSHOP_NO_TEXT, for
// barbershop-study: there the operations are empty, so a run that nobody
// reads formats nothing and costs only its draws and arithmetic. The model's
// code is the same in both builds; only where its text goes differs.
#pragma once

#include <cstdint>
#include <string_view>

#include "report/number_format.h"
#include "output/output_stream.h"

#if defined(BARBERSHOP_NO_TEXT)

inline void write_text(std::string_view /*text*/) {}
inline void write_integer(std::int16_t /*value*/) {}
inline void write_real(float /*value*/) {}
inline void write_line_feed() {}

#else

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

#endif

// One report line: a label, its value directly after it, a line feed.
inline void write_labelled_integer(std::string_view label, std::int16_t value) {
    write_text(label);
    write_integer(value);
    write_line_feed();
}

inline void write_labelled_real(std::string_view label, float value) {
    write_text(label);
    write_real(value);
    write_line_feed();
}

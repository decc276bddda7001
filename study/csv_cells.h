// SPDX-License-Identifier: MIT
// The cells of a CSV table written to the output: text as it is, counts in
// decimal, computed figures as "%g" writes them (six significant digits;
// "inf" for an infinite one), and an empty cell for a figure that does not
// exist.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "output/output_stream.h"
#include "report/number_format.h"

inline void put_text(std::string_view text) {
    output.append(text);
}

inline void put_figure(double value) {
    output.commit(put_real(output.reserve(MAX_NUMBER_TEXT), value));
}

inline void put_count(std::uint64_t value) {
    constexpr std::size_t MOST_DIGITS = 20;  // 2^64 - 1 has 20
    char* first = output.reserve(MOST_DIGITS);
    output.commit(std::to_chars(first, first + MOST_DIGITS, value).ptr);
}

// A comma, then the figure or nothing.
inline void put_cell(const std::optional<double>& value) {
    put_text(",");
    if (value) {
        put_figure(*value);
    }
}

inline void put_cell(const std::optional<std::uint64_t>& value) {
    put_text(",");
    if (value) {
        put_count(*value);
    }
}

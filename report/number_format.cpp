// SPDX-License-Identifier: MIT
#include "report/number_format.h"

#include <charconv>

#include "model/float_rules.h"

namespace {

constexpr int SIGNIFICANT_DIGITS = 6;  // precision of every real in the report and the study's tables

// The "%g" text of a float or a double.
template <typename Real>
char* put_general(char* first, Real value) {
    // to_chars rounds the exact stored value correctly (ties to even) and
    // picks fixed or exponent form by the same rule as "%g".
    char* last = std::to_chars(first, first + MAX_NUMBER_TEXT, value,
                               std::chars_format::general, SIGNIFICANT_DIGITS)
                     .ptr;
    // A negative zero must not show its sign. Test the text, not the value:
    // the text is what the reader sees, whatever the compiler did to zeros.
    if (last - first == 2 && first[0] == '-' && first[1] == '0') {
        first[0] = '0';
        last = first + 1;
    }
    return last;
}

}  // namespace

char* put_real(char* first, float value) {
    return put_general(first, value);
}

char* put_real(char* first, double value) {
    return put_general(first, value);
}

std::string format_integer(std::int16_t value) {
    char text[MAX_NUMBER_TEXT];
    return {text, put_integer(text, value)};
}

std::string format_real(float value) {
    char text[MAX_NUMBER_TEXT];
    return {text, put_real(text, value)};
}

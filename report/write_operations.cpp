// SPDX-License-Identifier: MIT
#include "report/write_operations.h"

// The label and the value share one line with nothing between them, so any separator belongs at
// the end of the label.
void write_labelled_integer(std::string_view label, std::int16_t value) {
    write_text(label);
    write_integer(value);
    write_line_feed();
}

void write_labelled_real(std::string_view label, float value) {
    write_text(label);
    write_real(value);
    write_line_feed();
}

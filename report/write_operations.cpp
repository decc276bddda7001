#include "report/write_operations.h"

#include "report/number_format.h"
#include "report/output_stream.h"

void write_text(std::string_view text) {
    append_output(text);
}

void write_integer(std::int16_t value) {
    char text[MAX_NUMBER_TEXT];
    append_output({text, put_integer(text, value)});
}

void write_real(float value) {
    char text[MAX_NUMBER_TEXT];
    append_output({text, put_real(text, value)});
}

void write_line_feed() {
    append_output("\n");
}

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

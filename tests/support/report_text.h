// SPDX-License-Identifier: MIT
// Reading the report's text back: lines, rows, and the structure of a run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of `text`, without their line feeds. Text after the last line
// feed, if any, is a final line of its own.
std::vector<std::string> split_lines(std::string_view text);

// The nine cells of a customer row, read back from its text. Fails the
// current test unless every cell is a plain integer followed by four spaces.
std::vector<int> parse_row(const std::string& line);

// One working day as the report shows it.
struct Day {
    std::vector<std::vector<int>> rows;  // the customer rows, cells as numbers
    std::vector<std::string> summary;    // the six summary lines, as text
};

// A run as the report shows it: the days, then the interval report lines.
struct RunText {
    std::vector<Day> days;
    std::vector<std::string> interval_lines;
};

// Splits a run's text into days and interval lines. A line that starts with
// a digit is a customer row; "Sum Of Customers:" opens a six-line summary.
RunText parse_run(std::string_view text);

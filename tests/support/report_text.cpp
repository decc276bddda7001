// SPDX-License-Identifier: MIT
#include "support/report_text.h"

#include <cctype>

#include <gtest/gtest.h>

namespace {

// Every cell, the last one included, is followed by these four spaces, so a well-formed row ends
// with the separator.
constexpr std::string_view SEPARATOR = "    ";
constexpr std::size_t SUMMARY_LINES = 6;
constexpr std::string_view SUMMARY_OPENER = "Sum Of Customers:";

}  // namespace

// An empty text gives no lines, a final line feed adds no empty line after it, and "a\n\nb" gives
// "a", "" and "b".
std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        // With no line feed left, find returns npos and the whole remainder becomes the last line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::vector<int> parse_row(const std::string& line) {
    std::vector<int> cells;
    std::string_view rest = line;
    while (!rest.empty()) {
        const auto end = rest.find(SEPARATOR);
        // npos means the last cell lacks its four trailing spaces; 0 means an empty cell, as with
        // a leading space or doubled separator. The cells read so far are returned.
        if (end == std::string_view::npos || end == 0) {
            ADD_FAILURE() << "not a customer row: \"" << line << "\"";
            return cells;
        }
        const std::string cell(rest.substr(0, end));
        // Only digits pass, so a sign or decimal point fails the row; "1    31    " gives {1, 31}.
        for (const char c : cell) {
            if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
                ADD_FAILURE() << "cell \"" << cell << "\" in row \"" << line << "\"";
                return cells;
            }
        }
        cells.push_back(std::stoi(cell));
        rest.remove_prefix(end + SEPARATOR.size());
    }
    return cells;
}

RunText parse_run(std::string_view text) {
    RunText run;
    const std::vector<std::string> lines = split_lines(text);
    Day day;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])) != 0) {
            day.rows.push_back(parse_row(line));
        } else if (line.starts_with(SUMMARY_OPENER) && i + SUMMARY_LINES <= lines.size()) {
            day.summary.assign(lines.begin() + static_cast<std::ptrdiff_t>(i),
                               lines.begin() + static_cast<std::ptrdiff_t>(i + SUMMARY_LINES));
            run.days.push_back(day);
            day = Day{};
            // Skips summary lines two to six; the loop's own ++i steps past the sixth.
            i += SUMMARY_LINES - 1;
        } else {
            // The first line that is neither a row nor a summary opener ends the days, and
            // everything from it on is kept as interval lines, rows included.
            run.interval_lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.end());
            break;
        }
    }
    if (!day.rows.empty()) {
        ADD_FAILURE() << day.rows.size() << " customer rows without a summary after them";
    }
    return run;
}

// SPDX-License-Identifier: MIT
#include "support/stated_facts.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "support/report_text.h"

namespace {

// Takes the text after the first ':' of summary lines one to five; the sixth, the closing line,
// has no value. A line without ':' is kept whole, since npos + 1 wraps to 0.
std::vector<std::string> summary_values(const Day& day) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i + 1 < day.summary.size(); ++i) {
        values.push_back(day.summary[i].substr(day.summary[i].find(':') + 1));
    }
    return values;
}

void expect_plain_lines(std::string_view text) {
    // The last line ends with a line feed, so counting line feeds counts lines.
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), stated::REPORT_LINES);
    EXPECT_TRUE(!text.empty() && text.back() == '\n') << "the last line ends with a line feed";
    for (const char c : text) {
        // ASSERT stops at the first byte that is not printable ASCII or a line feed (a tab or
        // carriage return fails), rather than reporting every such byte.
        ASSERT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << "byte " << static_cast<int>(c);
    }
    std::size_t longest = 0;
    for (const std::string& line : split_lines(text)) {
        longest = std::max(longest, line.size());
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
            EXPECT_TRUE(line.ends_with("    ")) << "row \"" << line << "\"";
        }
    }
    EXPECT_EQ(longest, stated::LONGEST_LINE);
}

void expect_days(const RunText& run, std::string_view text) {
    // ASSERT because the loop below indexes CUSTOMERS_PER_DAY by day; summary[5] is safe since
    // parse_run only ever stores six summary lines.
    ASSERT_EQ(run.days.size(), stated::CUSTOMERS_PER_DAY.size());
    std::size_t rows = 0;
    for (std::size_t d = 0; d < run.days.size(); ++d) {
        const Day& day = run.days[d];
        SCOPED_TRACE(testing::Message() << "day " << d + 1);
        EXPECT_EQ(day.rows.size(), stated::CUSTOMERS_PER_DAY[d]);
        EXPECT_EQ(day.summary[0], "Sum Of Customers:" + std::to_string(stated::CUSTOMERS_PER_DAY[d]));
        // The second summary line must read "MaxStopInQueue Is:2" on day 7 and must not on any
        // other day.
        EXPECT_EQ(day.summary[1] == "MaxStopInQueue Is:2", d + 1 == stated::DAY_WITH_TWO_WAITERS);
        EXPECT_EQ(day.summary[5], stated::CLOSING_LINE);
        rows += day.rows.size();
    }
    EXPECT_EQ(rows, stated::CUSTOMER_ROWS);

    for (const stated::Row& row : stated::ROWS) {
        const auto& rows_of_day = run.days[row.day - 1].rows;
        // Checked before indexing customer - 1, so a short day fails instead of reading out of
        // range.
        ASSERT_GE(rows_of_day.size(), row.customer);
        EXPECT_EQ(rows_of_day[row.customer - 1], row.cells) << "day " << row.day << ", customer " << row.customer;
    }
    // The first waiter's line, found by its place in the report.
    const auto lines = split_lines(text);
    // Day 1's 10 rows plus its 6 summary lines plus day 2's first 8 rows make 24, the 0-based
    // index of day 2's ninth row, the first waiter.
    std::size_t before = stated::CUSTOMERS_PER_DAY[0] + 6 + 8;  // day 1, its summary, day 2's first eight
    ASSERT_GT(lines.size(), before);
    EXPECT_EQ(lines[before].size(), stated::FIRST_WAITER_LINE_LENGTH) << lines[before];

    std::vector<int> arrivals(run.days[0].rows.size());
    // The fourth cell is the arrival: day 1's first row {1, 31, 14, 31, ...} arrives at 31.
    std::transform(run.days[0].rows.begin(), run.days[0].rows.end(), arrivals.begin(),
                   [](const std::vector<int>& cells) { return cells[3]; });
    EXPECT_EQ(arrivals, stated::DAY_ONE_ARRIVALS);

    const auto& landing = run.days[stated::DAY_LANDING_ON_480 - 1].rows;
    // Day 10 must have 12 rows: the 11th (index 10) arrives exactly at 480 and the 12th after it.
    ASSERT_EQ(landing.size(), 12U);
    EXPECT_EQ(landing[10][3], 480);
    EXPECT_GT(landing[11][3], 480);

    for (const stated::Summary& summary : stated::SUMMARIES) {
        EXPECT_EQ(summary_values(run.days[summary.day - 1]), summary.values) << "summary of day " << summary.day;
    }
}

}  // namespace

// Checks the raw text first, then the parsed days, then the interval lines that follow the last
// summary.
void expect_stated_facts(std::string_view text) {
    expect_plain_lines(text);
    const RunText run = parse_run(text);
    expect_days(run, text);
    EXPECT_EQ(run.interval_lines, stated::INTERVAL_LINES);
}

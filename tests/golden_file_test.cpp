// The golden file is the report byte for byte. These tests hold it to the
// values written down for the standard run, so that it cannot drift
// silently with the code that produced it.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fresh_run.h"
#include "support/read_file.h"
#include "support/report_text.h"

namespace {

const std::string& golden() {
    static const std::string text = read_file(BARBERSHOP_GOLDEN);
    return text;
}

std::vector<std::string> summary_values(const Day& day) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i + 1 < day.summary.size(); ++i) {
        values.push_back(day.summary[i].substr(day.summary[i].find(':') + 1));
    }
    return values;
}

TEST(GoldenFile, Has352LinesOfPrintableAsciiEndedByBareLineFeeds) {
    const std::string& text = golden();
    ASSERT_FALSE(text.empty()) << "cannot read " << BARBERSHOP_GOLDEN;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 352);
    EXPECT_EQ(text.back(), '\n');
    for (const char c : text) {
        ASSERT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << "byte " << static_cast<int>(c);
    }
    std::size_t longest = 0;
    for (const std::string& line : split_lines(text)) {
        longest = std::max(longest, line.size());
    }
    EXPECT_EQ(longest, 70U) << "the summary's closing line is the longest";
}

TEST(GoldenFile, CustomerCountsOfTheTwentyDays) {
    const RunText run = parse_run(golden());
    ASSERT_EQ(run.days.size(), 20U);
    const std::vector<std::size_t> expected = {10, 12, 10, 10, 11, 12, 11, 11, 11, 12,
                                               12, 11, 11, 11, 11, 11, 11, 10, 11, 10};
    std::size_t rows = 0;
    for (std::size_t d = 0; d < run.days.size(); ++d) {
        EXPECT_EQ(run.days[d].rows.size(), expected[d]) << "day " << d + 1;
        EXPECT_EQ(run.days[d].summary[0], "Sum Of Customers:" + std::to_string(expected[d]));
        rows += run.days[d].rows.size();
    }
    EXPECT_EQ(rows, 219U);
}

TEST(GoldenFile, RowsAndSummariesWrittenDownForTheRun) {
    const std::string& text = golden();
    EXPECT_TRUE(text.starts_with("1    31    14    31    31    45    1    14    31    \n"
                                 "2    56    24    87    87    111    1    24    42    \n"));
    const std::string first_waiter = "9    26    18    379    382    400    3    21    0    \n";
    EXPECT_NE(text.find(first_waiter), std::string::npos);
    EXPECT_EQ(first_waiter.size(), 55U) << "18 digits and 36 spaces, then the line feed";

    const RunText run = parse_run(text);
    ASSERT_EQ(run.days.size(), 20U);
    using Values = std::vector<std::string>;
    EXPECT_EQ(summary_values(run.days[0]), (Values{"10", "0", "10", "1", "0.33"}));
    EXPECT_EQ(summary_values(run.days[1]), (Values{"12", "1", "14", "1.16667", "0.245833"}));
    EXPECT_EQ(summary_values(run.days[19]), (Values{"10", "0", "10", "1", "0.336"}));
    for (const Day& day : run.days) {
        EXPECT_EQ(day.summary[5], "----------------final result for each variable------------------------");
    }
    EXPECT_EQ(run.days[9].rows[10][3], 480) << "day 10: the clock lands on the end of the day";
}

TEST(GoldenFile, EndsWithTheThirteenIntervalLines) {
    const RunText run = parse_run(golden());
    const std::vector<std::string> expected = {
        "--------Hade Aksare Toule Saf---------------",
        "Max_Qeue_Lentgh:2",
        "Final_Result1:-0.13934",
        "Final_Result2:0.13934",
        "--------Motevasete Zamane Entezare Moshtarian Dar Saf---------------",
        "Final_Result1:-1.82163",
        "Final_Result2:3.82163",
        "--------Motevasete Zamanie Tedade Moshtarian Dar Saf---------------",
        "Final_Result1:0",
        "Final_Result2:0",
        "--------Darsade Bikarie Araieshgar---------------",
        "Final_Result1:-0.057273",
        "Final_Result2:0.729273",
    };
    EXPECT_EQ(run.interval_lines, expected);
}

TEST(FullRun, InMemoryRunMatchesTheGoldenFileByteForByte) {
    ASSERT_FALSE(golden().empty());
    EXPECT_TRUE(full_run_in_memory() == golden()) << "the in-memory run differs from " << BARBERSHOP_GOLDEN;
    EXPECT_TRUE(full_run_in_memory() == golden()) << "a second run in the same process differs";
}

}  // namespace

// SPDX-License-Identifier: MIT
// The companions' command-line reader: which arguments it takes, what it
// stores, and the one line it gives for each kind of bad argument.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {

// A program with every kind of setting the companions read, and one
// positional argument.
struct Settings {
    // Optional, so that a run count never given stays distinguishable from any value read.
    std::optional<std::uint64_t> runs;
    // Starts at 7, a value no case writes, so the case with only NAME can tell a kept value from a
    // stored one.
    std::uint32_t state = 7;
    // A given list replaces this one whole, with its order and repeats kept: "5,1000,2,5" is
    // stored as four numbers.
    std::vector<std::uint64_t> days{20};
    double precision = 0.05;
    std::optional<std::string> folder;
    // Starts at -1, outside NAME's range of 0 to 99, so whether the positional was stored is
    // plain.
    std::int16_t name = -1;
};

// Builds a new reader for each call, so no case sees another's settings; returns read_settings'
// text, which is empty when every argument was taken. The ranges given here are the ones the
// expected messages quote.
std::string problem_reading(const std::vector<std::string_view>& arguments, Settings& settings) {
    CommandLine line("prog", "usage: prog ...\n", "");
    // Runs has no useful upper bound, and its message gives only the least with the stated reason:
    // "must be at least 2 (two are needed)".
    line.option("--runs", whole_number_into(settings.runs, {2, UINT64_MAX, "two are needed"}));
    line.option("--state", whole_number_into(settings.state, {0, UINT32_MAX}));
    line.option("--days", whole_numbers_into(settings.days, {2, 1000}));
    line.option("--precision", real_between_into(settings.precision, 0.0, 1.0));
    line.option("--output-dir", text_into(settings.folder, "a folder name"));
    line.positional("NAME", whole_number_into(settings.name, {0, 99}));
    return line.read_settings(arguments);
}

// Each case gives the arguments and the exact line expected. An option given with "=" is still
// named without its value, and when NAME is absent the reader reports it as missing, whatever
// options came before it.
TEST(CommandLine, EachBadArgumentIsNamedInOneLine) {
    const struct {
        std::vector<std::string_view> arguments;
        std::string problem;
    } cases[] = {
        {{"--rums", "5", "1"}, "unknown option '--rums'"},
        {{"--rums=5", "1"}, "unknown option '--rums'"},
        {{"1", "-x"}, "unknown option '-x'"},
        {{"1", "2"}, "unexpected argument '2'"},
        {{}, "missing NAME"},
        {{"--runs", "5"}, "missing NAME"},
        {{"1", "--runs"}, "--runs needs a value"},
        {{"1", "--runs", ""}, "--runs takes a whole number, not ''"},
        {{"1", "--runs", "-3"}, "--runs takes a whole number, not '-3'"},
        {{"1", "--runs", "3 "}, "--runs takes a whole number, not '3 '"},
        {{"1", "--runs=18446744073709551616"}, "--runs takes a whole number, not '18446744073709551616'"},
        {{"1", "--runs", "1"}, "--runs must be at least 2 (two are needed), not '1'"},
        {{"1", "--state", "4294967296"}, "--state takes a whole number from 0 to 4294967295, not '4294967296'"},
        {{"1", "--state", "+4"}, "--state takes a whole number from 0 to 4294967295, not '+4'"},
        {{"-1"}, "NAME takes a whole number from 0 to 99, not '-1'"},
        {{"100"}, "NAME takes a whole number from 0 to 99, not '100'"},
        {{"1", "--days", "5,1"}, "--days takes whole numbers from 2 to 1000 separated by commas, not '5,1'"},
        {{"1", "--days", "1001"}, "--days takes whole numbers from 2 to 1000 separated by commas, not '1001'"},
        {{"1", "--days", "5,,20"}, "--days takes whole numbers from 2 to 1000 separated by commas, not '5,,20'"},
        {{"1", "--days", "5,20,"}, "--days takes whole numbers from 2 to 1000 separated by commas, not '5,20,'"},
        {{"1", "--days", ",5"}, "--days takes whole numbers from 2 to 1000 separated by commas, not ',5'"},
        {{"1", "--days", "5, 20"}, "--days takes whole numbers from 2 to 1000 separated by commas, not '5, 20'"},
        {{"1", "--days="}, "--days takes whole numbers from 2 to 1000 separated by commas, not ''"},
        {{"1", "--precision", "0"}, "--precision takes a number between 0 and 1 (both excluded), not '0'"},
        {{"1", "--precision", "1"}, "--precision takes a number between 0 and 1 (both excluded), not '1'"},
        {{"1", "--precision", "nan"}, "--precision takes a number between 0 and 1 (both excluded), not 'nan'"},
        {{"1", "--precision", "0.5x"}, "--precision takes a number between 0 and 1 (both excluded), not '0.5x'"},
        {{"1", "--precision", "-0.5"}, "--precision takes a number between 0 and 1 (both excluded), not '-0.5'"},
        {{"1", "--precision", ".5."}, "--precision takes a number between 0 and 1 (both excluded), not '.5.'"},
        {{"1", "--output-dir="}, "--output-dir needs a folder name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        // A new Settings for each case, so a value stored by one case cannot hide a failure in the
        // next.
        Settings settings;
        EXPECT_EQ(problem_reading(c.arguments, settings), c.problem);
    }
}

TEST(CommandLine, GoodArgumentsAreStoredInEitherForm) {
    Settings settings;
    // Both "--opt value" and "--opt=value" are used, with NAME between options, to show that
    // position among options does not matter.
    ASSERT_EQ(problem_reading({"--runs=18446744073709551615", "--state", "4294967295", "42", "--days", "5,1000,2,5",
                               "--precision=5e-2", "--output-dir", "-"},
                              settings),
              "");
    EXPECT_EQ(settings.runs, UINT64_MAX);
    EXPECT_EQ(settings.state, UINT32_MAX);
    EXPECT_EQ(settings.name, 42);
    EXPECT_EQ(settings.days, (std::vector<std::uint64_t>{5, 1000, 2, 5}));
    // "5e-2" and "0.05" name the same decimal, so both round to the same double and compare equal.
    EXPECT_EQ(settings.precision, 0.05);
    EXPECT_EQ(settings.folder, "-");

    // The last of two wins; the least and most of a range are taken;
    // a value may begin with "-" where an option takes it.
    Settings bounds;
    // Here "--runs" is given twice and read as 2, and "--output-dir" takes the text "--runs" as
    // its folder rather than as an option.
    ASSERT_EQ(problem_reading({"0", "--runs", "9", "--runs", "2", "--state=0", "--days=2", "--precision", "0.999",
                               "--output-dir", "--runs"},
                              bounds),
              "");
    EXPECT_EQ(bounds.runs, 2U);
    EXPECT_EQ(bounds.state, 0U);
    EXPECT_EQ(bounds.name, 0);
    EXPECT_EQ(bounds.days, (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(bounds.precision, 0.999);
    EXPECT_EQ(bounds.folder, "--runs");

    // Settings not given keep what they held.
    Settings untouched;
    // Only NAME given: every option keeps the value it started with.
    ASSERT_EQ(problem_reading({"99"}, untouched), "");
    EXPECT_FALSE(untouched.runs.has_value());
    EXPECT_EQ(untouched.state, 7U);
    EXPECT_EQ(untouched.days, (std::vector<std::uint64_t>{20}));
    EXPECT_FALSE(untouched.folder.has_value());
}

// A real is read from one syntax whatever the C++ library converts it with:
// digits with at most one point, an optional minus sign and exponent, the
// whole text; whatever else a C library's strtod would also take is refused.
TEST(CommandLine, ARealIsDecimalOrExponentFormAndNothingElse) {
    // Leading or trailing points, either exponent letter and a minus sign are all taken; value
    // starts at 99 so an unstored result shows.
    const std::vector<std::pair<std::string_view, double>> good{
        {"0.5", 0.5}, {".5", 0.5}, {"2.", 2.0}, {"5e-1", 0.5}, {"5E-1", 0.5}, {"0.05e+1", 0.5},
        {"-0.25", -0.25}, {"2.5e0", 2.5}};
    for (const auto& [text, want] : good) {
        double value = 99;
        EXPECT_EQ(read_real_between("--x", text, -1, 3, value), "") << text;
        EXPECT_EQ(value, want) << text;
    }
    // The bounds are far wider than any of these numbers, so it is the syntax that refuses them.
    // Signs, spaces, hex, infinities, NaN, a comma and an exponent past any double are all
    // refused.
    for (const std::string_view text : {"", "+0.5", " 0.5", "0.5 ", "0x0.8p0", "1e", "5e+", ".", "-", "-.",
                                        "e5", "0.5.", "1e5.5", "infinity", "-inf", "NAN", "0,5", "1e999"}) {
        double value = 99;
        EXPECT_EQ(read_real_between("--x", text, -1e300, 1e300, value),
                  "--x takes a number between -1e+300 and 1e+300 (both excluded), not '" + std::string(text) + "'")
            << text;
        EXPECT_EQ(value, 99) << text;
    }
}

// A list with a bad number in it leaves the setting as it was.
TEST(CommandLine, ABadListStoresNothing) {
    std::vector<std::uint64_t> days{20};
    // The 1 is below the least of 2, so the whole list is refused and days stays {20}, not {5,
    // 20}.
    EXPECT_NE(read_whole_numbers("--days", "5,20,1", {2, 1000}, days), "");
    EXPECT_EQ(days, (std::vector<std::uint64_t>{20}));
    double value = 0.25;
    EXPECT_NE(read_real_between("--x", "inf", 0, 1, value), "");
    // Infinity and hexadecimal are both refused, and value keeps 0.25.
    EXPECT_NE(read_real_between("--x", "0x0.8", 0, 1, value), "");
    EXPECT_EQ(value, 0.25);
    std::uint64_t number = 3;
    // Leading zeros are accepted: "007" is stored as 7.
    EXPECT_EQ(read_whole_number("--x", "007", {}, number), "");
    EXPECT_EQ(number, 7U);
}

}  // namespace

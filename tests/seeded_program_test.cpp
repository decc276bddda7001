// SPDX-License-Identifier: MIT
// barbershop-seeded, run as a user runs it: the standard run from state 1,
// other runs of the same model from other states, one usage line for any
// argument that is not a state, and a lost report told as barbershop tells it.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/golden.h"
#include "support/program_run.h"
#include "support/report_text.h"

namespace {

const std::string usage = "usage: barbershop-seeded [--days D] STATE (a whole number from 0 to 4294967295)\n";

Outcome run_seeded(std::vector<std::string> arguments, Stdout stdout_kind = Stdout::File) {
    Options options;
    options.program = BARBERSHOP_SEEDED;
    options.arguments = std::move(arguments);
    options.stdout_kind = stdout_kind;
    return run_program(options);
}

// The text of a line up to and including its colon: a summary or
// interval-report label without its value.
std::string label_of(const std::string& line) {
    return line.substr(0, line.find(':') + 1);
}

TEST(SeededProgram, StateOnePrintsTheStandardReport) {
    for (const char* state : {"1", "0001"}) {
        SCOPED_TRACE(state);
        const Outcome outcome = run_seeded({state});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        EXPECT_TRUE(same_as_golden(outcome.out));
    }
}

TEST(SeededProgram, OtherStatesPrintOtherRunsOfTheSameShape) {
    const RunText golden = parse_run(golden_report());
    std::vector<std::string> reports;
    for (const char* state : {"0", "2", "42", "4294967295"}) {
        SCOPED_TRACE(state);
        const Outcome outcome = run_seeded({state});
        ASSERT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        EXPECT_NE(outcome.out, golden_report());
        EXPECT_EQ(run_seeded({state}).out, outcome.out) << "two runs from one state differ";
        const RunText run = parse_run(outcome.out);
        ASSERT_EQ(run.days.size(), 20U);
        for (const Day& day : run.days) {
            // The day of 480 minutes holds 8 to 16 customers whatever the draws.
            EXPECT_GE(day.rows.size(), 8U);
            EXPECT_LE(day.rows.size(), 16U);
            ASSERT_EQ(day.summary.size(), 6U);
            EXPECT_EQ(day.summary[0], "Sum Of Customers:" + std::to_string(day.rows.size()));
        }
        ASSERT_EQ(run.interval_lines.size(), 13U);
        for (std::size_t i = 0; i < 13; ++i) {
            EXPECT_EQ(label_of(run.interval_lines[i]), label_of(golden.interval_lines[i]));
        }
        for (const std::string& earlier : reports) {
            EXPECT_NE(earlier, outcome.out) << "two states gave the same run";
        }
        reports.push_back(outcome.out);
    }
}

// The whole 32-bit state starts the run: states above 65535 begin with the
// rows their own draws give. Worked out apart from the program, from the
// generator's definition (state = state * 22695477 + 1 mod 2^32, a draw is
// bits 16 to 30 of the new state) and the first two customers' classes:
// short (gap d1 % 20 + 25, d2 drawn for the other class, service
// d3 % 12 + 12), then long (d4 drawn for the other class, gap d5 % 40 + 40,
// service d6 % 12 + d7 % 4 + 20).
TEST(SeededProgram, StatesAboveSixteenBitsStartFromTheirOwnDraws) {
    const struct {
        const char* state;
        const char* first_rows;
    } cases[] = {
        // Cut to 16 bits, this would be state 1: the standard report.
        {"65537",
         "1    32    23    32    32    55    1    23    32    \n"
         "2    61    30    93    93    123    1    30    38    \n"
         "3    41    15    134    134    149    1    15    11    \n"},
        // Cut to 16 bits, this would be state 65535, which begins
        // 1 39 23 39 39 62 1 23 39.
        {"4294967295",
         "1    26    14    26    26    40    1    14    26    \n"
         "2    52    30    78    78    108    1    30    38    \n"
         "3    40    23    118    118    141    1    23    10    \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const Outcome outcome = run_seeded({c.state});
        ASSERT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        const std::string first_rows = c.first_rows;
        EXPECT_EQ(outcome.out.substr(0, first_rows.size()), first_rows);
    }
}

// A run of D days is the 20-day run's first D days from the same state
// (or, past 20, its 20 days and the ones that follow), then the four
// reports made after the last of them; --days 20 is the run itself.
TEST(SeededProgram, DaysSetsTheRunsNumberOfDays) {
    const Outcome standard = run_seeded({"--days", "20", "1"});
    EXPECT_EQ(standard.status, 0);
    EXPECT_TRUE(same_as_golden(standard.out));
    const RunText twenty = parse_run(run_seeded({"42"}).out);
    for (const int days : {2, 5, 21, 1000}) {
        SCOPED_TRACE(days);
        const Outcome outcome = run_seeded({"--days=" + std::to_string(days), "42"});
        ASSERT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        const RunText run = parse_run(outcome.out);
        ASSERT_EQ(run.days.size(), static_cast<std::size_t>(days));
        for (std::size_t day = 0; day < std::min<std::size_t>(days, 20); ++day) {
            EXPECT_EQ(run.days[day].rows, twenty.days[day].rows) << "day " << day + 1;
            EXPECT_EQ(run.days[day].summary, twenty.days[day].summary) << "day " << day + 1;
        }
        ASSERT_EQ(run.interval_lines.size(), 13U);
        for (std::size_t i = 0; i < 13; ++i) {
            EXPECT_EQ(label_of(run.interval_lines[i]), label_of(twenty.interval_lines[i]));
        }
    }
    // From state 42 the 2-day run ends on another day than the 20-day one,
    // so its reports differ.
    EXPECT_NE(parse_run(run_seeded({"--days", "2", "42"}).out).interval_lines, twenty.interval_lines);
}

TEST(SeededProgram, ABadCommandLineSaysWhatIsWrongAndExits2) {
    const std::string state_range = "STATE takes a whole number from 0 to 4294967295, not ";
    const std::string days_range = "--days takes a whole number from 2 to 1000, not ";
    const struct {
        std::vector<std::string> arguments;
        std::string problem;
    } cases[] = {
        {{}, "missing STATE"},
        {{""}, state_range + "''"},
        {{"abc"}, state_range + "'abc'"},
        {{"-1"}, state_range + "'-1'"},
        {{"+1"}, state_range + "'+1'"},
        {{" 1"}, state_range + "' 1'"},
        {{"1 "}, state_range + "'1 '"},
        {{"1x"}, state_range + "'1x'"},
        {{"0x10"}, state_range + "'0x10'"},
        {{"1.0"}, state_range + "'1.0'"},
        {{"4294967296"}, state_range + "'4294967296'"},  // one more than the largest state
        {{"99999999999999999999999"}, state_range + "'99999999999999999999999'"},
        {{"1", "2"}, "unexpected argument '2'"},
        {{"--days", "1", "1"}, days_range + "'1'"},
        {{"--days=1001", "1"}, days_range + "'1001'"},
        {{"1", "--days", "5,20"}, days_range + "'5,20'"},
        {{"1", "--days"}, "--days needs a value"},
        {{"--days", "5"}, "missing STATE"},
        {{"--state", "5"}, "unknown option '--state'"},
        {{"-x", "5"}, "unknown option '-x'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        const Outcome outcome = run_seeded(c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "barbershop-seeded: " + c.problem + "\n" + usage);
    }
}

TEST(SeededProgram, HelpPrintsTheUsageOnStandardOutput) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, std::vector<std::string>{"x", "--help", "1"}}) {
        const Outcome outcome = run_seeded(arguments);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out.substr(0, usage.size()), usage);
        EXPECT_NE(outcome.out.find("--days D"), std::string::npos);
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(SeededProgram, ALostReportIsExit1AndOneLine) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"42"}, std::vector<std::string>{"--help"}}) {
        SCOPED_TRACE(arguments[0]);
        const Outcome full = run_seeded(arguments, Stdout::DeviceFull);
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, std::string("barbershop-seeded: write error: ") + std::strerror(ENOSPC) + "\n");
        const Outcome closed = run_seeded(arguments, Stdout::Closed);
        EXPECT_EQ(closed.status, 1);
        EXPECT_EQ(closed.err, std::string("barbershop-seeded: write error: ") + std::strerror(EBADF) + "\n");
    }
}

}  // namespace

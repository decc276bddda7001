// SPDX-License-Identifier: MIT
// barbershop-days, run as a user runs it: what a bad command line and a
// study past the generator's period say, where the tables go, a measure
// without an answer, and a lost table told in one line.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_run.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

namespace {

// The exact usage text the program prints after a problem with one option's value; the tests
// compare the whole of stderr against it, so any change to the options must change this string
// too.
const std::string usage =
    "usage: barbershop-days [--precision P] [--look-ahead K] [--most-days M] [--state STATE] [--runs R [--truth-runs T]] "
    "[--output-dir DIR]\n";

// Runs barbershop-days with the given arguments and collects its status, stdout and stderr; stdout
// goes to a file by default, and the tests pass DeviceFull or Closed to make the program's writes
// fail.
Outcome run_days(std::vector<std::string> arguments, Stdout stdout_kind = Stdout::File) {
    Options options;
    options.program = BARBERSHOP_DAYS;
    options.arguments = std::move(arguments);
    options.stdout_kind = stdout_kind;
    return run_program(options);
}

// Counts newline characters, so a table with a header and six measure rows counts 7, and a last
// line without a newline is not counted.
std::size_t lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(DaysProgram, ABadCommandLineSaysWhatIsWrongAndExits2) {
    // 4294967296 draws at 56 a day gives 76695844 whole days, since 56 × 76695844 = 4294967264 and
    // 32 draws are left over.
    const std::string period =
        "the generator gives 4294967296 draws before it repeats, at most 56 a day: 76695844 days";
    struct Case {
        std::vector<std::string> arguments;
        std::string problem;
        bool with_usage;  // a problem of one option's value is followed by the usage line
    };
    // The period cases check the sum of runs × most-days and truth-runs × 20: with the default
    // 100000 days and 10000 truth runs, (76695844 − 200000) / 100000 = 764.95, so --runs may be at
    // most 764; with --runs 10, (76695844 − 200000) / 10 gives 7649584 days; (76695844 − 1000000)
    // / 20 gives 3784792 truth runs.
    const Case cases[] = {
        {{"--precision", "0"}, "--precision takes a number between 0 and 1 (both excluded), not '0'", true},
        {{"--precision", "1"}, "--precision takes a number between 0 and 1 (both excluded), not '1'", true},
        {{"--precision=-0.1"}, "--precision takes a number between 0 and 1 (both excluded), not '-0.1'", true},
        {{"--precision", "nan"}, "--precision takes a number between 0 and 1 (both excluded), not 'nan'", true},
        {{"--look-ahead", "0"}, "--look-ahead must be at least 1, not '0'", true},
        {{"--most-days", "2"}, "--most-days must be at least 3 (the rule judges from day 3), not '2'", true},
        {{"--most-days", "76695845"}, "--most-days may be at most 76695844 (" + period + "), not '76695845'", false},
        {{"--runs", "0"}, "--runs must be at least 1, not '0'", true},
        {{"--truth-runs", "5"}, "--truth-runs gives the truth of a rule study: it needs --runs", true},
        {{"--state", "4294967296"}, "--state takes a whole number from 0 to 4294967295, not '4294967296'", true},
        {{"--output-dir="}, "--output-dir needs a folder name", true},
        {{"--days", "5"}, "unknown option '--days'", true},
        {{"5"}, "unexpected argument '5'", true},
        {{"--runs", "2000", "--most-days", "100000"},
         "2000 applications of at most 100000 days and 10000 truth runs of 20 days may pass the generator's period (" +
             period + "): with --most-days 100000 and --truth-runs 10000, --runs may be at most 764",
         false},
        // Without --most-days, a rule study's days are cut to what fits only
        // where at least 3 days a run fit: (76695844 - 200000) / 30000000 is 2.
        {{"--runs", "30000000"},
         "30000000 applications of at most 100000 days and 10000 truth runs of 20 days may pass the generator's "
         "period (" +
             period + "): with --most-days 100000 and --truth-runs 10000, --runs may be at most 764",
         false},
        {{"--runs", "10", "--most-days", "76695844"},
         "10 applications of at most 76695844 days and 10000 truth runs of 20 days may pass the generator's period (" +
             period + "): with --runs 10 and --truth-runs 10000, --most-days may be at most 7649584",
         false},
        {{"--runs", "10", "--truth-runs", "3834792"},
         "10 applications of at most 100000 days and 3834792 truth runs of 20 days may pass the generator's period (" +
             period + "): with --runs 10 and --most-days 100000, --truth-runs may be at most 3784792",
         false},
    };
    // Every case must end with status 2 and an empty stdout. Stderr holds one prefixed line,
    // followed by the usage line only where `with_usage` is set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const Outcome outcome = run_days(c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "barbershop-days: " + c.problem + "\n" + (c.with_usage ? usage : ""));
    }
}

// Each study sits on its bound: 764 × 100000 + 200000 = 76600000 draws' worth of days, and 1 ×
// 76495844 + 200000 = 76695844 exactly.
TEST(DaysProgram, TheLargestStudiesWithinThePeriodRun) {
    // The bounds themselves are accepted: the study starts (and, with so few
    // days, ends).
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--runs", "764", "--most-days", "100000", "--precision", "0.9"},
          std::vector<std::string>{"--runs", "1", "--most-days", "76495844", "--precision", "0.9"},
          // Without --most-days, 2000 applications get (76695844 - 200000) / 2000
          // = 38247 days each at most, not the 100000 that would pass the period.
          std::vector<std::string>{"--runs", "2000", "--truth-runs", "10000", "--precision", "0.9"}}) {
        SCOPED_TRACE(arguments[1]);
        const Outcome outcome = run_days(arguments);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        // A rule study's table is a header plus one row per measure, the same 7 lines as the days
        // table.
        EXPECT_EQ(lines(outcome.out), 7U);
    }
}

// The default run: every measure answers well within the most days, and
// the answers are the rule's on the standard stream (the independent
// check, days_check.py, derives them).
TEST(DaysProgram, TheDaysTableFromStateOne) {
    // With no arguments the whole table is pinned, so a change in the generator, the stopping rule
    // or the number format shows up here; the days column is when each measure's answer was
    // reached.
    const Outcome outcome = run_days({});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out,
              "measure,days,mean,lower,upper,relative_half_width\n"
              "customers,12,11.0833,10.5795,11.5872,0.0454578\n"
              "share_waited,2036,0.0592391,0.056278,0.0622001,0.0499854\n"
              "queued_minutes_per_customer,2892,0.192228,0.18262,0.201836,0.0499824\n"
              "mean_number_waiting,2914,0.00404252,0.00384042,0.00424461,0.049992\n"
              "idle_share,10,0.55465,0.529116,0.580184,0.0460358\n"
              "most_waiting_at_once,1564,0.496164,0.471357,0.52097,0.0499962\n");
}

TEST(DaysProgram, AMeasureWithoutAnAnswerHasEmptyCellsAndOneLine) {
    // With 50 days at most, customers (12 days) and idle_share (10 days) still answer, and the
    // other four measures do not. The run still exits 0.
    const Outcome outcome = run_days({"--most-days", "50"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out,
              "measure,days,mean,lower,upper,relative_half_width\n"
              "customers,12,11.0833,10.5795,11.5872,0.0454578\n"
              "share_waited,,,,,\n"
              "queued_minutes_per_customer,,,,,\n"
              "mean_number_waiting,,,,,\n"
              "idle_share,10,0.55465,0.529116,0.580184,0.0460358\n"
              "most_waiting_at_once,,,,,\n");
    // One stderr line per unanswered measure, in the table's order.
    EXPECT_EQ(outcome.err,
              "barbershop-days: share_waited: no answer within 50 days (--most-days)\n"
              "barbershop-days: queued_minutes_per_customer: no answer within 50 days (--most-days)\n"
              "barbershop-days: mean_number_waiting: no answer within 50 days (--most-days)\n"
              "barbershop-days: most_waiting_at_once: no answer within 50 days (--most-days)\n");
}

TEST(DaysProgram, TheFolderGetsTheDaysTableAndItsTrace) {
    const TempDir dir;
    // A looser precision and a different state keep this run short; the same arguments are run
    // twice, once to stdout and once into a folder.
    const std::vector<std::string> arguments{"--precision", "0.2", "--state", "7"};
    const Outcome printed = run_days(arguments);
    ASSERT_EQ(printed.status, 0);
    std::vector<std::string> into_folder = arguments;
    into_folder.insert(into_folder.end(), {"--output-dir", dir.file("out")});
    const Outcome written = run_days(into_folder);
    ASSERT_EQ(written.status, 0) << written.err;
    // Writing to a folder prints nothing, and days.csv holds exactly the bytes the printed run
    // gave.
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(read_file(dir.file("out/days.csv")), printed.out);
    const std::string trace = read_file(dir.file("out/trace.csv"));
    EXPECT_EQ(trace.substr(0, trace.find('\n')), "day,measure,mean,sd,lower,upper,relative_half_width");
    // The first trace row is day 3, the first day the rule judges.
    EXPECT_EQ(trace.substr(trace.find('\n') + 1, 12), "3,customers,");
    // Each measure's rows end on the day its answer's look-ahead ends: n + 5
    // for n up to 100, n + 5 n / 100 (rounded down) past it.
    std::istringstream days_table(printed.out);
    std::string row;
    std::getline(days_table, row);
    std::size_t measures = 0;
    while (std::getline(days_table, row)) {
        const std::string measure = row.substr(0, row.find(','));
        const unsigned long n = std::stoul(row.substr(measure.size() + 1));
        // For example, n = 12 gives 17, and n = 2036 gives 2036 + 10180 / 100 = 2036 + 101 = 2137.
        const unsigned long last = n + (n <= 100 ? 5 : 5 * n / 100);
        SCOPED_TRACE(measure);
        // The trace must hold a row for the last day and none for the day after it.
        EXPECT_NE(trace.find("\n" + std::to_string(last) + "," + measure + ","), std::string::npos);
        EXPECT_EQ(trace.find("\n" + std::to_string(last + 1) + "," + measure + ","), std::string::npos);
        ++measures;
    }
    EXPECT_EQ(measures, 6U);
}

// A table that cannot be written, even the --help text, ends with status 1 and a single stderr
// line naming the system error: ENOSPC for a full device, EBADF for a closed stdout.
TEST(DaysProgram, ALostTableIsExit1AndOneLine) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"--runs", "2", "--truth-runs", "1", "--precision", "0.5"},
          std::vector<std::string>{"--help"}}) {
        SCOPED_TRACE(arguments.empty() ? "days" : arguments[0]);
        const Outcome full = run_days(arguments, Stdout::DeviceFull);
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, std::string("barbershop-days: write error: ") + std::strerror(ENOSPC) + "\n");
        const Outcome closed = run_days(arguments, Stdout::Closed);
        EXPECT_EQ(closed.status, 1);
        EXPECT_EQ(closed.err, std::string("barbershop-days: write error: ") + std::strerror(EBADF) + "\n");
    }
    // A folder that cannot be made: nothing written, one line.
    const TempDir dir;
    // dir.file("") is the existing temporary folder, so this run succeeds and leaves days.csv in
    // it; the next run then asks for that file as its folder and gets ENOTDIR.
    ASSERT_EQ(run_days({"--output-dir", dir.file("")}).status, 0);
    const Outcome not_folder = run_days({"--output-dir", dir.file("days.csv")});
    EXPECT_EQ(not_folder.status, 1);
    EXPECT_EQ(not_folder.err, "barbershop-days: cannot write " + dir.file("days.csv") + ": " + std::strerror(ENOTDIR) + "\n");
}

TEST(DaysProgram, TheRuleStudysTablesGoToTheFolderAllOrNone) {
    namespace fs = std::filesystem;
    const TempDir dir;
    // Four applications with five truth runs each, starting from state 99; the state reappears as
    // application 1's start_state below.
    const std::vector<std::string> arguments{"--runs", "4", "--truth-runs", "5", "--precision", "0.3", "--state", "99"};
    const Outcome printed = run_days(arguments);
    ASSERT_EQ(printed.status, 0) << printed.err;
    EXPECT_EQ(lines(printed.out), 7U);
    std::vector<std::string> into_folder = arguments;
    into_folder.insert(into_folder.end(), {"--output-dir", dir.file("out")});
    ASSERT_EQ(run_days(into_folder).status, 0);
    EXPECT_EQ(read_file(dir.file("out/rule.csv")), printed.out);
    const std::string applications = read_file(dir.file("out/applications.csv"));
    // A header plus 4 applications × 6 measures gives 25 lines.
    EXPECT_EQ(lines(applications), 1U + 4U * 6U);
    // The header's length plus 16 takes in its newline and the 15 characters of "1,99,customers,".
    EXPECT_EQ(applications.substr(0, applications.find('\n') + 16),
              "application,start_state,measure,days,mean,lower,upper\n1,99,customers,");
    // applications.csv cannot be replaced: rule.csv stays as it was.
    fs::remove(dir.file("out/applications.csv"));
    // A non-empty folder where applications.csv should go makes the replacement fail with EISDIR.
    // Because the files are written all or none, rule.csv keeps the previous run's bytes.
    fs::create_directories(dir.file("out/applications.csv/kept"));
    const Outcome refused = run_days(into_folder);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "barbershop-days: cannot write " + dir.file("out/applications.csv") + ": " +
                               std::strerror(EISDIR) + "\n");
    EXPECT_EQ(read_file(dir.file("out/rule.csv")), printed.out);
}

// Progress on a terminal, read from a clock that steps 150 ms at each
// reading (support/stepping_clock.cpp): quiet for the first second, then at
// most every 200 ms, cleared at the end; nothing where nobody watches.
TEST(DaysProgram, ProgressShowsOnATerminalOnly) {
    struct Case {
        std::vector<std::string> arguments;
        std::string shown;
        std::string after;  // what follows the cleared line
    };
    // A report every 1024 days, or every application and truth run.
    const Case cases[] = {
        {{"--precision", "0.02", "--most-days", "12288"},
         "\rbarbershop-days: 7168 of 12288 days at most (58 %)"
         "\rbarbershop-days: 9216 of 12288 days at most (75 %)"
         "\rbarbershop-days: 11264 of 12288 days at most (91 %)"
         "\r" + std::string(52, ' ') + "\r",
         "barbershop-days: share_waited: no answer within 12288 days (--most-days)\n"
         "barbershop-days: queued_minutes_per_customer: no answer within 12288 days (--most-days)\n"
         "barbershop-days: mean_number_waiting: no answer within 12288 days (--most-days)\n"},
        {{"--runs", "3", "--truth-runs", "10", "--precision", "0.5"},
         "\rbarbershop-days: 7 of 13 applications and truth runs (53 %)"
         "\rbarbershop-days: 9 of 13 applications and truth runs (69 %)"
         "\rbarbershop-days: 11 of 13 applications and truth runs (84 %)"
         "\rbarbershop-days: 13 of 13 applications and truth runs (100 %)"
         "\r" + std::string(62, ' ') + "\r",
         ""},
    };
    // Each case runs three times: on a terminal with the stepping clock, off a terminal with that
    // clock, and with the real clock. Only stderr may differ between them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        Options options;
        options.program = BARBERSHOP_DAYS_STEPPING_CLOCK;
        options.arguments = c.arguments;
        options.stderr_on_terminal = true;
        const Outcome watched = run_program(options);
        EXPECT_EQ(watched.status, 0);
        // The percentages are rounded down: 7168 / 12288 is 58.3, shown as 58, and 11 / 13 is
        // 84.6, shown as 84.
        EXPECT_EQ(watched.err, c.shown + c.after);
        options.stderr_on_terminal = false;
        const Outcome unwatched = run_program(options);
        // Off a terminal, only the no-answer lines remain, with no progress and no clearing line.
        EXPECT_EQ(unwatched.err, c.after);
        EXPECT_EQ(unwatched.out, watched.out);
        options.program = BARBERSHOP_DAYS;
        // The program with the real clock writes the same tables, so the clock affects only the
        // progress lines.
        EXPECT_EQ(run_program(options).out, watched.out);
    }
}

}  // namespace

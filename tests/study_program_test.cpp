// SPDX-License-Identifier: MIT
// barbershop-study, run as a user runs it: what a bad command line says,
// where the tables go, a lost table told in one line, and the progress a
// person at a terminal sees.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/folder_listing.h"
#include "support/program_run.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

namespace {

const std::string usage =
    "usage: barbershop-study [--days D[,D...]] [--runs N | --coverage-mcse E] [--truth-runs T] [--state STATE] "
    "[--output-dir DIR]\n";

Outcome run_study(std::vector<std::string> arguments, Stdout stdout_kind = Stdout::File) {
    Options options;
    options.program = BARBERSHOP_STUDY;
    options.arguments = std::move(arguments);
    options.stdout_kind = stdout_kind;
    return run_program(options);
}

TEST(StudyProgram, ABadCommandLineSaysWhatIsWrongAndExits2) {
    struct Case {
        std::vector<std::string> arguments;
        std::string problem;
    };
    const Case cases[] = {
        {{"--runs", "1"}, "--runs must be at least 2 (a standard deviation needs two runs), not '1'"},
        {{"--runs=0"}, "--runs must be at least 2 (a standard deviation needs two runs), not '0'"},
        {{"--truth-runs", "0"}, "--truth-runs must be at least 1, not '0'"},
        {{"--runs", "-5"}, "--runs takes a whole number, not '-5'"},
        {{"--runs", "2x"}, "--runs takes a whole number, not '2x'"},
        {{"--runs", ""}, "--runs takes a whole number, not ''"},
        {{"--truth-runs", "99999999999999999999999"}, "--truth-runs takes a whole number, not '99999999999999999999999'"},
        {{"--state", "4294967296"}, "--state takes a whole number from 0 to 4294967295, not '4294967296'"},
        {{"--state", "+1"}, "--state takes a whole number from 0 to 4294967295, not '+1'"},
        {{"--runs"}, "--runs needs a value"},
        {{"--output-dir="}, "--output-dir needs a folder name"},
        {{"--rums", "5"}, "unknown option '--rums'"},
        {{"-r"}, "unknown option '-r'"},
        {{"20"}, "unexpected argument '20'"},
        {{"--days", "1"}, "--days takes whole numbers from 2 to 1000 separated by commas, not '1'"},
        {{"--days=5,1001"}, "--days takes whole numbers from 2 to 1000 separated by commas, not '5,1001'"},
        {{"--days", "5;20"}, "--days takes whole numbers from 2 to 1000 separated by commas, not '5;20'"},
        {{"--days"}, "--days needs a value"},
        {{"--coverage-mcse", "0"}, "--coverage-mcse takes a number between 0 and 1 (both excluded), not '0'"},
        {{"--coverage-mcse=1"}, "--coverage-mcse takes a number between 0 and 1 (both excluded), not '1'"},
        {{"--coverage-mcse", "1%"}, "--coverage-mcse takes a number between 0 and 1 (both excluded), not '1%'"},
        {{"--coverage-mcse", "0.01", "--runs", "5"}, "--coverage-mcse chooses the runs: give it or --runs, not both"},
        {{"--runs=5", "--coverage-mcse=0.01"}, "--coverage-mcse chooses the runs: give it or --runs, not both"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        const Outcome outcome = run_study(c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "barbershop-study: " + c.problem + "\n" + usage);
    }
}

// A study whose days could pass the generator's period (2^32 draws, 56 a
// day at most: 76695844 days) is refused before it starts, with the largest
// or smallest figure allowed of one the user gave, beside the others as
// given; never a figure the user did not give. The limits are worked out
// by hand; study_test.cpp holds the bounds on both sides.
TEST(StudyProgram, AStudyPastTheGeneratorsPeriodIsRefused) {
    const std::string past = "barbershop-study: the study could take more draws than the generator gives before it "
                             "repeats: with ";
    const struct {
        std::vector<std::string> arguments;
        std::string limit;
    } cases[] = {
        // 76695844 / (20 + 10 x 20)
        {{"--runs", "348618"}, "the default truth runs, --runs may be at most 348617"},
        // (76695844 - 20) / 20; the study would run past the period by 165208 runs.
        {{"--runs", "4000000", "--truth-runs", "1"}, "--truth-runs 1, --runs may be at most 3834791"},
        // (76695844 - 20 x 834793) / 20 = 2999999.2
        {{"--runs", "3000000", "--truth-runs", "834793"}, "--truth-runs 834793, --runs may be at most 2999999"},
        // The longest runs count: 76695844 / (1000 + 200)
        {{"--days", "5,1000", "--runs", "63914"},
         "--days 5,1000 and the default truth runs, --runs may be at most 63913"},
        // 2000 runs (the default) of 20 days leave 76655844 days.
        {{"--truth-runs", "3832793"}, "the default runs, --truth-runs may be at most 3832792"},
        {{"--truth-runs", "3832793", "--runs", "2000"}, "--truth-runs 3832793, --runs may be at most 1999"},
        // 0.0475 / 0.00037^2 = 346968.6 runs fit, 0.0475 / 0.000369^2 = 348850.7 do not.
        {{"--coverage-mcse", "0.0001"}, "the default truth runs, --coverage-mcse may be no less than 0.00037"},
        // Too many of both: the runs with the fewest truth runs.
        {{"--runs", "5000000", "--truth-runs", "5000000"}, "--truth-runs 1, --runs may be at most 3834791"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const Outcome outcome = run_study(c.arguments);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, past + c.limit + "\n");
    }
}

// A truth whose Monte-Carlo SE is above a tenth of the t-interval's mean
// half-width gets one warning line; the table is written all the same.
TEST(StudyProgram, ARoughTruthIsTold) {
    const Outcome rough = run_study({"--runs", "20", "--truth-runs", "1", "--days", "5,20"});
    EXPECT_EQ(rough.status, 0);
    EXPECT_EQ(std::count(rough.out.begin(), rough.out.end(), '\n'), 21);
    EXPECT_EQ(rough.err,
              "barbershop-study: warning: the truth is too rough to judge coverage (its Monte-Carlo SE is above a "
              "tenth of the t-interval's mean half-width) for every measure at 5 days; every measure at 20 days: "
              "give more --truth-runs\n");
    // With 20 truth runs the 5-day intervals' truths are fine; of the
    // 20-day ones, those whose truth_mcse x 10 exceeds half the mean width
    // in the table: all but customers and idle_share.
    const Outcome some = run_study({"--runs", "20", "--truth-runs", "20", "--days", "5,20"});
    EXPECT_EQ(some.status, 0);
    std::string rough_at_20;
    std::istringstream rows(some.out);
    for (std::string row; std::getline(rows, row);) {
        std::vector<std::string> cells;
        std::istringstream fields(row);
        for (std::string cell; std::getline(fields, cell, ',');) {
            cells.push_back(cell);
        }
        if (cells[1] == "t" && std::stod(cells[5]) * 10 > std::stod(cells[10]) / 2) {
            ASSERT_EQ(cells[2], "20") << row;
            rough_at_20 += (rough_at_20.empty() ? "" : ", ") + cells[0];
        }
    }
    EXPECT_EQ(rough_at_20, "share_waited, queued_minutes_per_customer, mean_number_waiting, most_waiting_at_once");
    EXPECT_EQ(some.err,
              "barbershop-study: warning: the truth is too rough to judge coverage (its Monte-Carlo SE is above a "
              "tenth of the t-interval's mean half-width) for " + rough_at_20 + " at 20 days: give more --truth-runs\n");
}

TEST(StudyProgram, HelpGoesToStandardOutput) {
    const Outcome outcome = run_study({"--runs", "x", "--help"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out.substr(0, usage.size()), usage);
    EXPECT_NE(outcome.out.find("exit status: 0 done; 1 the tables could not be written; 2 bad usage."),
              std::string::npos);
    EXPECT_EQ(outcome.err, "");
}

TEST(StudyProgram, ALostTableIsExit1AndOneLine) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--runs", "2", "--truth-runs", "1"}, std::vector<std::string>{"--help"}}) {
        SCOPED_TRACE(arguments[0]);
        const Outcome full = run_study(arguments, Stdout::DeviceFull);
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, std::string("barbershop-study: write error: ") + std::strerror(ENOSPC) + "\n");
        const Outcome closed = run_study(arguments, Stdout::Closed);
        EXPECT_EQ(closed.status, 1);
        EXPECT_EQ(closed.err, std::string("barbershop-study: write error: ") + std::strerror(EBADF) + "\n");
    }
}

// Run 1 from state 1 is the standard run: its rows are the standard run's
// report bounds, and its days' means -/+ 2.093024054 sd / sqrt(20) (worked
// out apart from the program from the days of the golden report, as
// barbershop-tables summary reads them); the estimate is the middle of the
// bounds.
TEST(StudyProgram, RunOneIsTheStandardRun) {
    const TempDir dir;
    const Outcome outcome = run_study({"--runs", "2", "--truth-runs", "1", "--output-dir", dir.file("out")});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    const std::string runs = read_file(dir.file("out/runs.csv"));
    EXPECT_EQ(runs.substr(0, runs.find("\n2,")),
              "run,start_state,measure,method,days,estimate,lower,upper\n"
              "1,1,customers,t,20,10.95,10.6288,11.2712\n"
              "1,1,share_waited,t,20,0.0455303,0.0196435,0.0714171\n"
              "1,1,queued_minutes_per_customer,t,20,0.131136,0.0529538,0.209319\n"
              "1,1,queued_minutes_per_customer,program,20,1,-1.82163,3.82163\n"
              "1,1,mean_number_waiting,t,20,0.00278255,0.00111908,0.00444602\n"
              "1,1,mean_number_waiting,program,20,0,0,0\n"
              "1,1,idle_share,t,20,0.551407,0.535153,0.567662\n"
              "1,1,idle_share,program,20,0.336,-0.057273,0.729273\n"
              "1,1,most_waiting_at_once,t,20,0.45,0.211117,0.688883\n"
              "1,1,most_waiting_at_once,program,20,0,-0.13934,0.13934");
    // Run 2 starts where run 1's generator stopped.
    EXPECT_NE(runs.find("\n2,"), std::string::npos);
}

TEST(StudyProgram, TheSameArgumentsGiveTheSameBytesWhereverTheyGo) {
    const TempDir dir;
    const std::vector<std::string> arguments{"--runs", "30", "--truth-runs", "70", "--state", "4000000000"};
    const Outcome first = run_study(arguments);
    const Outcome second = run_study(arguments);
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(second.out, first.out);
    std::vector<std::string> into_folder = arguments;
    into_folder.insert(into_folder.end(), {"--output-dir", dir.file("")});
    ASSERT_EQ(run_study(into_folder).status, 0);
    EXPECT_EQ(read_file(dir.file("performance.csv")), first.out);
    EXPECT_EQ(first.out.substr(0, first.out.find('\n')),
              "measure,method,days,runs,truth,truth_mcse,bias,bias_mcse,emp_se,emp_se_mcse,mean_width,coverage,"
              "coverage_mcse,be_coverage,be_coverage_mcse,coverage_lower,coverage_upper,be_coverage_lower,"
              "be_coverage_upper");
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 11);
    // 30 runs of 10 rows, and the header.
    const std::string runs = read_file(dir.file("runs.csv"));
    EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), 301);
    EXPECT_EQ(runs.substr(runs.find('\n') + 1, 13), "1,4000000000,");
}

// The default study's table, kept as the golden file that the README
// shows: every compiler and flag set must give these bytes.
TEST(StudyProgram, TheDefaultStudyGivesTheGoldenTable) {
    const Outcome outcome = run_study({});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, read_file(BARBERSHOP_STUDY_GOLDEN));
}

// True once `folder` holds a hidden runs.csv with bytes in it: the study
// is writing its rows, with most of them still to come.
bool writing_runs(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.starts_with(".runs.csv.") && entry->file_size(error) > 0) {
            return true;
        }
    }
    return false;
}

// Runs `barbershop-study --runs 30000 --truth-runs 1 --output-dir folder`
// as a shell starts it in the foreground, with a file-size limit of 4 KiB
// where `sent` is 0, otherwise sending it `sent` once it writes its rows;
// returns its wait status.
int stopped_study(const std::string& folder, int sent) {
    const pid_t child = fork();
    if (child == 0) {
        for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
            signal(number, SIG_DFL);
        }
        const rlimit no_core{0, 0};
        const rlimit size_limit{4096, 4096};
        const int quiet = open("/dev/null", O_WRONLY);
        if (setrlimit(RLIMIT_CORE, &no_core) != 0 || (sent == 0 && setrlimit(RLIMIT_FSIZE, &size_limit) != 0) ||
            dup2(quiet, 1) < 0 || dup2(quiet, 2) < 0) {
            _exit(126);
        }
        execl(BARBERSHOP_STUDY, BARBERSHOP_STUDY, "--runs", "30000", "--truth-runs", "1", "--output-dir",
              folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int raw = 0;
    if (child > 0 && sent != 0) {
        // No time limit: the test's own ends a study that never writes.
        while (!writing_runs(folder) && waitpid(child, &raw, WNOHANG) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        kill(child, sent);
    }
    return child > 0 && waitpid(child, &raw, 0) == child ? raw : -1;
}

// A study stopped while it writes (Ctrl-C, SIGTERM, SIGHUP, or a file-size
// limit) ends by that signal and leaves the folder exactly as it was: the
// old tables and their bytes, no hidden file, no folder it made.
TEST(StudyProgram, AStoppedStudyLeavesTheFolderAsItWas) {
    struct Case {
        const char* folder;  // "out" holds an earlier study; "made/deeper" is missing
        int sent;            // 0: none, the study runs into a file-size limit of 4 KiB
    };
    const Case cases[] = {{"out", SIGINT}, {"made/deeper", SIGINT}, {"out", SIGTERM},    {"out", SIGHUP},
                          {"made/deeper", SIGHUP}, {"out", 0},      {"made/deeper", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + ", " + (c.sent != 0 ? strsignal(c.sent) : "a file-size limit"));
        const TempDir dir;
        // A study that a signal does not stop ends with status 0 each time.
        constexpr int MOST_TRIES = 10;
        for (int tries = 1;; ++tries) {
            ASSERT_LE(tries, MOST_TRIES) << "the study always ended before the signal";
            std::filesystem::remove_all(dir.file("out"));
            std::filesystem::remove_all(dir.file("made"));
            std::filesystem::create_directories(dir.file("out"));
            for (const char* name : {"out/performance.csv", "out/runs.csv", "out/notes.txt"}) {
                FILE* file = std::fopen(dir.file(name).c_str(), "wb");
                ASSERT_NE(file, nullptr);
                std::fputs(name, file);
                std::fclose(file);
            }
            const std::string before = folder_listing(dir.file(""));
            const int raw = stopped_study(dir.file(c.folder), c.sent);
            // The study ended before the signal was sent (the test was held
            // up between seeing the rows and sending it): not a verdict, again.
            if (c.sent != 0 && WIFEXITED(raw) && WEXITSTATUS(raw) == 0) {
                continue;
            }
            ASSERT_TRUE(WIFSIGNALED(raw)) << "exit status " << WEXITSTATUS(raw);
            EXPECT_EQ(WTERMSIG(raw), c.sent != 0 ? c.sent : SIGXFSZ) << strsignal(WTERMSIG(raw));
            EXPECT_EQ(folder_listing(dir.file("")), before);
            break;
        }
    }
}

TEST(StudyProgram, TheFolderGetsBothTablesOrKeepsWhatItHad) {
    namespace fs = std::filesystem;
    const TempDir dir;
    const std::string folder = dir.file("out");
    ASSERT_EQ(run_study({"--runs", "2", "--truth-runs", "1", "--output-dir", folder}).status, 0);
    const std::string performance = read_file(folder + "/performance.csv");
    // runs.csv cannot be replaced: nothing is, and the message names it.
    fs::remove(folder + "/runs.csv");
    fs::create_directories(folder + "/runs.csv/kept");
    const Outcome refused = run_study({"--runs", "3", "--truth-runs", "1", "--output-dir", folder});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "barbershop-study: cannot write " + folder + "/runs.csv: " + std::strerror(EISDIR) + "\n");
    EXPECT_EQ(read_file(folder + "/performance.csv"), performance);
    std::vector<std::string> names;
    std::transform(fs::directory_iterator(folder), fs::directory_iterator(), std::back_inserter(names),
                   [](const fs::directory_entry& entry) { return entry.path().filename().string(); });
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"performance.csv", "runs.csv"}));
    // A file where the folder should be.
    const Outcome not_folder = run_study({"--runs", "2", "--truth-runs", "1", "--output-dir", folder + "/performance.csv"});
    EXPECT_EQ(not_folder.status, 1);
    EXPECT_EQ(not_folder.err,
              "barbershop-study: cannot write " + folder + "/performance.csv: " + std::strerror(ENOTDIR) + "\n");
}

// The progress line of a study of 10240 model runs (2 runs and 10238
// truth runs), told every 1024 runs, in the program linked to a clock
// that steps 150 ms at each reading (once when the line is made, once at
// each report): quiet up to 900 ms (6144 runs), shown at 1050 ms (7168 runs)
// and at 1350 ms (9216), not at 1200 or 1500 ms (within 200 ms of the last),
// and cleared at the end, into a folder as on standard output; nothing where
// standard error is not a terminal. The program on the real clock writes the
// same table.
TEST(StudyProgram, ProgressShowsOnATerminalOnly) {
    std::string shown =
        "\rbarbershop-study: 7168 of 10240 model runs (70 %)"
        "\rbarbershop-study: 9216 of 10240 model runs (90 %)"
        "\r";
    shown.append(50, ' ').append("\r");  // the clearing, as wide as the lines (their \r included)
    const TempDir dir;
    Options options;
    options.program = BARBERSHOP_STUDY_STEPPING_CLOCK;
    options.arguments = {"--runs", "2", "--truth-runs", "10238"};
    options.stderr_on_terminal = true;
    const Outcome watched = run_program(options);
    EXPECT_EQ(watched.status, 0);
    EXPECT_EQ(watched.err, shown);
    EXPECT_EQ(watched.out.substr(0, 15), "measure,method,");

    options.arguments.insert(options.arguments.end(), {"--output-dir", dir.file("out")});
    const Outcome into_folder = run_program(options);
    EXPECT_EQ(into_folder.status, 0);
    EXPECT_EQ(into_folder.err, shown);
    EXPECT_EQ(read_file(dir.file("out/performance.csv")), watched.out);

    options.arguments.resize(4);
    options.stderr_on_terminal = false;
    const Outcome unwatched = run_program(options);
    EXPECT_EQ(unwatched.status, 0);
    EXPECT_EQ(unwatched.err, "");
    EXPECT_EQ(unwatched.out, watched.out);

    options.program = BARBERSHOP_STUDY;
    const Outcome real_clock = run_program(options);
    EXPECT_EQ(real_clock.status, 0);
    EXPECT_EQ(real_clock.err, "");
    EXPECT_EQ(real_clock.out, watched.out);
}

}  // namespace

// SPDX-License-Identifier: MIT
// The built program, run as a user runs it, with its standard output bound
// to the kinds of file a shell or another program may give it.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/failing_close.h"
#include "support/golden.h"
#include "support/program_run.h"
#include "support/read_file.h"
#include "support/report_text.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string write_error(int error) {
    return std::string("barbershop: write error: ") + std::strerror(error) + "\n";
}

TEST(Program, WritesTheGoldenReportAndNothingElse) {
    const Outcome first = run_program({});
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.err, "");
    EXPECT_TRUE(same_as_golden(first.out));
    const Outcome second = run_program({});
    EXPECT_TRUE(second.out == first.out) << "two runs differ";
}

TEST(Program, IgnoresArgumentsEnvironmentAndInput) {
    Options options;
    options.arguments = {"--help", "-n", "5", "/etc/passwd"};
    options.environment = {"LC_ALL=de_DE.UTF-8", "LANG=fa_IR", "POSIXLY_CORRECT=1", "TZ=Asia/Tehran"};
    options.stdin_from = BARBERSHOP_GOLDEN;
    const Outcome outcome = run_program(options);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(same_as_golden(outcome.out));
}

struct ExitCase {
    const char* name;
    Stdout stdout_kind;
    const char* needs;  // a path that must exist, or nullptr
    int status;
    int error;          // errno named on standard error, or 0 for silence
    bool whole_report;  // whether the golden report must arrive
    std::size_t bytes = 0;  // otherwise, how many of its first bytes must arrive
};

// Whether the case can be tried here; says why not where it cannot.
bool can_try(const ExitCase& c) {
    if (c.needs != nullptr && !fs::exists(c.needs)) {
        std::cout << "[ SKIPPED  ] " << c.name << ": no " << c.needs << "\n";
        return false;
    }
    const bool close_fails =
        c.stdout_kind == Stdout::FileWhoseCloseFails || c.stdout_kind == Stdout::DeviceFullWhoseCloseFails;
    if (close_fails && !can_make_close_fail()) {
        std::cout << "[ SKIPPED  ] " << c.name << ": this system cannot make a close fail (seccomp)\n";
        return false;
    }
    return true;
}

TEST(Program, ExitStatusTellsWhetherTheReportArrived) {
    const ExitCase cases[] = {
        {"a file", Stdout::File, nullptr, 0, 0, true},
        {"a pipe", Stdout::Pipe, nullptr, 0, 0, true},
        {"a non-blocking one-page pipe, slow reader", Stdout::SlowNonBlockingPipe, nullptr, 0, 0, true},
        {"a non-blocking terminal, slow reader", Stdout::SlowNonBlockingTerminal, nullptr, 0, 0, true},
        {"a pipe without reader, SIGPIPE ignored", Stdout::PipeWithoutReaderSigpipeIgnored, nullptr, 1, EPIPE, false},
        {"a pipe without reader", Stdout::PipeWithoutReader, nullptr, 128 + SIGPIPE, 0, false},
        {"a full device", Stdout::DeviceFull, "/dev/full", 1, ENOSPC, false},
        {"no standard output", Stdout::Closed, nullptr, 1, EBADF, false},
        // The limit takes the first 4096 bytes; the write after them ends the program.
        {"a file-size limit", Stdout::FileOfAtMost4096Bytes, nullptr, 128 + SIGXFSZ, 0, false, 4096},
        {"a file whose close fails", Stdout::FileWhoseCloseFails, nullptr, 1, EIO, true},
        {"a full device whose close fails too: the write's error is the one told", Stdout::DeviceFullWhoseCloseFails,
         "/dev/full", 1, ENOSPC, false},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!can_try(c)) {
            continue;
        }
        Options options;
        options.stdout_kind = c.stdout_kind;
        const Outcome outcome = run_program(options);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.error == 0 ? "" : write_error(c.error));
        if (c.whole_report) {
            EXPECT_TRUE(same_as_golden(outcome.out));
        } else {
            EXPECT_EQ(outcome.out, golden_report().substr(0, c.bytes));
        }
    }
}

// Whether strace may trace here: some containers and sandboxes forbid it.
bool can_trace() {
    return std::system("command -v script >/dev/null 2>&1 && strace -o /dev/null true >/dev/null 2>&1") == 0;
}

TEST(Program, OnATerminalEveryWriteIsSentAtOnce) {
    if (!can_trace()) {
        GTEST_SKIP() << "needs script(1) and an strace that may trace here";
    }
    const TempDir dir;
    const std::string trace = dir.file("trace");
    // script(1) gives the program a pseudo-terminal as standard output.
    // LeakSanitizer cannot run under strace, so sanitizer builds skip it here.
    std::ostringstream command;
    command << "ASAN_OPTIONS=detect_leaks=0 script -qec \"strace -o '" << trace << "' -e trace=write '"
            << BARBERSHOP_PROGRAM << "'\" /dev/null >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.str().c_str()), 0) << command.str();
    const std::vector<std::string> calls = split_lines(read_file(trace));
    const auto writes = std::count_if(calls.begin(), calls.end(),
                                      [](const std::string& call) { return call.starts_with("write(1,"); });
    // One write(2) per write operation: 219 rows of 19 writes (nine cells,
    // nine separators, a line feed), 20 summaries of 17, and 35 for the
    // interval reports.
    EXPECT_EQ(writes, 219 * 19 + 20 * 17 + 35);
}

}  // namespace

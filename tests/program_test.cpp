// The built program, run as a user runs it.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/read_file.h"
#include "support/report_text.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& text) {
    std::string result(1, '\'');
    result += text;
    result += '\'';
    return result;
}

// Runs the program through the shell. `stdout_to` is the shell redirection
// of standard output, or empty to capture it.
Outcome run_program(const std::string& name, const std::string& stdout_to, const std::string& arguments = "",
                    const std::string& environment = "", const std::string& stdin_from = "/dev/null") {
    const fs::path dir = fs::path(testing::TempDir()) / ("barbershop_" + name);
    fs::create_directories(dir);
    const std::string out = (dir / "stdout").string();
    const std::string err = (dir / "stderr").string();
    std::ostringstream command;
    command << environment << ' ' << quoted(BARBERSHOP_PROGRAM) << ' ' << arguments << " <" << quoted(stdin_from)
            << " 2>" << quoted(err) << ' ';
    if (stdout_to.empty()) {
        command << '>' << quoted(out);
    } else {
        command << stdout_to;
    }
    const int raw = std::system(command.str().c_str());
    Outcome outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
    fs::remove_all(dir);
    return outcome;
}

// On failure, shows where the text first differs from the golden file.
testing::AssertionResult same_as_golden(const std::string& text) {
    const std::string golden = read_file(BARBERSHOP_GOLDEN);
    if (text == golden) {
        return testing::AssertionSuccess();
    }
    const auto lines = split_lines(text);
    const auto expected = split_lines(golden);
    std::size_t i = 0;
    while (i < lines.size() && i < expected.size() && lines[i] == expected[i]) {
        ++i;
    }
    return testing::AssertionFailure()
           << "output differs from the golden file (" << text.size() << " bytes, expected " << golden.size()
           << ") at line " << i + 1 << ":\n  got:      \"" << (i < lines.size() ? lines[i] : "<end>")
           << "\"\n  expected: \"" << (i < expected.size() ? expected[i] : "<end>") << "\"";
}

TEST(Program, WritesTheGoldenReportAndNothingElse) {
    const Outcome first = run_program("first", "");
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.err, "");
    EXPECT_TRUE(same_as_golden(first.out));
    const Outcome second = run_program("second", "");
    EXPECT_TRUE(second.out == first.out) << "two runs differ";
}

TEST(Program, IgnoresArgumentsEnvironmentAndInput) {
    const Outcome outcome = run_program("inputs", "", "--help -n 5 /etc/passwd", "LC_ALL=de_DE.UTF-8 LANG=fa_IR POSIXLY_CORRECT=1",
                                        BARBERSHOP_GOLDEN);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(same_as_golden(outcome.out));
}

TEST(Program, OnATerminalEveryWriteIsSentAtOnce) {
    if (std::system("command -v script >/dev/null && command -v strace >/dev/null") != 0) {
        GTEST_SKIP() << "needs script(1) and strace";
    }
    const fs::path dir = fs::path(testing::TempDir()) / "barbershop_terminal";
    fs::create_directories(dir);
    const std::string trace = (dir / "trace").string();
    // script(1) gives the program a pseudo-terminal as standard output.
    // LeakSanitizer cannot run under strace, so sanitizer builds skip it here.
    std::ostringstream command;
    command << "ASAN_OPTIONS=detect_leaks=0 script -qec \"strace -o " << quoted(trace) << " -e trace=write " << quoted(BARBERSHOP_PROGRAM)
            << "\" /dev/null >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.str().c_str()), 0) << command.str();
    const std::vector<std::string> calls = split_lines(read_file(trace));
    const auto writes = std::count_if(calls.begin(), calls.end(),
                                      [](const std::string& call) { return call.starts_with("write(1,"); });
    fs::remove_all(dir);
    // One write(2) per write operation: 219 rows of 19 writes (nine cells,
    // nine separators, a line feed), 20 summaries of 17, and 35 for the
    // interval reports.
    EXPECT_EQ(writes, 219 * 19 + 20 * 17 + 35);
}

struct ExitCase {
    const char* name;
    const char* stdout_to;  // shell redirection of standard output
    const char* needs;      // a path that must exist, or nullptr
    int status;
    const char* err;
};

TEST(Program, ExitStatusTellsWhetherTheReportArrived) {
    const ExitCase cases[] = {
        {"to_a_file", ">/dev/null", nullptr, 0, ""},
        {"into_a_pipe", "| cat >/dev/null", nullptr, 0, ""},
        {"device_full", ">/dev/full", "/dev/full", 1, "barbershop: write error: No space left on device\n"},
        {"stdout_closed", ">&-", nullptr, 1, "barbershop: write error: Bad file descriptor\n"},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs != nullptr && !fs::exists(c.needs)) {
            std::cout << "[ SKIPPED  ] " << c.name << ": no " << c.needs << "\n";
            continue;
        }
        const Outcome outcome = run_program(c.name, c.stdout_to);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.err);
    }
}

}  // namespace

// The built program, run as a user runs it, with its standard output bound
// to the kinds of file a shell or another program may give it.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/read_file.h"
#include "support/report_text.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What standard output is when the program starts.
enum class Stdout {
    File,                  // a regular file
    Pipe,                  // a pipe with a prompt reader
    SlowNonBlockingPipe,   // a non-blocking pipe of one page, read slowly
    SlowNonBlockingTerminal,  // a non-blocking raw terminal, read slowly
    PipeWithoutReaderSigpipeIgnored,  // a pipe whose reader is gone, SIGPIPE ignored
    PipeWithoutReader,     // the same with SIGPIPE at its default
    DeviceFull,            // /dev/full
    Closed,                // no descriptor 1 at all
};

struct Outcome {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;  // what arrived on standard output
    std::string err;  // what arrived on standard error
};

struct Options {
    Stdout stdout_kind = Stdout::File;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;  // the whole environment; empty: the test's own
    std::string stdin_from = "/dev/null";
};

// Reads `descriptor` to its end, pausing before the first read and between
// reads when `slow`, so that a writer fills the buffer first.
std::string drain(int descriptor, bool slow) {
    std::string text;
    char chunk[512];
    if (slow) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (;;) {
        const ssize_t got = read(descriptor, chunk, sizeof chunk);
        if (got > 0) {
            text.append(chunk, static_cast<std::size_t>(got));
            if (slow) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && errno == EAGAIN) {
            pollfd readable{descriptor, POLLIN, 0};
            poll(&readable, 1, -1);
        } else {
            return text;  // end of file, or EIO once a terminal's other side is closed
        }
    }
}

void set_non_blocking(int descriptor) {
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
}

// The two ends of what the program's standard output will be: `child` is
// its descriptor 1 (or -1 for none), `reader` is where the test reads what
// arrives (or -1 when it arrives in `file`).
struct Plumbing {
    int child = -1;
    int reader = -1;
    bool slow = false;
    bool ignore_sigpipe = false;
    std::string file;
};

Plumbing plumb(Stdout kind, const TempDir& dir) {
    Plumbing p;
    int ends[2] = {-1, -1};
    switch (kind) {
    case Stdout::File:
        p.file = dir.file("stdout");
        p.child = open(p.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        break;
    case Stdout::Pipe:
    case Stdout::SlowNonBlockingPipe:
    case Stdout::PipeWithoutReaderSigpipeIgnored:
    case Stdout::PipeWithoutReader:
        if (pipe(ends) != 0) {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
            break;
        }
        p.reader = ends[0];
        p.child = ends[1];
        if (kind == Stdout::SlowNonBlockingPipe) {
#if defined(F_SETPIPE_SZ)
            // One page: the report (16 KiB) needs the reader four times over.
            fcntl(p.child, F_SETPIPE_SZ, 4096);
#endif
            set_non_blocking(p.child);
            p.slow = true;
        } else if (kind != Stdout::Pipe) {
            close(p.reader);  // the reader is gone before the first write
            p.reader = -1;
            p.ignore_sigpipe = kind == Stdout::PipeWithoutReaderSigpipeIgnored;
        }
        break;
    case Stdout::SlowNonBlockingTerminal: {
        p.reader = posix_openpt(O_RDWR | O_NOCTTY);
        if (p.reader < 0 || grantpt(p.reader) != 0 || unlockpt(p.reader) != 0) {
            ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
            break;
        }
        p.child = open(ptsname(p.reader), O_RDWR | O_NOCTTY);
        // Raw: the terminal passes the bytes as they are, with no CR added.
        termios mode{};
        tcgetattr(p.child, &mode);
        cfmakeraw(&mode);
        tcsetattr(p.child, TCSANOW, &mode);
        set_non_blocking(p.child);
        p.slow = true;
        break;
    }
    case Stdout::DeviceFull:
        p.child = open("/dev/full", O_WRONLY);
        break;
    case Stdout::Closed:
        break;
    }
    return p;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result(texts.size() + 1, nullptr);
    std::transform(texts.begin(), texts.end(), result.begin(), [](std::string& text) { return text.data(); });
    return result;
}

// Runs the program with standard output as `options` says and collects
// what it writes.
Outcome run_program(Options options) {
    const TempDir dir;
    Plumbing p = plumb(options.stdout_kind, dir);
    const std::string err_file = dir.file("stderr");
    std::vector<std::string> argv_texts = {BARBERSHOP_PROGRAM};
    argv_texts.insert(argv_texts.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv = pointers(argv_texts);
    std::vector<char*> envp = pointers(options.environment);
    char** const environment = options.environment.empty() ? environ : envp.data();

    const pid_t child = fork();
    if (child == 0) {
        // Only async-signal-safe calls from here to exec.
        const int in = open(options.stdin_from.c_str(), O_RDONLY);
        const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || err < 0 || dup2(in, 0) < 0 || dup2(err, 2) < 0) {
            _exit(126);
        }
        if (p.child >= 0) {
            if (dup2(p.child, 1) < 0) {
                _exit(126);
            }
        } else {
            close(1);
        }
        if (p.ignore_sigpipe) {
            signal(SIGPIPE, SIG_IGN);  // an ignored signal stays ignored across exec
        }
        execve(argv[0], argv.data(), environment);
        _exit(127);
    }
    if (p.child >= 0) {
        close(p.child);
    }
    Outcome outcome;
    if (p.reader >= 0) {
        outcome.out = drain(p.reader, p.slow);
        close(p.reader);
    }
    int raw = 0;
    while (waitpid(child, &raw, 0) < 0 && errno == EINTR) {
    }
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
    if (!p.file.empty()) {
        outcome.out = read_file(p.file);
    }
    outcome.err = read_file(err_file);
    return outcome;
}

const std::string& golden() {
    static const std::string text = read_file(BARBERSHOP_GOLDEN);
    return text;
}

// On failure, shows where the text first differs from the golden file.
testing::AssertionResult same_as_golden(const std::string& text) {
    if (text == golden()) {
        return testing::AssertionSuccess();
    }
    const auto lines = split_lines(text);
    const auto expected = split_lines(golden());
    std::size_t i = 0;
    while (i < lines.size() && i < expected.size() && lines[i] == expected[i]) {
        ++i;
    }
    return testing::AssertionFailure()
           << "output differs from the golden file (" << text.size() << " bytes, expected " << golden().size()
           << ") at line " << i + 1 << ":\n  got:      \"" << (i < lines.size() ? lines[i] : "<end>")
           << "\"\n  expected: \"" << (i < expected.size() ? expected[i] : "<end>") << "\"";
}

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
};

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
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs != nullptr && !fs::exists(c.needs)) {
            std::cout << "[ SKIPPED  ] " << c.name << ": no " << c.needs << "\n";
            continue;
        }
        Options options;
        options.stdout_kind = c.stdout_kind;
        const Outcome outcome = run_program(options);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.error == 0 ? "" : write_error(c.error));
        if (c.whole_report) {
            EXPECT_TRUE(same_as_golden(outcome.out));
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

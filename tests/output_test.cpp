// SPDX-License-Identifier: MIT
// Where the report's text goes: a descriptor, write by write or in blocks;
// every byte arrives, or the first failure is kept and reported once.
#include "output/output_stream.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include "output/system_output.h"
#include "report/write_operations.h"
#include "sim/run_driver.h"
#include "support/fresh_run.h"
#include "support/golden.h"
#include "support/raw_terminal.h"

namespace {

// A temporary file the output writes into through a descriptor of its own
// (which finish_output() closes), while the test reads what has arrived.
class TempFile {
public:
    TempFile() : file_(std::tmpfile()) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    TempFile(TempFile&&) = delete;
    TempFile& operator=(TempFile&&) = delete;
    ~TempFile() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }

    [[nodiscard]] bool is_open() const { return file_ != nullptr; }
    [[nodiscard]] int descriptor() const { return fileno(file_); }
    // A new descriptor for the output to own.
    [[nodiscard]] int writer() const { return dup(descriptor()); }

    // Everything that has reached the file so far.
    [[nodiscard]] std::string contents() const {
        std::string text;
        char chunk[4096];
        for (off_t offset = 0;;) {
            const ssize_t got = pread(descriptor(), chunk, sizeof chunk, offset);
            if (got <= 0) {
                return text;
            }
            text.append(chunk, static_cast<std::size_t>(got));
            offset += got;
        }
    }

private:
    std::FILE* file_;
};

TEST(OutputStream, WriteByWriteEveryTextArrivesAtOnce) {
    const TempFile file;
    ASSERT_TRUE(file.is_open());
    send_output_to(file.writer(), /*flush_every_write=*/true);
    write_text("1    ");
    EXPECT_EQ(file.contents(), "1    ");
    write_integer(31);
    EXPECT_EQ(file.contents(), "1    31");
    EXPECT_EQ(finish_output(), 0);
    EXPECT_EQ(output_write_calls(), 2U);
}

TEST(OutputStream, IntoAFileTheTextWaitsForTheEndOrAFullBlock) {
    const TempFile file;
    ASSERT_TRUE(file.is_open());
    send_output_to(file.writer(), /*flush_every_write=*/false);
    write_text("held back");
    EXPECT_EQ(file.contents(), "");
    EXPECT_EQ(finish_output(), 0);
    EXPECT_EQ(file.contents(), "held back");

    // Text far longer than one block still arrives whole and in order.
    send_output_to(file.writer(), /*flush_every_write=*/false);
    std::string expected = "held back";
    for (int i = 0; i < 20000; ++i) {
        write_integer(static_cast<std::int16_t>(i));
        write_line_feed();
        expected += std::to_string(i) + "\n";
    }
    EXPECT_EQ(finish_output(), 0);
    EXPECT_EQ(file.contents(), expected);
}

// Runs `action` with `descriptor` bound to `target`, which it takes over,
// then gives the descriptor back what it had; returns what `action` returns.
template <typename Action>
auto with_descriptor_bound(int descriptor, int target, Action action) {
    std::fflush(nullptr);
    const int saved = dup(descriptor);
    dup2(target, descriptor);
    close(target);
    auto result = action();
    dup2(saved, descriptor);
    close(saved);
    return result;
}

// Runs the standard report with descriptor 1 bound to `target`, as the
// program does, and returns finish_output()'s result.
int standard_report_into(int target) {
    return with_descriptor_bound(STDOUT_FILENO, target, [] {
        restore_start_state();
        send_output_to_standard_output();
        simulate_and_report();
        return finish_output();  // closes descriptor 1
    });
}

TEST(OutputStream, TheStandardReportLeavesAFileOrPipeInOneWriteCall) {
    ASSERT_FALSE(golden_report().empty());
    {
        SCOPED_TRACE("a file");
        const TempFile file;
        ASSERT_TRUE(file.is_open());
        EXPECT_EQ(standard_report_into(file.writer()), 0);
        EXPECT_EQ(output_write_calls(), 1U);
        EXPECT_TRUE(same_as_golden(file.contents()));
    }
    {
        SCOPED_TRACE("a pipe");
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
#if defined(F_SETPIPE_SZ)
        fcntl(ends[1], F_SETPIPE_SZ, 1 << 16);  // room for the whole report (Linux's default)
#endif
        EXPECT_EQ(standard_report_into(ends[1]), 0);
        EXPECT_EQ(output_write_calls(), 1U);
        std::string arrived;
        char chunk[4096];
        for (ssize_t got = 0; (got = read(ends[0], chunk, sizeof chunk)) > 0;) {
            arrived.append(chunk, static_cast<std::size_t>(got));
        }
        close(ends[0]);
        EXPECT_TRUE(same_as_golden(arrived));
    }
}

// A pseudo-terminal in raw mode (bytes pass unchanged), with a thread that
// reads everything the terminal shows until the last writer has gone.
class Terminal {
public:
    Terminal() {
        const RawTerminal terminal = open_raw_terminal();
        screen_ = terminal.screen;
        line_ = terminal.line;
        if (line_ < 0) {
            return;
        }
        reader_ = std::thread([this] {
            char chunk[4096];
            // Ends with EIO once no descriptor of the terminal is open.
            for (ssize_t got = 0; (got = read(screen_, chunk, sizeof chunk)) > 0;) {
                shown_.append(chunk, static_cast<std::size_t>(got));
            }
        });
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    Terminal(Terminal&&) = delete;
    Terminal& operator=(Terminal&&) = delete;
    ~Terminal() {
        stop_reading();
        close(screen_);
    }

    // A new descriptor of the terminal, for a writer to own and close.
    [[nodiscard]] int writer() const { return dup(line_); }

    // Everything the terminal showed, once every writer has closed it.
    [[nodiscard]] const std::string& shown() {
        stop_reading();
        return shown_;
    }

private:
    void stop_reading() {
        if (line_ >= 0) {
            close(line_);
            line_ = -1;
        }
        if (reader_.joinable()) {
            reader_.join();
        }
    }

    int screen_ = -1;
    int line_ = -1;
    std::thread reader_;
    std::string shown_;
};

TEST(OutputStream, TheTerminalTestLooksAtStandardOutputNotStandardError) {
    ASSERT_FALSE(golden_report().empty());
    {
        SCOPED_TRACE("standard output a file, standard error a terminal");
        Terminal terminal;
        const TempFile file;
        ASSERT_TRUE(file.is_open());
        EXPECT_EQ(with_descriptor_bound(STDERR_FILENO, terminal.writer(), [&] { return standard_report_into(file.writer()); }), 0);
        EXPECT_EQ(output_write_calls(), 1U);
        EXPECT_TRUE(same_as_golden(file.contents()));
        EXPECT_EQ(terminal.shown(), "");
    }
    {
        SCOPED_TRACE("standard output a terminal, standard error a file");
        Terminal terminal;
        const TempFile file;
        ASSERT_TRUE(file.is_open());
        EXPECT_EQ(with_descriptor_bound(STDERR_FILENO, file.writer(), [&] { return standard_report_into(terminal.writer()); }), 0);
        // One write(2) per write operation: 219 rows of 19 (nine cells,
        // nine separators, a line feed), 20 summaries of 17, and 35 for
        // the interval reports.
        EXPECT_EQ(output_write_calls(), 219U * 19 + 20 * 17 + 35);
        EXPECT_TRUE(same_as_golden(terminal.shown()));
        EXPECT_EQ(file.contents(), "");
    }
}

// A pipe of one page whose reader starts late and reads in small pieces,
// so that a writer finds it full again and again. The reader never takes
// SIGALRM, which the interruption test aims at the writer.
class SlowlyReadPipe {
public:
    explicit SlowlyReadPipe(bool non_blocking) {
        if (pipe(ends_) != 0) {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
            return;
        }
#if defined(F_SETPIPE_SZ)
        fcntl(ends_[1], F_SETPIPE_SZ, 4096);
#endif
        if (non_blocking) {
            fcntl(ends_[1], F_SETFL, fcntl(ends_[1], F_GETFL) | O_NONBLOCK);
        }
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, nullptr);  // the new thread inherits the mask
        reader_ = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            char chunk[700];
            for (ssize_t got = 0; (got = read(ends_[0], chunk, sizeof chunk)) > 0;) {
                arrived_.append(chunk, static_cast<std::size_t>(got));
                std::this_thread::sleep_for(std::chrono::microseconds(250));
            }
        });
        pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);
    }
    SlowlyReadPipe(const SlowlyReadPipe&) = delete;
    SlowlyReadPipe& operator=(const SlowlyReadPipe&) = delete;
    SlowlyReadPipe(SlowlyReadPipe&&) = delete;
    SlowlyReadPipe& operator=(SlowlyReadPipe&&) = delete;
    ~SlowlyReadPipe() {
        if (reader_.joinable()) {
            reader_.join();
        }
        close(ends_[0]);
    }

    // The writing end, for the output to own and close.
    [[nodiscard]] int writer() const { return ends_[1]; }

    // Everything read, once the writing end has been closed.
    [[nodiscard]] const std::string& arrived() {
        if (reader_.joinable()) {
            reader_.join();
        }
        return arrived_;
    }

private:
    int ends_[2] = {-1, -1};
    std::thread reader_;
    std::string arrived_;
};

// Writes numbered lines until the text is far larger than the pipe, then
// finishes the output; returns the text written and finish_output()'s result.
std::pair<std::string, int> write_many_lines() {
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        write_integer(static_cast<std::int16_t>(i));
        write_line_feed();
        expected += std::to_string(i) + "\n";
    }
    return {expected, finish_output()};  // closes the writing end: the reader sees the end
}

// Delivers SIGALRM every millisecond to the thread that made it, with a
// handler that does not restart system calls, until destroyed.
class Interruptions {
public:
    Interruptions() {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: a blocked write returns EINTR
        sigaction(SIGALRM, &action, &previous_);
        const itimerval every_millisecond{{0, 1000}, {0, 1000}};
        setitimer(ITIMER_REAL, &every_millisecond, nullptr);
    }
    Interruptions(const Interruptions&) = delete;
    Interruptions& operator=(const Interruptions&) = delete;
    Interruptions(Interruptions&&) = delete;
    Interruptions& operator=(Interruptions&&) = delete;
    ~Interruptions() {
        const itimerval stop{};
        setitimer(ITIMER_REAL, &stop, nullptr);
        sigaction(SIGALRM, &previous_, nullptr);
    }

private:
    struct sigaction previous_ {};
};

TEST(OutputStream, EveryByteArrivesThroughAPipeThatIsOftenFull) {
    struct PipeCase {
        const char* name;
        bool non_blocking;
        bool interrupted;  // SIGALRM every millisecond cuts writes and waits short
    };
    const PipeCase cases[] = {
        {"non-blocking: full pipes are waited for", true, false},
        {"blocking, interrupted: cut writes are retried", false, true},
        {"non-blocking, interrupted: cut waits wait again", true, true},
    };
    for (const PipeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SlowlyReadPipe pipe(c.non_blocking);
        int error = 0;
        std::string expected;
        {
            std::optional<Interruptions> interruptions;
            if (c.interrupted) {
                interruptions.emplace();
            }
            send_output_to(pipe.writer(), /*flush_every_write=*/false);
            std::tie(expected, error) = write_many_lines();
        }
        EXPECT_EQ(error, 0) << std::strerror(error);
        EXPECT_TRUE(pipe.arrived() == expected)
            << pipe.arrived().size() << " of " << expected.size() << " bytes arrived";
        EXPECT_GT(output_write_calls(), 1U) << "the pipe should have been full at least once";
        if (c.non_blocking && !c.interrupted) {
            // About 24 KiB through a pipe of one page: one write that fills
            // it and one that finds it full per page, about a dozen calls
            // in all. A writer that tries again without sleeping until the
            // reader makes room makes thousands while the reader pauses.
            EXPECT_LE(output_write_calls(), 40U) << "the writer spins instead of waiting";
        }
    }
}

TEST(OutputStream, TheFirstFailureIsKeptAndNothingMoreIsTried) {
    struct Case {
        const char* name;
        const char* device;  // nullptr: a descriptor that is not open
        int error;
    };
    const Case cases[] = {
        {"a full device", "/dev/full", ENOSPC},
        {"a closed descriptor", nullptr, EBADF},
    };
    for (const Case& c : cases) {
        for (const bool each_write : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (each_write ? ", write by write" : ", in blocks"));
            if (c.device != nullptr && !std::filesystem::exists(c.device)) {
                continue;
            }
            int target = c.device != nullptr ? open(c.device, O_WRONLY) : dup(STDERR_FILENO);
            ASSERT_GE(target, 0);
            if (c.device == nullptr) {
                close(target);  // the number stays, the descriptor is gone
            }
            send_output_to(target, each_write);
            write_text("lost");
            write_line_feed();
            write_integer(7);
            EXPECT_EQ(finish_output(), c.error);
            EXPECT_EQ(output_write_calls(), 1U) << "a broken descriptor is not written to again";
            EXPECT_EQ(finish_output(), 0) << "reported once";
        }
    }
}

TEST(SystemOutput, PassesEachAnswerOfTheSystemUpAsItStands) {
    // A descriptor that is not open: every call says so.
    const int gone = dup(STDERR_FILENO);
    ASSERT_GE(gone, 0);
    close(gone);
    EXPECT_FALSE(is_terminal(gone));
    errno = 0;
    EXPECT_EQ(write_some(gone, "x", 1), -1);
    EXPECT_EQ(errno, EBADF);
    EXPECT_EQ(close_descriptor(gone), EBADF) << "a failed close must reach the write path";

    // A pipe with room: the wait returns at once, the write takes it all.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    EXPECT_EQ(wait_for_room(ends[1]), 0);
    EXPECT_EQ(write_some(ends[1], "abc", 3), 3);
    EXPECT_EQ(close_descriptor(ends[1]), 0);
    char got[4] = {};
    EXPECT_EQ(read(ends[0], got, sizeof got), 3);
    EXPECT_STREQ(got, "abc");
    close(ends[0]);
}

}  // namespace

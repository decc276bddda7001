// Where the report's text goes: a descriptor, write by write or in blocks;
// every byte arrives, or the first failure is kept and reported once.
#include "report/output_stream.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include "report/write_operations.h"
#include "sim/run_driver.h"
#include "support/fresh_run.h"
#include "support/golden.h"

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

TEST(OutputStream, OnATerminalEveryWriteArrivesAtOnce) {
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

// Runs the standard report with descriptor 1 bound to `target`, as the
// program does, and returns finish_output()'s result.
int standard_report_into(int target) {
    const int saved = dup(STDOUT_FILENO);
    std::fflush(stdout);
    dup2(target, STDOUT_FILENO);
    close(target);
    restore_start_state();
    send_output_to_standard_output();
    simulate_and_report();
    const int error = finish_output();  // closes descriptor 1
    dup2(saved, STDOUT_FILENO);
    close(saved);
    return error;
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

TEST(OutputStream, AFullNonBlockingPipeIsWaitedForNotGivenUp) {
    SlowlyReadPipe pipe(/*non_blocking=*/true);
    send_output_to(pipe.writer(), /*flush_every_write=*/false);
    const auto [expected, error] = write_many_lines();
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(pipe.arrived() == expected) << pipe.arrived().size() << " of " << expected.size() << " bytes arrived";
    EXPECT_GT(output_write_calls(), 1U) << "the pipe should have been full at least once";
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

TEST(OutputStream, AnInterruptedWriteIsRetried) {
    SlowlyReadPipe pipe(/*non_blocking=*/false);
    int error = 0;
    std::string expected;
    {
        // Blocking writes into a full pipe, interrupted every millisecond.
        const Interruptions interruptions;
        send_output_to(pipe.writer(), /*flush_every_write=*/false);
        std::tie(expected, error) = write_many_lines();
    }
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(pipe.arrived() == expected) << pipe.arrived().size() << " of " << expected.size() << " bytes arrived";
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

}  // namespace

// SPDX-License-Identifier: MIT
// Every path of the write path, driven by a scripted stand-in for the
// system calls: what each call returns decides which calls follow, which
// bytes arrive and which error finish_output() reports.
#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/output_stream.h"
#include "report/write_operations.h"
#include "support/scripted_system_output.h"

namespace {

using scripted::WriteResult;

constexpr int OUT = 7;  // the descriptor handed to send_output_to()

// A write result that accepts `bytes` bytes with no error. For example, takes(5) against a 13-byte
// text leaves 8 bytes, so the next recorded call is "write(7, 8)".
WriteResult takes(long bytes) {
    return {bytes, 0};
}

// A write result that accepts nothing and reports `error` as its errno value.
WriteResult fails(int error) {
    return {0, error};
}

// One scripted run and what it must produce. Recorded calls read as "name(descriptor, length) =
// result", where the result is a byte count, an errno name or, for close, 0.
struct Case {
    const char* name;
    bool each_write;                  // hand over after every write (a terminal)
    std::vector<const char*> texts;   // written one write_text() each
    std::vector<WriteResult> writes;  // what the writes return; beyond these, each takes all
    std::vector<int> waits;           // what the waits return; beyond these, 0
    int close_error;                  // what the close returns
    std::vector<std::string> calls;   // the calls expected, in order
    std::string delivered;            // the bytes expected to arrive
    int error;                        // what finish_output() reports
};

// Each row covers one branch of the write loop: short writes, EINTR and EAGAIN retries, a failing
// wait, a zero-byte write, a failing close, and which error wins when several occur.
TEST(WritePath, EachResultOfTheSystemLeadsToTheRightCalls) {
    const Case cases[] = {
        {"a write that takes everything", false, {"hello, world\n"}, {}, {}, 0,
         {"write(7, 13) = 13", "close(7) = 0"}, "hello, world\n", 0},
        {"a short write is continued where it stopped", false, {"hello, world\n"}, {takes(5), takes(3)}, {}, 0,
         {"write(7, 13) = 5", "write(7, 8) = 3", "write(7, 5) = 5", "close(7) = 0"}, "hello, world\n", 0},
        {"an interrupted write is tried again", false, {"hello, world\n"}, {fails(EINTR)}, {}, 0,
         {"write(7, 13) = EINTR", "write(7, 13) = 13", "close(7) = 0"}, "hello, world\n", 0},
        {"a full non-blocking descriptor is waited for, then written again", false, {"hello, world\n"},
         {fails(EAGAIN), takes(4), fails(EAGAIN)}, {}, 0,
         {"write(7, 13) = EAGAIN", "wait(7) = 0", "write(7, 13) = 4", "write(7, 9) = EAGAIN", "wait(7) = 0",
          "write(7, 9) = 9", "close(7) = 0"},
         "hello, world\n", 0},
        {"a wait cut short by a signal waits again", false, {"hello, world\n"}, {fails(EAGAIN)}, {EINTR, EINTR}, 0,
         {"write(7, 13) = EAGAIN", "wait(7) = EINTR", "wait(7) = EINTR", "wait(7) = 0", "write(7, 13) = 13",
          "close(7) = 0"},
         "hello, world\n", 0},
        {"a wait that fails ends the writing with the wait's error", false, {"hello, world\n"}, {fails(EAGAIN)},
         {ENOMEM}, 0, {"write(7, 13) = EAGAIN", "wait(7) = ENOMEM", "close(7) = 0"}, "", ENOMEM},
        {"a failed wait after a signal is the error, and a failing close does not replace it", false,
         {"hello, world\n"}, {takes(6), fails(EAGAIN)}, {EINTR, EINVAL}, EIO,
         {"write(7, 13) = 6", "write(7, 7) = EAGAIN", "wait(7) = EINTR", "wait(7) = EINVAL", "close(7) = EIO"},
         "hello,", EINVAL},
        {"a write that takes nothing without an error is a failure", false, {"hello, world\n"}, {takes(0)}, {}, 0,
         {"write(7, 13) = 0", "close(7) = 0"}, "", EIO},
        {"a failed write is not tried again", false, {"hello, world\n"}, {fails(ENOSPC)}, {}, 0,
         {"write(7, 13) = ENOSPC", "close(7) = 0"}, "", ENOSPC},
        {"after a failure nothing more is written", true, {"lost", "\n", "7"}, {fails(EPIPE)}, {}, 0,
         {"write(7, 4) = EPIPE", "close(7) = 0"}, "", EPIPE},
        {"a close that fails is a failure", false, {"hello, world\n"}, {}, {}, EIO,
         {"write(7, 13) = 13", "close(7) = EIO"}, "hello, world\n", EIO},
        {"a close cut short by a signal is a success", false, {"hello, world\n"}, {}, {}, EINTR,
         {"write(7, 13) = 13", "close(7) = EINTR"}, "hello, world\n", 0},
        {"the first failure is the one reported", false, {"hello, world\n"}, {fails(ENOSPC)}, {}, EBADF,
         {"write(7, 13) = ENOSPC", "close(7) = EBADF"}, "", ENOSPC},
        {"write by write, each text is handed over as it is written", true, {"1    ", "31", "\n"}, {}, {}, 0,
         {"write(7, 5) = 5", "write(7, 2) = 2", "write(7, 1) = 1", "close(7) = 0"}, "1    31\n", 0},
        {"in blocks, the texts wait for the end", false, {"1    ", "31", "\n"}, {}, {}, 0,
         {"write(7, 8) = 8", "close(7) = 0"}, "1    31\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last field is the scripted terminal answer. send_output_to() is given each_write
        // directly, and none of these rows expects a "terminal(...)" call.
        scripted::start({c.writes, c.waits, c.close_error, false});
        send_output_to(OUT, c.each_write);
        for (const char* text : c.texts) {
            write_text(text);
        }
        EXPECT_EQ(finish_output(), c.error);
        EXPECT_EQ(scripted::calls(), c.calls);
        EXPECT_EQ(scripted::delivered(), c.delivered);
        // The expected number of write calls is taken from the expected call list. In the
        // short-write row that count is three, and output_write_calls() must agree with it.
        const auto writes = static_cast<std::size_t>(std::count_if(
            c.calls.begin(), c.calls.end(), [](const std::string& call) { return call.starts_with("write("); }));
        EXPECT_EQ(output_write_calls(), writes);
        // A second finish_output() right after the first must return 0, whatever the first one
        // reported.
        EXPECT_EQ(finish_output(), 0) << "a failure is reported once";
    }
}

// send_output_to_standard_output() makes a "binary(1)" call, then asks whether descriptor 1 is a
// terminal. On a terminal, "1    " and "31" go out as two writes of 5 and 2 bytes. Otherwise they
// are held until finish_output() and sent as one write of 7 bytes.
TEST(WritePath, StandardOutputIsHandedOverWriteByWriteOnlyWhenItIsATerminal) {
    struct TerminalCase {
        bool terminal;
        std::vector<std::string> calls;
    };
    const TerminalCase cases[] = {
        {true, {"binary(1)", "terminal(1) = yes", "write(1, 5) = 5", "write(1, 2) = 2", "close(1) = 0"}},
        {false, {"binary(1)", "terminal(1) = no", "write(1, 7) = 7", "close(1) = 0"}},
    };
    for (const TerminalCase& c : cases) {
        SCOPED_TRACE(c.terminal ? "a terminal" : "not a terminal");
        // Every write takes all its bytes, no waits are scripted and the close succeeds, so the
        // terminal answer is the only thing that differs between the two cases.
        scripted::start({{}, {}, 0, c.terminal});
        send_output_to_standard_output();
        write_text("1    ");
        write_integer(31);
        EXPECT_EQ(finish_output(), 0);
        EXPECT_EQ(scripted::calls(), c.calls);
        EXPECT_EQ(scripted::delivered(), "1    31");
    }
}

}  // namespace

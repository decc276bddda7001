// SPDX-License-Identifier: MIT
// A scripted stand-in for the system calls of the write path
// (output/system_output.h), linked into the write-path tests in place of
// the real ones. Each call returns the next result its script gives and is
// logged, so that a test can drive every path of the write path (short,
// interrupted, blocked and failed writes; interrupted and failed waits and
// closes) without a real device, and see exactly which calls were made.
#pragma once

#include <string>
#include <vector>

namespace scripted {

// A write's scripted result: the bytes it takes, or an error.
struct WriteResult {
    long taken = 0;  // bytes taken (at most what was offered), when error is 0
    int error = 0;   // errno of a failed write, or 0
};

// What the calls return, in call order. A write beyond the script takes
// everything offered; a wait beyond it succeeds.
struct Script {
    std::vector<WriteResult> writes;
    std::vector<int> waits;  // 0, or the errno of a failed wait
    int close_error = 0;     // 0, or the errno of a failed close
    bool terminal = false;   // what every terminal check answers
};

// Starts a new script: forgets the calls and bytes of the last one.
void start(const Script& script);

// The calls made since start(), one line each, for example
// "write(1, 13) = 5", "write(1, 8) = EAGAIN", "wait(1) = 0", "close(1) = EIO",
// "terminal(1) = yes", "binary(1)".
const std::vector<std::string>& calls();

// The bytes the writes took, in order.
const std::string& delivered();

}  // namespace scripted

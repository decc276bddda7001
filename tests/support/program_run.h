// SPDX-License-Identifier: MIT
// Running the built program as a user runs it, with its standard output
// bound to the kinds of file a shell or another program may give it.
// POSIX only: fork, exec, pipes and pseudo-terminals.
#pragma once

#include <string>
#include <vector>

// What standard output is when the program starts.
enum class Stdout {
    File,                             // a regular file
    Pipe,                             // a pipe with a prompt reader
    SlowNonBlockingPipe,              // a non-blocking pipe of one page, read slowly
    SlowNonBlockingTerminal,          // a non-blocking raw terminal, read slowly
    PipeWithoutReaderSigpipeIgnored,  // a pipe whose reader is gone, SIGPIPE ignored
    PipeWithoutReader,                // the same with SIGPIPE at its default
    DeviceFull,                       // /dev/full
    Closed,                           // no descriptor 1 at all
    FileOfAtMost4096Bytes,            // a regular file, with a file-size limit (ulimit -f) of 4096 bytes
    FileWhoseCloseFails,              // a regular file; closing it fails with EIO (can_make_close_fail())
    DeviceFullWhoseCloseFails,        // /dev/full; closing it fails with EIO (can_make_close_fail())
};

struct Outcome {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;  // what arrived on standard output
    std::string err;  // what arrived on standard error
};

struct Options {
    std::string program = BARBERSHOP_PROGRAM;  // which built program runs
    Stdout stdout_kind = Stdout::File;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;  // the whole environment; empty: the test's own
    std::string stdin_from = "/dev/null";
    bool stderr_on_terminal = false;  // standard error a raw terminal rather than a file
};

// Runs the program with standard output as `options` says and collects
// what it writes and how it ended.
Outcome run_program(const Options& options);

// SPDX-License-Identifier: MIT
#include "support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "support/failing_close.h"
#include "support/raw_terminal.h"
#include "support/read_file.h"
#include "support/temp_dir.h"

namespace {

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
    rlim_t file_size_limit = RLIM_INFINITY;  // bytes
    int close_error = 0;                     // what close(1) gives; 0: what the system says
};

Plumbing plumb(Stdout kind, const TempDir& dir) {
    Plumbing p;
    int ends[2] = {-1, -1};
    switch (kind) {
    case Stdout::File:
    case Stdout::FileOfAtMost4096Bytes:
    case Stdout::FileWhoseCloseFails:
        p.file = dir.file("stdout");
        p.file_size_limit = kind == Stdout::FileOfAtMost4096Bytes ? 4096 : RLIM_INFINITY;
        p.close_error = kind == Stdout::FileWhoseCloseFails ? EIO : 0;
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
        const RawTerminal terminal = open_raw_terminal();
        p.reader = terminal.screen;
        p.child = terminal.line;
        if (p.child >= 0) {
            set_non_blocking(p.child);
        }
        p.slow = true;
        break;
    }
    case Stdout::DeviceFull:
    case Stdout::DeviceFullWhoseCloseFails:
        p.child = open("/dev/full", O_WRONLY);
        p.close_error = kind == Stdout::DeviceFullWhoseCloseFails ? EIO : 0;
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

}  // namespace

Outcome run_program(const Options& options) {
    const TempDir dir;
    Plumbing p = plumb(options.stdout_kind, dir);
    const std::string err_file = dir.file("stderr");
    std::vector<std::string> argv_texts = {options.program};
    argv_texts.insert(argv_texts.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv = pointers(argv_texts);
    // No environment given: the child inherits the test's own (execv), so
    // that nothing here needs `environ`, which not every system declares.
    std::vector<std::string> environment_texts = options.environment;
    std::vector<char*> envp = pointers(environment_texts);
    const bool inherit_environment = environment_texts.empty();
    const RawTerminal err_terminal = options.stderr_on_terminal ? open_raw_terminal() : RawTerminal{};

    const pid_t child = fork();
    if (child == 0) {
        // Only async-signal-safe calls from here to exec.
        const int in = open(options.stdin_from.c_str(), O_RDONLY);
        const int err = options.stderr_on_terminal ? err_terminal.line
                                                   : open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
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
        const rlimit size_limit{p.file_size_limit, p.file_size_limit};
        if (p.file_size_limit != RLIM_INFINITY && setrlimit(RLIMIT_FSIZE, &size_limit) != 0) {
            _exit(126);
        }
        if (p.close_error != 0 && !make_close_of_standard_output_fail(p.close_error)) {
            _exit(126);
        }
        if (inherit_environment) {
            execv(argv[0], argv.data());
        } else {
            execve(argv[0], argv.data(), envp.data());
        }
        _exit(127);
    }
    if (p.child >= 0) {
        close(p.child);
    }
    if (options.stderr_on_terminal) {
        close(err_terminal.line);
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
    if (options.stderr_on_terminal) {
        outcome.err = drain(err_terminal.screen, false);
        close(err_terminal.screen);
    } else {
        outcome.err = read_file(err_file);
    }
    return outcome;
}

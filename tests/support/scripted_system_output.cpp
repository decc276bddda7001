// SPDX-License-Identifier: MIT
#include "support/scripted_system_output.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "output/system_output.h"

namespace {

// State shared by every scripted call below; start() copies a new script in and resets the rest.
scripted::Script script;
// Indices of the next scripted write and wait, each advanced by one per call; past the end, the
// default results apply.
std::size_t next_write = 0;
std::size_t next_wait = 0;
std::vector<std::string> call_log;
std::string taken_bytes;

// Gives the names the call log uses; any other errno is logged as "errno N".
std::string error_name(int error) {
    switch (error) {
    case 0: return "0";
    case EINTR: return "EINTR";
    case EAGAIN: return "EAGAIN";
    case EIO: return "EIO";
    case ENOSPC: return "ENOSPC";
    case EBADF: return "EBADF";
    case ENOMEM: return "ENOMEM";
    case EPIPE: return "EPIPE";
    case EINVAL: return "EINVAL";
    default: return "errno " + std::to_string(error);
    }
}

// More calls than any script needs: the write path is looping.
constexpr std::size_t RUNAWAY_CALLS = 100000;

// Past RUNAWAY_CALLS logged calls the process aborts, so a write path stuck in a loop ends the
// test run instead of running forever.
void log(const std::string& call) {
    call_log.push_back(call);
    if (call_log.size() > RUNAWAY_CALLS) {
        std::fprintf(stderr, "the write path keeps calling the system; last call: %s\n", call.c_str());
        std::abort();
    }
}

}  // namespace

namespace scripted {

void start(const Script& new_script) {
    script = new_script;
    next_write = 0;
    next_wait = 0;
    call_log.clear();
    taken_bytes.clear();
}

const std::vector<std::string>& calls() {
    return call_log;
}

const std::string& delivered() {
    return taken_bytes;
}

}  // namespace scripted

void use_binary_mode(int descriptor) {
    log("binary(" + std::to_string(descriptor) + ")");
}

// Every call gives the same answer, script.terminal.
bool is_terminal(int descriptor) {
    log("terminal(" + std::to_string(descriptor) + ") = " + (script.terminal ? "yes" : "no"));
    return script.terminal;
}

// Beyond the script a write takes all it is offered; a scripted take larger than the offer is cut
// to the offer, so scripting 20 for an offer of 13 logs "write(1, 13) = 13".
std::ptrdiff_t write_some(int descriptor, const char* text, std::size_t size) {
    const std::string call = "write(" + std::to_string(descriptor) + ", " + std::to_string(size) + ") = ";
    scripted::WriteResult result{static_cast<long>(size), 0};
    if (next_write < script.writes.size()) {
        result = script.writes[next_write++];
    }
    // A failed write takes no bytes, sets errno and returns -1, as the real call does.
    if (result.error != 0) {
        log(call + error_name(result.error));
        errno = result.error;
        return -1;
    }
    const auto taken = static_cast<std::size_t>(result.taken) < size ? static_cast<std::size_t>(result.taken) : size;
    taken_bytes.append(text, taken);
    log(call + std::to_string(taken));
    return static_cast<std::ptrdiff_t>(taken);
}

// Not logged; both names are checked because a system may give them different values.
bool is_would_block(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

// Returns the error number itself rather than setting errno; 0 means the wait succeeded.
int wait_for_room(int descriptor) {
    const int error = next_wait < script.waits.size() ? script.waits[next_wait++] : 0;
    log("wait(" + std::to_string(descriptor) + ") = " + error_name(error));
    return error;
}

// Each close is logged and returns the same script.close_error.
int close_descriptor(int descriptor) {
    log("close(" + std::to_string(descriptor) + ") = " + error_name(script.close_error));
    return script.close_error;
}

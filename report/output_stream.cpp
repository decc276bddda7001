#include "report/output_stream.h"

#include <cerrno>
#include <utility>

#include "report/system_output.h"

namespace {

// Descriptor that receives the text; NO_DESCRIPTOR while it is kept in memory.
constexpr int NO_DESCRIPTOR = -1;
int destination = NO_DESCRIPTOR;

// Text that has left the block while no descriptor receives it.
std::string kept;

// errno of the first write or close that failed; 0 while all have succeeded.
int first_error = 0;

// What output_write_calls() tells.
std::size_t write_calls = 0;

// Sleeps until the destination has room. Returns 0, or the errno of a
// wait that failed; a signal that cuts a wait short only starts another.
int wait_for_room_at_destination() {
    for (;;) {
        const int error = wait_for_room(destination);
        if (error != EINTR) {
            return error;
        }
    }
}

// Makes the descriptor take every byte of `text`, or records why it cannot.
void write_fully(const char* text, std::size_t size) {
    while (size > 0 && first_error == 0) {
        errno = 0;
        const std::ptrdiff_t taken = write_some(destination, text, size);
        ++write_calls;
        if (taken > 0) {
            text += taken;
            size -= static_cast<std::size_t>(taken);
            continue;
        }
        // A write that takes nothing without an error would repeat forever.
        const int error = taken < 0 && errno != 0 ? errno : EIO;
        if (error == EINTR) {
            continue;
        }
        if (is_would_block(error)) {
            // A full descriptor is not a failure; a wait that fails is, and
            // its own error says why the text could not be handed over.
            const int wait_error = wait_for_room_at_destination();
            if (wait_error == 0) {
                continue;
            }
            first_error = wait_error;
            continue;
        }
        first_error = error;
    }
}

// Closes the destination; a failure counts only where nothing failed before.
void close_destination() {
    int error = close_descriptor(destination);
    // A close cut short by a signal has released the descriptor all the
    // same (Linux, the BSDs, macOS), and every byte had already been handed
    // to the system by a write that succeeded; closing again could close a
    // descriptor that another part of the process has opened since.
    if (error == EINTR) {
        error = 0;
    }
    if (first_error == 0) {
        first_error = error;
    }
    destination = NO_DESCRIPTOR;
}

// Gives text to the descriptor, or keeps it when there is none.
void hand_over(const char* text, std::size_t size) {
    if (destination == NO_DESCRIPTOR) {
        kept.append(text, size);
    } else {
        write_fully(text, size);
    }
}

}  // namespace

void PendingOutput::hand_over() {
    if (used_ != 0) {
        ::hand_over(block_.data(), used_);
        used_ = 0;
    }
}

void PendingOutput::append_large(std::string_view text) {
    hand_over();
    if (text.size() > OUTPUT_BLOCK_SIZE) {
        ::hand_over(text.data(), text.size());
    } else {
        append(text);
    }
}

void send_output_to_standard_output() {
    use_binary_mode(STANDARD_OUTPUT);
    // A person at a terminal sees each text as it is written; a pipe or a
    // file gets the report in as few writes as its size needs.
    send_output_to(STANDARD_OUTPUT, is_terminal(STANDARD_OUTPUT));
}

void send_output_to(int descriptor, bool flush_every_write) {
    destination = descriptor;
    pending_output.each_write_ = flush_every_write;
    pending_output.used_ = 0;
    first_error = 0;
    write_calls = 0;
    kept.clear();
}

void keep_output_in_memory() {
    send_output_to(NO_DESCRIPTOR, false);
}

std::string take_output_from_memory() {
    pending_output.hand_over();
    return std::exchange(kept, {});
}

int finish_output() {
    pending_output.hand_over();
    if (destination != NO_DESCRIPTOR) {
        // Some file systems report a lost write only when the file is closed.
        close_destination();
        pending_output.each_write_ = false;
    }
    return std::exchange(first_error, 0);
}

std::size_t output_write_calls() {
    return write_calls;
}

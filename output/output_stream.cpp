// SPDX-License-Identifier: MIT
#include "output/output_stream.h"

#include <cerrno>
#include <utility>

#include "output/system_output.h"

int Output::wait_for_room_at_destination() const {
    // A signal that cuts a wait short only starts another.
    for (;;) {
        const int error = wait_for_room(destination_);
        if (error != EINTR) {
            return error;
        }
    }
}

void Output::write_fully(const char* text, std::size_t size) {
    while (size > 0 && first_error_ == 0) {
        errno = 0;
        const std::ptrdiff_t taken = write_some(destination_, text, size);
        ++write_calls_;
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
            first_error_ = wait_for_room_at_destination();
            continue;
        }
        first_error_ = error;
    }
}

void Output::close_destination() {
    int error = close_descriptor(destination_);
    // A close cut short by a signal has released the descriptor all the
    // same (Linux, the BSDs, macOS), and every byte had already been handed
    // to the system by a write that succeeded; closing again could close a
    // descriptor that another part of the process has opened since.
    if (error == EINTR) {
        error = 0;
    }
    if (first_error_ == 0) {
        first_error_ = error;
    }
    destination_ = NO_DESCRIPTOR;
}

void Output::hand_over(const char* text, std::size_t size) {
    if (destination_ == NO_DESCRIPTOR) {
        kept_.append(text, size);
    } else {
        write_fully(text, size);
    }
}

void Output::hand_over_block() {
    if (used_ != 0) {
        hand_over(block_.data(), used_);
        used_ = 0;
    }
}

void Output::append_large(std::string_view text) {
    hand_over_block();
    if (text.size() > OUTPUT_BLOCK_SIZE) {
        hand_over(text.data(), text.size());
    } else {
        append(text);
    }
}

void Output::send_to(int descriptor, bool flush_every_write) {
    destination_ = descriptor;
    each_write_ = flush_every_write;
    used_ = 0;
    first_error_ = 0;
    write_calls_ = 0;
    kept_.clear();
}

std::string Output::take_from_memory() {
    hand_over_block();
    return std::exchange(kept_, {});
}

int Output::finish() {
    hand_over_block();
    if (destination_ != NO_DESCRIPTOR) {
        // Some file systems report a lost write only when the file is closed.
        close_destination();
        each_write_ = false;
    }
    return std::exchange(first_error_, 0);
}

void send_output_to_standard_output() {
    use_binary_mode(STANDARD_OUTPUT);
    // A person at a terminal sees each text as it is written; a pipe or a
    // file gets the report in as few writes as its size needs.
    send_output_to(STANDARD_OUTPUT, is_terminal(STANDARD_OUTPUT));
}

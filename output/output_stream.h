// SPDX-License-Identifier: MIT
// Where the report's text goes and when it leaves the process.
//
// The write operations append to one pending block. On a terminal the
// block is handed over after every write, so each text appears the moment
// it is written; into a pipe or a file it is handed over when full and at
// the end, so the whole report costs one system call. Tests and benchmarks
// keep the text in memory instead.
//
// Handing over means: every byte reaches the descriptor, or the first
// failure is remembered and reported once by finish_output(). A short
// write is continued, an interrupted one retried, and a non-blocking
// descriptor whose buffer is full is waited for. After a failure the rest
// of the text is dropped; nothing is retried forever.
//
// The report is thousands of writes of a few bytes each, so appending is
// inline: a bounds check and a copy into the block, no call.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Size of the pending block; the whole report (about 16 KiB) fits in one.
inline constexpr std::size_t OUTPUT_BLOCK_SIZE = std::size_t{64} * 1024;

// The report's output: the text written but not yet handed over, where it
// goes, and how the handing over has gone so far. One object owns all of
// it; the process has one (`output` below), reached through the functions
// after the class.
class Output {
public:
    // Appends text to the block, handing it over first when it is full and
    // afterwards when every write is to be handed over (a terminal).
    void append(std::string_view text) {
        if (text.size() > OUTPUT_BLOCK_SIZE - used_) {
            append_large(text);
            return;
        }
        std::memcpy(block_.data() + used_, text.data(), text.size());
        used_ += text.size();
        if (each_write_) {
            hand_over_block();
        }
    }

    // Room for `size` bytes at the end of the block, for a number formatted
    // in place (size must be far below OUTPUT_BLOCK_SIZE). Follow with
    // commit(end), where `end` is one past the last byte formatted.
    // Formatting in place saves a copy per number: a run formats about
    // 2,100 of them, and formatting into a small buffer first made the
    // whole run about half as slow again.
    char* reserve(std::size_t size) {
        if (size > OUTPUT_BLOCK_SIZE - used_) {
            hand_over_block();
        }
        return block_.data() + used_;
    }

    void commit(const char* end) {
        used_ = static_cast<std::size_t>(end - block_.data());
        if (each_write_) {
            hand_over_block();
        }
    }

    // See send_output_to(), keep_output_in_memory(), take_output_from_memory(),
    // finish_output() and output_write_calls() below.
    void send_to(int descriptor, bool flush_every_write);
    void keep_in_memory() { send_to(NO_DESCRIPTOR, false); }
    std::string take_from_memory();
    int finish();
    [[nodiscard]] std::size_t write_calls() const { return write_calls_; }

private:
    // Descriptor that receives the text; NO_DESCRIPTOR while it is kept in memory.
    static constexpr int NO_DESCRIPTOR = -1;

    // Hands the block's text to the descriptor, or to memory, and empties it.
    void hand_over_block();
    // Appends text longer than the free part of the block.
    void append_large(std::string_view text);
    // Gives text to the descriptor, or keeps it when there is none.
    void hand_over(const char* text, std::size_t size);
    // Makes the descriptor take every byte of `text`, or records why it cannot.
    void write_fully(const char* text, std::size_t size);
    // Sleeps until the descriptor has room; 0, or the errno of a wait that failed.
    [[nodiscard]] int wait_for_room_at_destination() const;
    // Closes the descriptor; a failure counts only where nothing failed before.
    void close_destination();

    // The block is not cleared: the one Output lives in static storage,
    // which starts zeroed, and only bytes below used_ are ever read.
    // Clearing it added about 66,000 instructions to every start.
    std::array<char, OUTPUT_BLOCK_SIZE> block_;     // text written but not yet handed over
    std::size_t used_ = 0;                          // bytes at the front of block_ in use
    bool each_write_ = false;                       // hand over after every write (a terminal)
    int destination_ = NO_DESCRIPTOR;               // where the text goes
    std::string kept_;                              // text that left the block while no descriptor receives it
    int first_error_ = 0;                           // errno of the first failure; 0 while all have succeeded
    std::size_t write_calls_ = 0;                   // what output_write_calls() tells
};

// The one output of the process.
inline Output output;

// Sends all further text to standard output: after every write when it is
// a terminal, otherwise in blocks; bytes unchanged on every system.
void send_output_to_standard_output();

// Sends all further text to the open descriptor `descriptor`, after every
// write when `flush_every_write` is set, otherwise in blocks.
// finish_output() closes it.
inline void send_output_to(int descriptor, bool flush_every_write) {
    output.send_to(descriptor, flush_every_write);
}

// Keeps all further text in memory until take_output_from_memory(). This is
// where text goes until send_output_to() is called.
inline void keep_output_in_memory() {
    output.keep_in_memory();
}

// Returns the text kept in memory so far and forgets it.
inline std::string take_output_from_memory() {
    return output.take_from_memory();
}

// Hands over what is pending, closes the descriptor and checks that
// everything written has reached it. Returns 0, or the errno of the first
// failure (a write, a wait for room or the close). Text goes to memory
// afterwards; output_write_calls() still tells how many write calls were made.
inline int finish_output() {
    return output.finish();
}

// Write calls made on the descriptor since send_output_to(), failed and
// retried ones included.
inline std::size_t output_write_calls() {
    return output.write_calls();
}

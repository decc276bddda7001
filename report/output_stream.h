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

// Sends all further text to standard output: after every write when it is
// a terminal, otherwise in blocks; bytes unchanged on every system.
void send_output_to_standard_output();

// Sends all further text to the open descriptor `descriptor`, after every
// write when `flush_every_write` is set, otherwise in blocks.
// finish_output() closes it.
void send_output_to(int descriptor, bool flush_every_write);

// Keeps all further text in memory until take_output_from_memory(). This is
// where text goes until send_output_to() is called.
void keep_output_in_memory();

// Returns the text kept in memory so far and forgets it.
std::string take_output_from_memory();

// Hands over what is pending, closes the descriptor and checks that
// everything written has reached it. Returns 0, or the errno of the first
// failure (a write, a wait for room or the close). Text goes to memory afterwards;
// output_write_calls() still tells how many write calls were made.
int finish_output();

// Write calls made on the descriptor since send_output_to(), failed and
// retried ones included.
std::size_t output_write_calls();

// Size of the pending block; the whole report (about 16 KiB) fits in one.
inline constexpr std::size_t OUTPUT_BLOCK_SIZE = std::size_t{64} * 1024;

// The text written but not yet handed over. The write operations add to it
// through append(), reserve() and commit(); the block itself is reached by
// the functions above, which hand it over, and by nothing else.
class PendingOutput {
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
            hand_over();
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
            hand_over();
        }
        return block_.data() + used_;
    }

    void commit(const char* end) {
        used_ = static_cast<std::size_t>(end - block_.data());
        if (each_write_) {
            hand_over();
        }
    }

private:
    friend void send_output_to(int descriptor, bool flush_every_write);
    friend std::string take_output_from_memory();
    friend int finish_output();

    // Hands the block's text to the descriptor, or to memory, and empties it.
    void hand_over();
    // Appends text longer than the free part of the block.
    void append_large(std::string_view text);

    std::array<char, OUTPUT_BLOCK_SIZE> block_{};  // text written but not yet handed over
    std::size_t used_ = 0;                          // bytes at the front of block_ in use
    bool each_write_ = false;                       // hand over after every write (a terminal)
};

// The one pending block of the process.
inline PendingOutput pending_output;

#include "report/output_stream.h"

#include <cerrno>
#include <cstddef>

namespace {

// A pipe or file gets the text in blocks of this size; the whole report
// (about 16 KiB) fits in one.
constexpr std::size_t BLOCK_SIZE = std::size_t{64} * 1024;

// Text written but not yet handed to the stream.
std::string pending;

// The stream that receives the text; none while it is kept in memory.
std::FILE* destination = nullptr;

// Whether the stream gets every write at once (a terminal) or in blocks.
bool flush_each_write = false;

// errno of the first write that failed; 0 while all have succeeded.
int first_write_error = 0;

void hand_over_pending() {
    if (destination == nullptr || pending.empty()) {
        return;
    }
    // The stream is unbuffered, so this is one write(2) for the whole block.
    if (std::fwrite(pending.data(), 1, pending.size(), destination) != pending.size() &&
        first_write_error == 0) {
        first_write_error = errno != 0 ? errno : EIO;
    }
    pending.clear();
}

}  // namespace

void send_output_to(std::FILE* stream, bool flush_every_write) {
    // Our own buffer decides when text leaves; stdio must not split it again.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    destination = stream;
    flush_each_write = flush_every_write;
    first_write_error = 0;
    pending.clear();
    pending.reserve(BLOCK_SIZE);
}

void keep_output_in_memory() {
    destination = nullptr;
    flush_each_write = false;
    first_write_error = 0;
    pending.clear();
}

std::string take_output_from_memory() {
    std::string text;
    text.swap(pending);
    return text;
}

void append_output(std::string_view text) {
    pending.append(text);
    if (flush_each_write || pending.size() >= BLOCK_SIZE) {
        hand_over_pending();
    }
}

int finish_output() {
    hand_over_pending();
    if (destination != nullptr) {
        if (std::fflush(destination) != 0 && first_write_error == 0) {
            first_write_error = errno != 0 ? errno : EIO;
        }
        if (std::ferror(destination) != 0 && first_write_error == 0) {
            first_write_error = EIO;
        }
    }
    return first_write_error;
}

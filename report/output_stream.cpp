#include "report/output_stream.h"

#include <cerrno>
#include <utility>

namespace {

// The stream that receives the text; none while it is kept in memory.
std::FILE* destination = nullptr;

// Text that has left the block while no stream receives it.
std::string kept;

// errno of the first write that failed; 0 while all have succeeded.
int first_write_error = 0;

// Gives text to the stream, or keeps it when there is none.
void hand_over(const char* text, std::size_t size) {
    if (destination == nullptr) {
        kept.append(text, size);
        return;
    }
    // The stream is unbuffered, so this is one write(2) for the whole text.
    errno = 0;
    if (std::fwrite(text, 1, size, destination) != size && first_write_error == 0) {
        first_write_error = errno != 0 ? errno : EIO;
    }
}

void start_over(std::FILE* stream, bool flush_every_write) {
    destination = stream;
    output_each_write = flush_every_write;
    first_write_error = 0;
    output_block_used = 0;
    kept.clear();
}

}  // namespace

void hand_over_output_block() {
    if (output_block_used != 0) {
        hand_over(output_block.data(), output_block_used);
        output_block_used = 0;
    }
}

void append_large_output(std::string_view text) {
    hand_over_output_block();
    if (text.size() > OUTPUT_BLOCK_SIZE) {
        hand_over(text.data(), text.size());
    } else {
        append_output(text);
    }
}

void send_output_to(std::FILE* stream, bool flush_every_write) {
    // Our own block decides when text leaves; stdio must not split it again.
    std::setvbuf(stream, nullptr, _IONBF, 0);
    start_over(stream, flush_every_write);
}

void keep_output_in_memory() {
    start_over(nullptr, false);
}

std::string take_output_from_memory() {
    hand_over_output_block();
    return std::exchange(kept, {});
}

int finish_output() {
    hand_over_output_block();
    if (destination != nullptr) {
        errno = 0;
        if (std::fflush(destination) != 0 && first_write_error == 0) {
            first_write_error = errno != 0 ? errno : EIO;
        }
        if (std::ferror(destination) != 0 && first_write_error == 0) {
            first_write_error = EIO;
        }
    }
    return first_write_error;
}

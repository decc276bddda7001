// SPDX-License-Identifier: MIT
#include "output/system_output.h"

#include <cerrno>

#if defined(_WIN32)

#if !defined(WIN32_LEAN_AND_MEAN)
#define WIN32_LEAN_AND_MEAN
#endif
#if !defined(NOMINMAX)
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <climits>

void use_binary_mode(int descriptor) {
    _setmode(descriptor, _O_BINARY);
}

bool is_terminal(int descriptor) {
    // _isatty() is also true for the NUL device; only a console has a
    // console mode.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

int create_new_file(const char* path) {
    return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

std::ptrdiff_t write_some(int descriptor, const char* text, std::size_t size) {
    const auto chunk = static_cast<unsigned int>(size < INT_MAX ? size : INT_MAX);
    return _write(descriptor, text, chunk);
}

bool is_would_block(int error) {
    return error == EAGAIN;
}

int wait_for_room(int /*descriptor*/) {
    // The C runtime's descriptors are always blocking, so a write never
    // reports that it would block: there is nothing to wait for.
    return ENOSYS;
}

int close_descriptor(int descriptor) {
    return _close(descriptor) == 0 ? 0 : errno;
}

#else

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

void use_binary_mode(int /*descriptor*/) {
    // POSIX descriptors never translate bytes.
}

bool is_terminal(int descriptor) {
    return isatty(descriptor) == 1;
}

int create_new_file(const char* path) {
    // Read and write for all, less the umask: as any program creates a file.
    constexpr mode_t NEW_FILE_MODE = 0666;
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
}

std::ptrdiff_t write_some(int descriptor, const char* text, std::size_t size) {
    return write(descriptor, text, size);
}

bool is_would_block(int error) {
    // EWOULDBLOCK is EAGAIN on Linux, but need not be elsewhere.
    return error == EAGAIN || error == EWOULDBLOCK;
}

int wait_for_room(int descriptor) {
    pollfd target{descriptor, POLLOUT, 0};
    constexpr int NO_TIME_LIMIT = -1;
    // Writable, or broken (POLLERR, POLLHUP): the next write tells.
    return poll(&target, 1, NO_TIME_LIMIT) >= 0 ? 0 : errno;
}

int close_descriptor(int descriptor) {
    return close(descriptor) == 0 ? 0 : errno;
}

#endif

// SPDX-License-Identifier: MIT
// The calls on an output descriptor that differ between operating systems.
//
// This is the program's one place for platform differences: POSIX systems
// (Linux, macOS, the BSDs) and Windows (MinGW and MSVC) each get their own
// short implementation in system_output.cpp. Each function is one call
// on the system and decides nothing; what to do with its result (retry,
// wait, give up) is decided above it, in portable C++.
#pragma once

#include <cstddef>

// The descriptors of standard output and standard error on every supported system.
inline constexpr int STANDARD_OUTPUT = 1;
inline constexpr int STANDARD_ERROR = 2;

// Creates the file `path`, which must not exist yet, for writing bytes
// unchanged, with the permissions a new file gets. Returns its descriptor,
// or -1 with errno set.
int create_new_file(const char* path);

// Makes `descriptor` pass bytes through unchanged. Windows' C runtime would
// otherwise write every line feed as a carriage return and a line feed.
void use_binary_mode(int descriptor);

// True when `descriptor` is a terminal or a console window that a person
// is watching.
bool is_terminal(int descriptor);

// One write call: the number of bytes taken, or -1 with errno set. Some
// devices take 0 bytes of a non-empty text without an error; what that
// means is left to the caller.
std::ptrdiff_t write_some(int descriptor, const char* text, std::size_t size);

// True when `error` means "would block, try again later" (EAGAIN,
// EWOULDBLOCK): the descriptor is non-blocking and its buffer is full.
bool is_would_block(int error);

// One wait, without a time limit and without spinning, until `descriptor`
// can take more bytes. Returns 0 when it can (or is broken: the next write
// tells), otherwise the errno of the wait, EINTR when a signal cut it short.
int wait_for_room(int descriptor);

// Closes `descriptor`. Returns 0, or the errno that the close reported, as
// it stands (a file system may report a lost write only here; EINTR when a
// signal cut the close short).
int close_descriptor(int descriptor);

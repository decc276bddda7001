// The calls on an output descriptor that differ between operating systems.
//
// This is the program's one place for platform differences: POSIX systems
// (Linux, macOS, the BSDs) and Windows (MinGW and MSVC) each get their own
// short implementation in system_output.cpp. Everything above it is
// portable C++.
#pragma once

#include <cstddef>

// The descriptor of standard output on every supported system.
inline constexpr int STANDARD_OUTPUT = 1;

// Makes `descriptor` pass bytes through unchanged. Windows' C runtime would
// otherwise write every line feed as a carriage return and a line feed.
void use_binary_mode(int descriptor);

// True when `descriptor` is a terminal or a console window that a person
// is watching.
bool is_terminal(int descriptor);

// One write call: the number of bytes taken (at least one), or -1 with
// errno set. A return of 0 for a non-empty text is possible on some
// devices and is left to the caller.
std::ptrdiff_t write_some(int descriptor, const char* text, std::size_t size);

// True when `error` means "would block, try again later" (EAGAIN,
// EWOULDBLOCK): the descriptor is non-blocking and its buffer is full.
bool is_would_block(int error);

// Sleeps until `descriptor` can take more bytes, without spinning. Returns
// false when the system cannot wait for it.
bool wait_until_writable(int descriptor);

// Closes `descriptor`. Returns 0, or the errno that the close reported
// (a file system may report a lost write only here).
int close_descriptor(int descriptor);

// SPDX-License-Identifier: MIT
// A pseudo-terminal in raw mode, as the tests give one to a writer: the
// bytes written to its line arrive unchanged (no carriage return added)
// at its screen side. POSIX only.
#pragma once

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

struct RawTerminal {
    int screen = -1;  // where the test reads what the terminal shows
    int line = -1;    // what a writer writes to, as to a terminal
};

// Opens a new raw pseudo-terminal; fails the current test and returns -1s
// where the system has none.
inline RawTerminal open_raw_terminal() {
    RawTerminal terminal;
    terminal.screen = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal.screen < 0 || grantpt(terminal.screen) != 0 || unlockpt(terminal.screen) != 0) {
        ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
        return terminal;
    }
    terminal.line = open(ptsname(terminal.screen), O_RDWR | O_NOCTTY);
    termios mode{};
    tcgetattr(terminal.line, &mode);
    cfmakeraw(&mode);
    tcsetattr(terminal.line, TCSANOW, &mode);
    return terminal;
}

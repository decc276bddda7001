// SPDX-License-Identifier: MIT
// What a signal that stops the process removes first.
//
// A set of files written into a folder keeps hidden files there, and
// perhaps folders it made, until it is done. A signal whose default action
// ends the process (Ctrl-C's SIGINT, SIGTERM, SIGHUP, SIGQUIT, a broken
// pipe's SIGPIPE, a file-size limit's SIGXFSZ) would leave them behind.
// While any path is listed here, each of these signals that the process
// does not ignore first removes every listed path, the latest listed
// first (a file before the folder that holds it, a folder before the one
// that holds it), and then ends the process by the same signal with its
// default action, so that whoever started it sees what stopped it.
//
// A signal handler may only make calls that are safe at any moment, so
// the paths are copied beforehand into fixed buffers and the handler only
// unlinks, removes folders, resets and raises. The list is changed only
// while the signals are held (SignalsHeld below), so the handler never
// reads half an entry. SIGKILL, a crash or a power cut run no handler at all.
//
// On Windows the functions do nothing: a console's Ctrl-C reaches the
// program on another thread, and an open file cannot be removed there.
#pragma once

// While an object of this class lives, the signals above wait instead of
// arriving; one that came meanwhile arrives when the last holder ends.
// Holders may nest.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
    SignalsHeld(SignalsHeld&&) = delete;
    SignalsHeld& operator=(SignalsHeld&&) = delete;
};

// Lists a file (`is_folder` false) or an empty folder to be removed should
// one of the signals stop the process. Call only while the signals are
// held. Returns the entry's number for forget_on_signal(), or -1 when the
// path is longer than the list keeps or the list is full.
int remove_on_signal(const char* path, bool is_folder);

// Takes entry `entry` (a number remove_on_signal() returned; -1 is
// ignored) off the list. Call only while the signals are held. Once the
// list is empty, the signals are handled as they were before.
void forget_on_signal(int entry);

// True when one of the signals above, not ignored, has come while they
// are held: the process ends as soon as the holders let it through.
bool stop_signal_waiting();

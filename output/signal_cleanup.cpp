// SPDX-License-Identifier: MIT
#include "output/signal_cleanup.h"

#if defined(_WIN32)

SignalsHeld::SignalsHeld() = default;
SignalsHeld::~SignalsHeld() = default;

int remove_on_signal(const char* /*path*/, bool /*is_folder*/) {
    return 0;
}

void forget_on_signal(int /*entry*/) {}

bool stop_signal_waiting() {
    return false;
}

#else

#include <csignal>
#include <cstddef>
#include <cstring>

#include <unistd.h>

namespace {

// The signals whose default action ends the process and that a user, the
// shell or the system sends to a running program.
constexpr int STOP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ};
constexpr std::size_t STOP_SIGNAL_COUNT = sizeof STOP_SIGNALS / sizeof STOP_SIGNALS[0];

// Linux takes no path of 4096 bytes or more; a set of files lists its
// files and the folders it made, a few of each.
constexpr std::size_t PATH_CAPACITY = 4096;
constexpr int ENTRY_CAPACITY = 64;

enum : int { FREE = 0, A_FILE = 1, A_FOLDER = 2 };

struct Entry {
    char path[PATH_CAPACITY];
    volatile std::sig_atomic_t kind;
};

// Static storage: in place before any signal can come, never allocated.
Entry entries[ENTRY_CAPACITY];
volatile std::sig_atomic_t listed_end = 0;  // one past the last entry in use
int listed = 0;                             // entries in use

// How each signal was handled before the first entry was listed, and
// whether the handler below took it over (an ignored signal stays ignored).
struct sigaction previous_actions[STOP_SIGNAL_COUNT];
bool taken_over[STOP_SIGNAL_COUNT];

// Nesting depth of SignalsHeld, and the mask to restore after the outermost.
int hold_depth = 0;
sigset_t mask_before_hold;

sigset_t stop_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const int number : STOP_SIGNALS) {
        sigaddset(&set, number);
    }
    return set;
}

// Only async-signal-safe calls here: unlink, rmdir, signal, raise.
void remove_listed_and_stop(int number) {
    for (std::sig_atomic_t slot = listed_end; slot-- > 0;) {
        const Entry& entry = entries[slot];
        if (entry.kind == A_FILE) {
            unlink(entry.path);
        } else if (entry.kind == A_FOLDER) {
            rmdir(entry.path);
        }
    }
    // The signal is blocked while its handler runs: raised again with its
    // default action, it ends the process the moment the handler returns.
    signal(number, SIG_DFL);
    raise(number);
}

void take_over_signals() {
    struct sigaction action {};
    action.sa_handler = remove_listed_and_stop;
    action.sa_mask = stop_signal_set();  // one handler at a time
    for (std::size_t i = 0; i < STOP_SIGNAL_COUNT; ++i) {
        sigaction(STOP_SIGNALS[i], nullptr, &previous_actions[i]);
        taken_over[i] = previous_actions[i].sa_handler != SIG_IGN;
        if (taken_over[i]) {
            sigaction(STOP_SIGNALS[i], &action, nullptr);
        }
    }
}

void give_back_signals() {
    for (std::size_t i = 0; i < STOP_SIGNAL_COUNT; ++i) {
        if (taken_over[i]) {
            sigaction(STOP_SIGNALS[i], &previous_actions[i], nullptr);
            taken_over[i] = false;
        }
    }
}

}  // namespace

SignalsHeld::SignalsHeld() {
    if (hold_depth++ == 0) {
        const sigset_t stop = stop_signal_set();
        sigprocmask(SIG_BLOCK, &stop, &mask_before_hold);
    }
}

SignalsHeld::~SignalsHeld() {
    if (--hold_depth == 0) {
        sigprocmask(SIG_SETMASK, &mask_before_hold, nullptr);
    }
}

int remove_on_signal(const char* path, bool is_folder) {
    const std::size_t length = std::strlen(path);
    if (length >= PATH_CAPACITY || listed_end == ENTRY_CAPACITY) {
        return -1;
    }
    if (listed == 0) {
        take_over_signals();
    }
    const int slot = listed_end;
    std::memcpy(entries[slot].path, path, length + 1);
    entries[slot].kind = is_folder ? A_FOLDER : A_FILE;
    listed_end = slot + 1;
    ++listed;
    return slot;
}

void forget_on_signal(int entry) {
    if (entry < 0 || entry >= listed_end || entries[entry].kind == FREE) {
        return;
    }
    entries[entry].kind = FREE;
    while (listed_end > 0 && entries[listed_end - 1].kind == FREE) {
        listed_end = listed_end - 1;
    }
    if (--listed == 0) {
        give_back_signals();
    }
}

bool stop_signal_waiting() {
    sigset_t waiting;
    if (sigpending(&waiting) != 0) {
        return false;
    }
    for (std::size_t i = 0; i < STOP_SIGNAL_COUNT; ++i) {
        if (taken_over[i] && sigismember(&waiting, STOP_SIGNALS[i]) == 1) {
            return true;
        }
    }
    return false;
}

#endif

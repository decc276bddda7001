// SPDX-License-Identifier: MIT
// Making the system's close of standard output fail, for a program about
// to be started: the only way to see, from outside, which error a program
// reports when its last close fails. Linux only (a seccomp filter); where
// the system has none or refuses it, nothing changes and the caller is told.
#pragma once

// Whether this system can make a close fail here (asked once, of a child
// process, so that the caller's own closes are never touched).
bool can_make_close_fail();

// From now on every close(1) of this process, and of the programs it
// executes, fails with `error` and leaves the descriptor open. Only for a
// child between fork and exec: it makes system calls and nothing else.
// Returns false where the system refuses.
bool make_close_of_standard_output_fail(int error);

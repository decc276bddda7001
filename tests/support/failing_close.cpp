// SPDX-License-Identifier: MIT
#include "support/failing_close.h"

#if defined(__linux__)

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>

bool make_close_of_standard_output_fail(int error) {
    // The filter reads the low 32 bits of the first argument: the second
    // half of the 64-bit field on a big-endian machine. It is a test
    // fixture, not a fence: no check of the calling convention is needed.
    constexpr std::uint32_t low_half = std::endian::native == std::endian::big ? 4 : 0;
    const auto first_argument = static_cast<std::uint32_t>(offsetof(seccomp_data, args)) + low_half;
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<std::uint32_t>(offsetof(seccomp_data, nr))),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(__NR_close), 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, first_argument),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 1, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    // Without new privileges, an unprivileged process may install a filter.
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

bool can_make_close_fail() {
    static const bool can = [] {
        const pid_t child = fork();
        if (child == 0) {
            const bool failed = make_close_of_standard_output_fail(EIO) && close(1) == -1 && errno == EIO;
            _exit(failed ? 0 : 1);
        }
        int status = 0;
        while (child > 0 && waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }();
    return can;
}

#else

bool make_close_of_standard_output_fail(int /*error*/) {
    return false;
}

bool can_make_close_fail() {
    return false;
}

#endif

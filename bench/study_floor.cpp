// SPDX-License-Identifier: MIT
// study_floor RUNS: the floor that barbershop-study's speed is measured
// against. It simulates the same runs as a study from state 1 (the study's
// N runs and its T truth runs: RUNS = N + T), with the same draws and the
// same queue arithmetic, and nothing else: no model state, no statistics,
// no text but one line of totals, printed so that no work can be left out.
// Self-contained on purpose: it shares no code with the program it measures.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

std::uint32_t state = 1;

int draw() {
    state = state * 22695477U + 1U;
    return static_cast<int>((state >> 16U) & 0x7FFFU);
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t runs = 0;
    if (argc != 2 || std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), runs).ec != std::errc{}) {
        std::fputs("usage: study_floor RUNS\n", stderr);
        return 2;
    }
    std::uint64_t customers = 0;
    std::uint64_t waiters = 0;
    std::uint64_t queued = 0;
    std::uint64_t idle = 0;
    for (std::uint64_t run = 0; run < runs; ++run) {
        for (int day = 0; day < 20; ++day) {
            int arrival = 0;
            int end = 0;
            bool long_class = false;
            while (arrival <= 480) {
                const int short_gap = draw() % 20 + 25;
                const int long_gap = draw() % 40 + 40;
                int service = draw() % 12;
                if (long_class) {
                    service += draw() % 4 + 20;
                } else {
                    service += 12;
                }
                arrival += long_class ? long_gap : short_gap;
                const int start = arrival < end ? end : arrival;
                waiters += start > arrival ? 1U : 0U;
                queued += static_cast<unsigned>(start - arrival);
                idle += static_cast<unsigned>(start - end);
                end = start + service;
                long_class = !long_class;
                ++customers;
            }
        }
    }
    std::printf("%llu customers, %llu waited, %llu minutes queued, %llu minutes idle\n",
                static_cast<unsigned long long>(customers), static_cast<unsigned long long>(waiters),
                static_cast<unsigned long long>(queued), static_cast<unsigned long long>(idle));
    return 0;
}

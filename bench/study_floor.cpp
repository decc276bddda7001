// SPDX-License-Identifier: MIT
// study_floor RUNS: the floor that barbershop-study's speed is measured
// against. It simulates the same runs as a study from state 1 (the study's
// N runs and its T truth runs: RUNS = N + T) with the model's draws and the
// model's arithmetic for each customer: the nine figures of its row, and
// the day's totals of waiters, waiting column and idle minutes as floats
// rounded at every store, and the run's most waiters on one day. Nothing
// else: no customer table, no variables outside the loop, no statistics, no
// text but one line of totals, printed so that no work can be left out.
// Self-contained on purpose: it shares no code with the program it measures.
#include <algorithm>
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
    std::uint64_t cells = 0;  // every figure of every row, summed
    double day_totals = 0;    // every day's three float totals, summed
    std::uint64_t most_waiters = 0;
    for (std::uint64_t run = 0; run < runs; ++run) {
        int most = 0;
        for (int day = 0; day < 20; ++day) {
            int arrival = 0;
            int end = 0;
            bool long_class = false;
            float waiters = 0;
            float waiting_column = 0;
            float idle = 0;
            while (arrival <= 480) {
                const int short_gap = draw() % 20 + 25;
                const int long_gap = draw() % 40 + 40;
                int service = draw() % 12;
                if (long_class) {
                    service += draw() % 4 + 20;
                } else {
                    service += 12;
                }
                const int gap = long_class ? long_gap : short_gap;
                arrival += gap;
                const int start = std::max(arrival, end);
                const int queued = start - arrival;
                const int waited = queued > 0 ? queued : 1;
                if (queued > 0) {
                    waiters = static_cast<float>(static_cast<double>(waiters) + 1.0);
                }
                waiting_column = static_cast<float>(static_cast<double>(waiting_column) + waited);
                const int customer_idle = start - end;
                idle = static_cast<float>(static_cast<double>(idle) + customer_idle);
                end = start + service;
                if (static_cast<float>(most) < waiters) {
                    most = static_cast<int>(waiters);
                }
                cells += static_cast<std::uint64_t>(gap + service + arrival + start + end + waited +
                                                    (end - arrival) + customer_idle);
                long_class = !long_class;
                ++customers;
            }
            day_totals += static_cast<double>(waiters) + waiting_column + idle;
        }
        most_waiters += static_cast<std::uint64_t>(most);
    }
    std::printf("%llu customers, %llu summed cells, %g summed day totals, %llu summed run maxima\n",
                static_cast<unsigned long long>(customers), static_cast<unsigned long long>(cells), day_totals,
                static_cast<unsigned long long>(most_waiters));
    return 0;
}

// SPDX-License-Identifier: MIT
// study_floor [--locals] RUNS: the floor that barbershop-study's speed is
// measured against. It simulates the runs of a study from state 1 (RUNS =
// the study's N runs plus its T truth runs, 20 days each) and does the work
// the model's own rules ask for, and nothing more:
//   - the model's draws and queue arithmetic for each customer;
//   - each customer's nine cells stored in a customer table of 16-bit cells
//     (20 rows of 10), addressed through nine global column variables, and
//     the predecessor's arrival and end of service read back from the table;
//   - the day's totals (waiters, the waiting column, idle minutes) as floats
//     rounded at every store;
//   - then the day's six measures (customers, share who waited, minutes
//     queued per customer, mean number waiting, idle share, most waiting at
//     once), and each run's 20-day t-interval of each measure.
// With --locals the same, but the cells live in local variables: no table,
// no column variables; what the table costs is the difference.
// One line of totals is printed, so that no work can be left out.
// Self-contained on purpose: it shares no code with the program it measures.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string_view>

namespace {

constexpr int DAYS = 20;
constexpr int DAY_END = 480;        // customers come while the clock is at most this
constexpr double T_FACTOR = 2.093;  // Student t, 19 degrees of freedom, 95 %
constexpr int MEASURES = 6;

std::uint32_t state = 1;

int draw() {
    state = state * 22695477U + 1U;
    return static_cast<int>((state >> 16U) & 0x7FFFU);
}

float add_rounded(float total, int value) {
    return static_cast<float>(static_cast<double>(total) + value);
}

// The customer table and the nine variables that hold its column numbers.
std::int16_t table[20][10];
std::int16_t col_id;
std::int16_t col_gap;
std::int16_t col_service;
std::int16_t col_arrival;
std::int16_t col_start;
std::int16_t col_end;
std::int16_t col_waited;
std::int16_t col_in_system;
std::int16_t col_idle;

using Measures = std::array<double, MEASURES>;

// The measures from a day's totals. `most_waiting` is the most customers
// waiting at any arrival.
Measures measures_of(int customers, float waiters, float waiting_column, float idle, int last_end,
                     int most_waiting) {
    const double n = customers;
    const double span = last_end;
    const double queued = static_cast<double>(waiting_column) - (customers - static_cast<int>(waiters));
    return {n, waiters / n, queued / n, queued / span, idle / span, static_cast<double>(most_waiting)};
}

// One day with every cell in the table.
Measures table_day() {
    col_id = 0;
    col_gap = 1;
    col_service = 2;
    col_arrival = 3;
    col_start = 4;
    col_end = 5;
    col_waited = 6;
    col_in_system = 7;
    col_idle = 8;
    float waiters = 0;
    float waiting_column = 0;
    float idle = 0;
    int clock = 0;
    int id = 1;
    bool long_class = false;
    while (clock <= DAY_END) {
        const int short_gap = draw() % 20 + 25;
        const int long_gap = draw() % 40 + 40;
        int service = draw() % 12;
        service += long_class ? draw() % 4 + 20 : 12;
        const int gap = long_class ? long_gap : short_gap;
        std::int16_t* row = table[id];
        const std::int16_t* before = table[id - 1];
        const int arrival = before[col_arrival] + gap;
        const int previous_end = before[col_end];
        const int start = std::max(arrival, previous_end);
        const int waited = start > arrival ? start - arrival : 1;
        if (start > arrival) {
            waiters = add_rounded(waiters, 1);
        }
        waiting_column = add_rounded(waiting_column, waited);
        const int end = start + service;
        idle = add_rounded(idle, start - previous_end);
        row[col_id] = static_cast<std::int16_t>(id);
        row[col_gap] = static_cast<std::int16_t>(gap);
        row[col_service] = static_cast<std::int16_t>(service);
        row[col_arrival] = static_cast<std::int16_t>(arrival);
        row[col_start] = static_cast<std::int16_t>(start);
        row[col_end] = static_cast<std::int16_t>(end);
        row[col_waited] = static_cast<std::int16_t>(waited);
        row[col_in_system] = static_cast<std::int16_t>(end - arrival);
        row[col_idle] = static_cast<std::int16_t>(start - previous_end);
        clock += gap;
        long_class = !long_class;
        ++id;
    }
    const int customers = id - 1;
    // The queue at a waiting customer's arrival: it and the earlier ones
    // whose service starts later. Under two waiters it is their number.
    int most_waiting = static_cast<int>(waiters);
    if (most_waiting >= 2) {
        most_waiting = 0;
        for (int c = 1; c <= customers; ++c) {
            const int arrival = table[c][col_arrival];
            if (table[c][col_start] > arrival) {
                int waiting = 1;
                for (int e = c - 1; e >= 1 && table[e][col_start] > arrival; --e) {
                    ++waiting;
                }
                most_waiting = std::max(most_waiting, waiting);
            }
        }
    }
    return measures_of(customers, waiters, waiting_column, idle, table[customers][col_end], most_waiting);
}

// The same day with every cell in a local variable: no table.
Measures local_day() {
    float waiters = 0;
    float waiting_column = 0;
    float idle = 0;
    int arrival = 0;
    int end = 0;
    int customers = 0;
    bool long_class = false;
    // Starts of service of the customers still possibly queued, newest last.
    std::array<int, 20> starts{};
    std::array<int, 20> arrivals{};
    while (arrival <= DAY_END) {
        const int short_gap = draw() % 20 + 25;
        const int long_gap = draw() % 40 + 40;
        int service = draw() % 12;
        service += long_class ? draw() % 4 + 20 : 12;
        const int gap = long_class ? long_gap : short_gap;
        arrival += gap;
        const int start = std::max(arrival, end);
        const int waited = start > arrival ? start - arrival : 1;
        if (start > arrival) {
            waiters = add_rounded(waiters, 1);
        }
        waiting_column = add_rounded(waiting_column, waited);
        idle = add_rounded(idle, start - end);
        end = start + service;
        arrivals[static_cast<std::size_t>(customers)] = arrival;
        starts[static_cast<std::size_t>(customers)] = start;
        long_class = !long_class;
        ++customers;
    }
    int most_waiting = static_cast<int>(waiters);
    if (most_waiting >= 2) {
        most_waiting = 0;
        for (int c = 0; c < customers; ++c) {
            const int at = arrivals[static_cast<std::size_t>(c)];
            if (starts[static_cast<std::size_t>(c)] > at) {
                int waiting = 1;
                for (int e = c - 1; e >= 0 && starts[static_cast<std::size_t>(e)] > at; --e) {
                    ++waiting;
                }
                most_waiting = std::max(most_waiting, waiting);
            }
        }
    }
    return measures_of(customers, waiters, waiting_column, idle, end, most_waiting);
}

}  // namespace

int main(int argc, char** argv) {
    bool locals = false;
    int first = 1;
    if (argc == 3 && std::string_view(argv[1]) == "--locals") {
        locals = true;
        first = 2;
    }
    std::uint64_t runs = 0;
    if (argc != first + 1 ||
        std::from_chars(argv[first], argv[first] + std::strlen(argv[first]), runs).ec != std::errc{}) {
        std::fputs("usage: study_floor [--locals] RUNS\n", stderr);
        return 2;
    }
    // Each measure's interval middles and widths, summed over the runs.
    std::array<double, MEASURES> middles{};
    std::array<double, MEASURES> widths{};
    for (std::uint64_t run = 0; run < runs; ++run) {
        std::array<Measures, DAYS> days{};
        if (locals) {
            std::generate(days.begin(), days.end(), local_day);
        } else {
            std::generate(days.begin(), days.end(), table_day);
        }
        for (std::size_t m = 0; m < MEASURES; ++m) {
            const double mean = std::accumulate(days.begin(), days.end(), 0.0,
                                                [m](double sum, const Measures& day) { return sum + day[m]; }) /
                                DAYS;
            const double squares =
                std::accumulate(days.begin(), days.end(), 0.0, [m, mean](double sum, const Measures& day) {
                    return sum + (day[m] - mean) * (day[m] - mean);
                });
            const double half_width = T_FACTOR * std::sqrt(squares / (DAYS - 1)) / std::sqrt(double{DAYS});
            const double lower = mean - half_width;
            const double upper = mean + half_width;
            middles[m] += (lower + upper) / 2;
            widths[m] += upper - lower;
        }
    }
    // Each measure's mean over all days, and its intervals' mean width.
    std::printf("%llu runs of %d days; per measure, the mean and the intervals' mean width:",
                static_cast<unsigned long long>(runs), DAYS);
    for (std::size_t m = 0; m < MEASURES; ++m) {
        std::printf(" %.9g %.9g", middles[m] / static_cast<double>(runs), widths[m] / static_cast<double>(runs));
    }
    std::printf("\n");
    return 0;
}

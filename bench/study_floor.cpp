// SPDX-License-Identifier: MIT
// study_floor: the floor that barbershop-study's and barbershop-days' speed
// is measured against. It simulates the same days as the program it stands
// beside, from state 1, and does the work the model's own rules ask for,
// and nothing more:
//   - the model's draws and queue arithmetic for each customer;
//   - each customer's nine cells stored in a customer table of 16-bit cells
//     (20 rows of 10), addressed through nine global column variables, and
//     the predecessor's arrival and end of service read back from the table;
//   - the day's totals (waiters, the waiting column, idle minutes) as floats
//     rounded at every store;
//   - then the day's six measures (customers, share who waited, minutes
//     queued per customer, mean number waiting, idle share, most waiting at
//     once), and what the program's tables are made of:
//
//   study_floor [--locals] study D[,D...] RUNS TRUTH_RUNS
//     barbershop-study --days D[,D...] --runs RUNS --truth-runs TRUTH_RUNS:
//     for each D, RUNS runs of D days with each run's D-day t-interval of
//     each measure, then TRUTH_RUNS runs of 20 days whose days are summed
//     per measure (the truth's mean and its Monte-Carlo SE).
//   study_floor [--locals] rule RUNS MOST_DAYS TRUTH_RUNS
//     barbershop-days --runs RUNS --most-days MOST_DAYS --truth-runs
//     TRUTH_RUNS, at precision 0.05 and look-ahead 5: RUNS applications of
//     the replication rule, each day's running mean and variance and
//     relative half-width per measure until the measure has its answer, and
//     the answers judged against the truth of the 20 TRUTH_RUNS days after.
//
// With --locals the same, but the cells live in local variables: no table,
// no column variables; what the table costs is the difference.
// One line of totals is printed, so that no work can be left out; it also
// shows that the floor ran the program's days (the rule's mean days per
// measure are the program's days_mean). Self-contained on purpose: it
// shares no code with the programs it measures; the Student-t quantiles
// come from Boost.Math, each computed once.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <numeric>
#include <string_view>
#include <vector>

#include <boost/math/distributions/students_t.hpp>

namespace {

constexpr int TRUTH_RUN_DAYS = 20;
constexpr int DAY_END = 480;  // customers come while the clock is at most this
constexpr std::size_t MEASURES = 6;
constexpr double PRECISION = 0.05;    // the rule's P
constexpr std::uint64_t LOOK_AHEAD = 5;  // the rule's K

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

using Day = Measures (*)();

// t(0.975, df).
double t_quantile(std::uint64_t df) {
    return boost::math::quantile(boost::math::students_t(static_cast<double>(df)), 0.975);
}

// Sums of each measure's days and of their squares: the truth's mean and
// its Monte-Carlo SE.
struct Sums {
    std::array<double, MEASURES> values{};
    std::array<double, MEASURES> squares{};
    std::uint64_t days = 0;

    void add(const Measures& day) {
        for (std::size_t m = 0; m < MEASURES; ++m) {
            values[m] += day[m];
            squares[m] += day[m] * day[m];
        }
        ++days;
    }
    [[nodiscard]] double mean(std::size_t m) const { return values[m] / static_cast<double>(days); }
    [[nodiscard]] double mcse(std::size_t m) const {
        const auto n = static_cast<double>(days);
        return std::sqrt((squares[m] - values[m] * values[m] / n) / (n - 1) / n);
    }
};

Sums truth_days(Day day, std::uint64_t truth_runs) {
    Sums truth;
    for (std::uint64_t day_number = 0; day_number < truth_runs * TRUTH_RUN_DAYS; ++day_number) {
        truth.add(day());
    }
    return truth;
}

// For each D: RUNS runs of D days, each run's t-interval of each measure
// from its days' mean and sd (two passes over the run's days), then the
// truth's days.
void study(Day day, const std::vector<std::uint64_t>& days_list, std::uint64_t runs, std::uint64_t truth_runs) {
    for (const std::uint64_t days : days_list) {
        const double t = t_quantile(days - 1);
        const double root_days = std::sqrt(static_cast<double>(days));
        std::vector<Measures> run_days(days);
        // Each measure's interval middles and widths, summed over the runs.
        std::array<double, MEASURES> middles{};
        std::array<double, MEASURES> widths{};
        for (std::uint64_t run = 0; run < runs; ++run) {
            std::generate(run_days.begin(), run_days.end(), day);
            for (std::size_t m = 0; m < MEASURES; ++m) {
                const double sum = std::accumulate(run_days.begin(), run_days.end(), 0.0,
                                                   [m](double total, const Measures& values) { return total + values[m]; });
                const double mean = sum / static_cast<double>(days);
                const double squares = std::accumulate(
                    run_days.begin(), run_days.end(), 0.0, [m, mean](double total, const Measures& values) {
                        return total + (values[m] - mean) * (values[m] - mean);
                    });
                const double half_width = t * std::sqrt(squares / static_cast<double>(days - 1)) / root_days;
                const double lower = mean - half_width;
                const double upper = mean + half_width;
                middles[m] += (lower + upper) / 2;
                widths[m] += upper - lower;
            }
        }
        const Sums truth = truth_days(day, truth_runs);
        std::printf("%llu runs of %llu days; per measure, the intervals' mean middle and width, the truth and its SE:",
                    static_cast<unsigned long long>(runs), static_cast<unsigned long long>(days));
        for (std::size_t m = 0; m < MEASURES; ++m) {
            std::printf(" %.6g %.6g %.6g %.3g", middles[m] / static_cast<double>(runs),
                        widths[m] / static_cast<double>(runs), truth.mean(m), truth.mcse(m));
        }
        std::printf("\n");
    }
}

// One measure's answer from one application of the rule.
struct Answer {
    std::uint64_t days = 0;  // 0: none within the most days
    double mean = 0;
    double lower = 0;
    double upper = 0;
};

// One measure's running mean and variance (Welford), and the stretch of
// days whose relative half-width is within the precision.
struct MeasureRule {
    std::uint64_t n = 0;
    double mean = 0;
    double squared_deviations = 0;
    Answer stretch_start;  // the stretch's first day (days 0: no stretch)
    Answer answer;
};

// RUNS applications of the rule, then the truth's days, then each answer
// judged against the truth.
void rule(Day day, std::uint64_t runs, std::uint64_t most_days, std::uint64_t truth_runs) {
    std::vector<double> t_by_df{0};  // t(0.975, df) at index df, computed as the days first reach it
    std::vector<std::array<Answer, MEASURES>> answers(runs);
    for (std::array<Answer, MEASURES>& application : answers) {
        std::array<MeasureRule, MEASURES> rules{};
        std::size_t answered = 0;
        for (std::uint64_t n = 1; answered < MEASURES && n <= most_days; ++n) {
            const Measures values = day();
            while (n >= 3 && t_by_df.size() < n) {
                t_by_df.push_back(t_quantile(t_by_df.size()));
            }
            const double t = n >= 3 ? t_by_df[n - 1] : 0;
            const double root_n = std::sqrt(static_cast<double>(n));
            for (std::size_t m = 0; m < MEASURES; ++m) {
                MeasureRule& r = rules[m];
                if (r.answer.days != 0) {
                    continue;
                }
                r.n = n;
                const double from_old_mean = values[m] - r.mean;
                r.mean += from_old_mean / static_cast<double>(n);
                r.squared_deviations += from_old_mean * (values[m] - r.mean);
                if (n < 3) {
                    continue;
                }
                const double half_width = t * std::sqrt(r.squared_deviations / static_cast<double>(n - 1)) / root_n;
                const double relative_half_width =
                    r.mean == 0 ? std::numeric_limits<double>::infinity() : half_width / std::abs(r.mean);
                if (!(relative_half_width <= PRECISION)) {
                    r.stretch_start.days = 0;
                    continue;
                }
                if (r.stretch_start.days == 0) {
                    r.stretch_start = {n, r.mean, r.mean - half_width, r.mean + half_width};
                }
                const std::uint64_t first = r.stretch_start.days;
                const std::uint64_t look_ahead = first <= 100 ? LOOK_AHEAD : LOOK_AHEAD * first / 100;
                if (first + look_ahead == n) {
                    r.answer = r.stretch_start;
                    application[m] = r.answer;
                    ++answered;
                }
            }
        }
    }
    const Sums truth = truth_days(day, truth_runs);
    std::printf("%llu applications; per measure, the mean days, intervals holding the truth, means within:",
                static_cast<unsigned long long>(runs));
    for (std::size_t m = 0; m < MEASURES; ++m) {
        std::uint64_t days = 0;
        std::uint64_t holds = 0;
        std::uint64_t within = 0;
        const double value = truth.mean(m);
        for (const std::array<Answer, MEASURES>& application : answers) {
            const Answer& a = application[m];
            days += a.days;
            holds += a.days != 0 && a.lower <= value && value <= a.upper ? 1 : 0;
            within += a.days != 0 && std::abs(a.mean - value) <= PRECISION * std::abs(value) ? 1 : 0;
        }
        std::printf(" %.6g %llu %llu", static_cast<double>(days) / static_cast<double>(runs),
                    static_cast<unsigned long long>(holds), static_cast<unsigned long long>(within));
    }
    std::printf("\n");
}

// A whole number, or nothing.
bool whole_number(std::string_view text, std::uint64_t& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc{} && end == text.data() + text.size();
}

int run_floor(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    Day day = table_day;
    if (!args.empty() && args.front() == "--locals") {
        day = local_day;
        args.erase(args.begin());
    }
    std::vector<std::uint64_t> numbers;
    bool usable = args.size() >= 2;
    const std::size_t first_number = usable && args[0] == "study" ? 2 : 1;
    for (std::size_t a = first_number; usable && a < args.size(); ++a) {
        std::uint64_t number = 0;
        usable = whole_number(args[a], number) && number >= 1;
        numbers.push_back(number);
    }
    if (usable && args[0] == "study" && numbers.size() == 2) {
        std::vector<std::uint64_t> days_list;
        std::string_view list = args[1];
        while (usable && !list.empty()) {
            const std::size_t comma = std::min(list.find(','), list.size());
            std::uint64_t days = 0;
            usable = whole_number(list.substr(0, comma), days) && days >= 2;
            days_list.push_back(days);
            list.remove_prefix(std::min(comma + 1, list.size()));
        }
        if (usable) {
            study(day, days_list, numbers[0], numbers[1]);
            return 0;
        }
    }
    if (usable && args[0] == "rule" && numbers.size() == 3) {
        rule(day, numbers[0], numbers[1], numbers[2]);
        return 0;
    }
    std::fputs("usage: study_floor [--locals] study D[,D...] RUNS TRUTH_RUNS\n"
               "       study_floor [--locals] rule RUNS MOST_DAYS TRUTH_RUNS\n",
               stderr);
    return 2;
}

}  // namespace

// Out of memory is the one exception the floor can meet; it ends in one line.
int main(int argc, char** argv) {
    try {
        return run_floor(argc, argv);
    } catch (const std::exception& problem) {
        std::fprintf(stderr, "study_floor: %s\n", problem.what());
        return 1;
    }
}

// SPDX-License-Identifier: MIT
// The replication rule for one measure: how many days are enough for a
// stated precision. After each day n from the third, the days' mean x̄, their
// sample sd s and the relative half-width of their 95 % t-interval,
//     d = t(0.975, n - 1) s / (sqrt(n) |x̄|),
// infinite when x̄ = 0 (days in which nothing happened say nothing about
// how precise the mean is). The answer is the first n with n + f(n) <= M and
// d <= P on every day from n to n + f(n): the half-width must stay within
// the precision for a look-ahead of f(n) = K days while n <= 100 and
// floor(K n / 100) days beyond, so that a chance dip does not stop it (Hoad,
// Robinson and Davies 2010). The answer's interval is the one of its first n
// days.
//
// The days arrive one at a time and nothing per day is kept. Since n + f(n)
// grows with n, the first n to qualify is the first day of the latest
// unbroken stretch of days with d <= P, and it qualifies on day n + f(n):
// the rule keeps that day's estimate, and a day with d > P drops it.
#pragma once

#include <cstdint>
#include <optional>

#include "study/online_statistics.h"
#include "study/student_t.h"

struct RuleSettings {
    double precision = 0.05;           // P, the largest relative half-width, 0 < P < 1
    std::uint64_t look_ahead = 5;      // K, at least 1
    std::uint64_t most_days = 100000;  // M, at least 3
};

// The first day on which the rule looks at the half-width: a t-interval of
// two days is no estimate of its own precision.
inline constexpr std::uint64_t FIRST_JUDGED_DAY = 3;

// f(n): the days after day n over which the half-width must stay within
// the precision. `look_ahead` is K; products past 2^64 are not formed (a K
// above M leaves no answer whatever f is, see MeasureRule).
constexpr std::uint64_t look_ahead_days(std::uint64_t n, std::uint64_t look_ahead) {
    constexpr std::uint64_t FIXED_UP_TO = 100;
    return n <= FIXED_UP_TO ? look_ahead : look_ahead * n / FIXED_UP_TO;
}

// The t-interval of a measure's first `day` days.
struct DayEstimate {
    std::uint64_t day = 0;
    double mean = 0;
    double sd = 0;
    double lower = 0;
    double upper = 0;
    double relative_half_width = 0;  // d; infinite when the mean is 0
};

class MeasureRule {
public:
    explicit MeasureRule(const RuleSettings& settings);

    // Adds the next day's value. With `estimate_wanted`, latest() is the
    // estimate of the days so far afterwards (from the third day on).
    void add(double value, StudentT975& quantiles, bool estimate_wanted);

    // The rule's answer, once it has one; then add() must not be called again.
    [[nodiscard]] const std::optional<DayEstimate>& answer() const { return answer_; }
    [[nodiscard]] const DayEstimate& latest() const { return latest_; }
    [[nodiscard]] std::uint64_t days() const { return values_.count(); }

private:
    // The estimate of the days so far with the quantile `t`.
    [[nodiscard]] DayEstimate estimate(double quantile) const;

    double precision_;
    std::uint64_t look_ahead_;   // K, but never above M + 1
    std::uint64_t most_days_;
    OnlineStatistics values_;
    std::optional<DayEstimate> stretch_start_;  // the first day of the unbroken stretch with d <= P
    std::optional<DayEstimate> answer_;
    DayEstimate latest_;
};

// SPDX-License-Identifier: MIT
#include "study/replication_rule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// d for the quantile `t`: written once, so that every t gives d by the same
// operations and a larger t never gives a smaller d.
double relative_half_width(double t, double sd, double root_n, double mean) {
    if (mean == 0) {
        return std::numeric_limits<double>::infinity();
    }
    return t * sd / (root_n * std::abs(mean));
}

}  // namespace

MeasureRule::MeasureRule(const RuleSettings& settings)
    // A K above M gives every n an f(n) above M, as M + 1 does.
    : precision_(settings.precision),
      look_ahead_(settings.most_days < std::numeric_limits<std::uint64_t>::max()
                      ? std::min(settings.look_ahead, settings.most_days + 1)
                      : settings.look_ahead),
      most_days_(settings.most_days) {}

DayEstimate MeasureRule::estimate(double t) const {
    const std::uint64_t n = values_.count();
    const double root_n = std::sqrt(static_cast<double>(n));
    const double mean = values_.mean();
    const double sd = values_.sd();
    const double half_width = t * sd / root_n;
    return {n, mean, sd, mean - half_width, mean + half_width, relative_half_width(t, sd, root_n, mean)};
}

void MeasureRule::add(double value, StudentT975& t, bool estimate_wanted) {
    values_.add(value);
    const std::uint64_t n = values_.count();
    if (n < FIRST_JUDGED_DAY) {
        return;
    }
    const std::uint64_t df = n - 1;
    bool within = false;
    bool estimated = false;
    if (estimate_wanted || t.at_hand(df)) {
        latest_ = estimate(t.quantile(df));
        estimated = true;
        within = latest_.relative_half_width <= precision_;
    } else {
        // t(0.975, n - 1) lies between z and the table's last quantile:
        // d with either bound settles the question unless d <= P lies between.
        const double root_n = std::sqrt(static_cast<double>(n));
        const double mean = values_.mean();
        const double sd = values_.sd();
        if (relative_half_width(t.at_most(df), sd, root_n, mean) <= precision_) {
            within = true;
        } else if (relative_half_width(normal_quantile_975(), sd, root_n, mean) > precision_) {
            within = false;
        } else {
            latest_ = estimate(t.quantile(df));
            estimated = true;
            within = latest_.relative_half_width <= precision_;
        }
    }
    if (!within) {
        stretch_start_.reset();
        return;
    }
    if (!stretch_start_) {
        // A new stretch: its first day is the candidate, its estimate the answer's if it holds.
        if (!estimated) {
            latest_ = estimate(t.quantile(df));
        }
        stretch_start_ = latest_;
    }
    const std::uint64_t candidate = stretch_start_->day;
    const std::uint64_t last_day = candidate + look_ahead_days(candidate, look_ahead_);
    if (last_day == n && last_day <= most_days_) {
        answer_ = stretch_start_;
    }
}

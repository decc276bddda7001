// SPDX-License-Identifier: MIT
#include "study/replication_rule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// d; infinite when the mean is 0.
double relative_half_width(double half_width, double mean) {
    if (mean == 0) {
        return std::numeric_limits<double>::infinity();
    }
    return half_width / std::abs(mean);
}

}  // namespace

MeasureRule::MeasureRule(const RuleSettings& settings)
    // A K above M gives every n an f(n) above M, as M + 1 does.
    : precision_(settings.precision),
      look_ahead_(settings.most_days < std::numeric_limits<std::uint64_t>::max()
                      ? std::min(settings.look_ahead, settings.most_days + 1)
                      : settings.look_ahead),
      most_days_(settings.most_days) {}

DayEstimate MeasureRule::estimate(double quantile) const {
    const std::uint64_t n = values_.count();
    const double root_n = std::sqrt(static_cast<double>(n));
    const double mean = values_.mean();
    const double sd = values_.sd();
    const double half_width = quantile * sd / root_n;
    return {n, mean, sd, mean - half_width, mean + half_width, relative_half_width(half_width, mean)};
}

void MeasureRule::add(double value, StudentT975& quantiles, bool estimate_wanted) {
    values_.add(value);
    const std::uint64_t n = values_.count();
    if (n < FIRST_JUDGED_DAY) {
        return;
    }
    const std::uint64_t df = n - 1;
    if (estimate_wanted) {
        latest_ = estimate(quantiles.quantile(df));
    }
    // d <= P, squared: t^2 s^2 <= P^2 n mean^2, which needs no square root
    // and no division; a mean of 0 is never within (d is infinite).
    const double mean = values_.mean();
    const double variance = values_.variance();
    const double allowed = precision_ * precision_ * static_cast<double>(n) * mean * mean;
    const auto within_for = [&](double quantile) { return mean != 0 && quantile * quantile * variance <= allowed; };
    bool within = false;
    if (StudentT975::at_hand(df)) {
        within = within_for(quantiles.quantile(df));
    } else {
        // t(0.975, n - 1) lies between z and the table's last quantile: where
        // both bounds give the same answer it is t's too, and only where d = P
        // lies between them is t computed.
        const bool within_at_most = within_for(quantiles.at_most(df));
        const bool within_at_least = within_for(normal_quantile_975());
        within = within_at_most == within_at_least ? within_at_most : within_for(quantiles.quantile(df));
    }
    if (!within) {
        stretch_start_.reset();
        return;
    }
    if (!stretch_start_) {
        // A new stretch: its first day is the candidate, its estimate the answer's if it holds.
        stretch_start_ = estimate_wanted ? latest_ : estimate(quantiles.quantile(df));
    }
    const std::uint64_t candidate = stretch_start_->day;
    const std::uint64_t last_day = candidate + look_ahead_days(candidate, look_ahead_);
    if (last_day == n && last_day <= most_days_) {
        answer_ = stretch_start_;
    }
}

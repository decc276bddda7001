// SPDX-License-Identifier: MIT
// A mean and a variance gathered one value at a time, by Welford's method:
// each value moves the mean by its share of the difference, and the sum of
// squared deviations grows by a product of two differences from the mean.
// Unlike summing values and their squares, it keeps its digits over
// millions of values of any offset.
#pragma once

#include <cmath>
#include <cstdint>

class OnlineStatistics {
public:
    // The statistics of a few values at hand, in two passes: the mean, then
    // the squared deviations from it (no division per value).
    template <typename Values>
    static OnlineStatistics of(const Values& values) {
        OnlineStatistics statistics;
        double sum = 0;
        for (const double value : values) {
            sum += value;
            ++statistics.count_;
        }
        statistics.mean_ = sum / static_cast<double>(statistics.count_);
        for (const double value : values) {
            statistics.squared_deviations_ += (value - statistics.mean_) * (value - statistics.mean_);
        }
        return statistics;
    }

    void add(double value) {
        ++count_;
        const double from_old_mean = value - mean_;
        mean_ += from_old_mean / static_cast<double>(count_);
        squared_deviations_ += from_old_mean * (value - mean_);
    }

    // Adds every value that `other` has gathered, as if added here one by
    // one (Chan, Golub and LeVeque's pairwise update).
    void merge(const OnlineStatistics& other) {
        if (other.count_ == 0) {
            return;
        }
        const double total = static_cast<double>(count_ + other.count_);
        const double between = other.mean_ - mean_;
        const double other_share = static_cast<double>(other.count_) / total;
        mean_ += between * other_share;
        squared_deviations_ += other.squared_deviations_ + between * between * static_cast<double>(count_) * other_share;
        count_ += other.count_;
    }

    [[nodiscard]] std::uint64_t count() const { return count_; }
    [[nodiscard]] double mean() const { return mean_; }
    // The sample variance (divisor count - 1); needs two values.
    [[nodiscard]] double variance() const { return squared_deviations_ / static_cast<double>(count_ - 1); }
    // The sample standard deviation; needs two values.
    [[nodiscard]] double sd() const { return std::sqrt(variance()); }

private:
    std::uint64_t count_ = 0;          // values added
    double mean_ = 0;                  // their mean
    double squared_deviations_ = 0;    // sum of (value - mean)^2 over them
};

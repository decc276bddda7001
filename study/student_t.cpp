// SPDX-License-Identifier: MIT
#include "study/student_t.h"

#include <algorithm>

#include <boost/math/distributions/normal.hpp>

#include "study/confidence.h"

namespace {

constexpr double UPPER_TAIL = 0.975;  // 2.5 % in each tail: a 95 % two-sided interval

}  // namespace

double normal_quantile_975() {
    static const double z = boost::math::quantile(boost::math::normal(), UPPER_TAIL);
    return z;
}

double StudentT975::computed_quantile(std::uint64_t df) {
    if (df > TABLE_DEGREES) {
        return t_factor_95(df);
    }
    // The days come one after the other, so the table grows a step at a time.
    while (table_.size() < df) {
        table_.push_back(t_factor_95(table_.size() + 1));
    }
    return table_[df - 1];
}

double StudentT975::at_most(std::uint64_t df) {
    return quantile(std::min(df, TABLE_DEGREES));
}

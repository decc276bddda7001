// SPDX-License-Identifier: MIT
// The 95 % two-sided quantiles that the replication rule uses: Student's t
// with df degrees of freedom, t(0.975, df) (study/confidence.h's), and the
// normal's z(0.975), both from Boost.Math.
//
// A quantile costs about 10 microseconds, a hundred days of the model, and
// the replication rule asks for one every day: the quantiles are kept in a
// table as the days grow, so that each degree of freedom is computed once
// however many times the rule runs. Past the table's end, where the rule
// only needs to know on which side of the precision a half-width lies,
// the quantiles it lies between stand in for it, and it is computed only
// when they leave the answer open.
#pragma once

#include <cstdint>
#include <vector>

// z(0.975) = 1.959964: the normal quantile, below every t(0.975, df).
double normal_quantile_975();

class StudentT975 {
public:
    // Degrees of freedom the table holds: 1 to TABLE_DEGREES (1 MiB).
    static constexpr std::uint64_t TABLE_DEGREES = std::uint64_t{1} << 17U;

    // t(0.975, df), df at least 1. A degree already in the table is read
    // here, inline: the rule asks for one per measure every day.
    double quantile(std::uint64_t df) {
        if (df <= table_.size()) {
            return table_[df - 1];
        }
        return computed_quantile(df);
    }
    // Whether quantile(df) costs no computation: df is in the table, or
    // will be on its next step.
    [[nodiscard]] static bool at_hand(std::uint64_t df) { return df <= TABLE_DEGREES; }
    // A value t(0.975, df) never exceeds: the quantile itself in the
    // table, the table's last one beyond it (t falls as df grows).
    double at_most(std::uint64_t df);

private:
    // quantile() of a degree not yet in the table: the table grows to it
    // where it may, and past the table's end the quantile is computed.
    double computed_quantile(std::uint64_t df);

    std::vector<double> table_;  // t(0.975, df) at index df - 1, filled as far as asked
};

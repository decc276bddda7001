// SPDX-License-Identifier: MIT
#include "study/study_tables.h"

#include <charconv>
#include <cstddef>
#include <string_view>

#include "output/output_stream.h"
#include "report/number_format.h"

namespace {

void put(std::string_view text) {
    output.append(text);
}

void put_number(double value) {
    output.commit(put_real(output.reserve(MAX_NUMBER_TEXT), value));
}

void put_count(std::uint64_t value) {
    constexpr std::size_t MOST_DIGITS = 20;  // 2^64 - 1 has 20
    char* first = output.reserve(MOST_DIGITS);
    output.commit(std::to_chars(first, first + MOST_DIGITS, value).ptr);
}

void put_judged(const Judged& judged) {
    put(name_of(judged.measure));
    put(",");
    put(name_of(judged.method));
}

}  // namespace

void write_performance_table(const PerformanceTable& table) {
    put("measure,method,runs,truth,truth_mcse,bias,bias_mcse,emp_se,emp_se_mcse,mean_width,"
        "coverage,coverage_mcse,be_coverage,be_coverage_mcse\n");
    for (const Performance& p : table) {
        put_judged(p.judged);
        put(",");
        put_count(p.runs);
        for (const double figure : {p.truth, p.truth_mcse, p.bias, p.bias_mcse, p.emp_se, p.emp_se_mcse,
                                    p.mean_width, p.coverage, p.coverage_mcse, p.be_coverage,
                                    p.be_coverage_mcse}) {
            put(",");
            put_number(figure);
        }
        put("\n");
    }
}

void write_runs_header() {
    put("run,start_state,measure,method,estimate,lower,upper\n");
}

void write_runs_rows(std::uint64_t run, std::uint32_t start_state, const RunIntervals& intervals) {
    for (std::size_t row = 0; row < JUDGED.size(); ++row) {
        put_count(run);
        put(",");
        put_count(start_state);
        put(",");
        put_judged(JUDGED[row]);
        for (const double figure : {intervals[row].estimate(), intervals[row].lower, intervals[row].upper}) {
            put(",");
            put_number(figure);
        }
        put("\n");
    }
}

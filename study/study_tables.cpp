// SPDX-License-Identifier: MIT
#include "study/study_tables.h"

#include <charconv>
#include <cstddef>
#include <string_view>

#include "output/output_stream.h"
#include "report/number_format.h"

namespace {

// Every cell and comma goes through the shared output stream in call order, so the order of put
// calls in a writer is the order of the CSV's columns.
void put(std::string_view text) {
    output.append(text);
}

// Reserves room for the longest text put_real can write, lets it write there, and commits only up
// to the end it returns, so the stream keeps just the number's characters.
void put_number(double value) {
    output.commit(put_real(output.reserve(MAX_NUMBER_TEXT), value));
}

void put_count(std::uint64_t value) {
    constexpr std::size_t MOST_DIGITS = 20;  // 2^64 - 1 has 20
    char* first = output.reserve(MOST_DIGITS);
    // Twenty characters hold any 64-bit count, so to_chars always succeeds and its ptr marks the
    // written end; a count of 2000 commits four characters.
    output.commit(std::to_chars(first, first + MOST_DIGITS, value).ptr);
}

// The measure, the method and the days: the columns that name a row.
void put_judged(const Judged& judged, std::uint64_t days) {
    // The three naming columns carry no trailing comma: each caller puts the comma before whatever
    // column comes next.
    put(name_of(judged.measure));
    put(",");
    put(name_of(judged.method));
    put(",");
    put_count(days);
}

}  // namespace

void write_performance_header() {
    put("measure,method,days,runs,truth,truth_mcse,bias,bias_mcse,emp_se,emp_se_mcse,mean_width,"
        "coverage,coverage_mcse,be_coverage,be_coverage_mcse,"
        "coverage_lower,coverage_upper,be_coverage_lower,be_coverage_upper\n");
}

// Each row has 19 cells: the measure, method and days, the runs, and then the 15 figures below,
// matching write_performance_header's names one for one.
void write_performance_rows(const PerformanceTable& table) {
    for (const Performance& p : table) {
        put_judged(p.judged, p.days);
        put(",");
        put_count(p.runs);
        // The figures' order is the header's from truth onward; a new column needs its name at the
        // same place in write_performance_header, or every later column is misnamed.
        for (const double figure : {p.truth, p.truth_mcse, p.bias, p.bias_mcse, p.emp_se, p.emp_se_mcse,
                                    p.mean_width, p.coverage, p.coverage_mcse, p.be_coverage,
                                    p.be_coverage_mcse, p.coverage_interval.lower, p.coverage_interval.upper,
                                    p.be_coverage_interval.lower, p.be_coverage_interval.upper}) {
            // The comma goes before each figure, so no line ends with a separator.
            put(",");
            put_number(figure);
        }
        put("\n");
    }
}

void write_runs_header() {
    put("run,start_state,measure,method,days,estimate,lower,upper\n");
}

// JUDGED[row] and intervals[row] are read at the same index, so the intervals must be in JUDGED's
// order; each line has the header's eight cells.
void write_runs_rows(std::uint64_t days, std::uint64_t run, std::uint32_t start_state, const RunIntervals& intervals) {
    for (std::size_t row = 0; row < JUDGED.size(); ++row) {
        put_count(run);
        put(",");
        put_count(start_state);
        put(",");
        put_judged(JUDGED[row], days);
        for (const double figure : {intervals[row].estimate(), intervals[row].lower, intervals[row].upper}) {
            put(",");
            put_number(figure);
        }
        put("\n");
    }
}

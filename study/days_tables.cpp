// SPDX-License-Identifier: MIT
#include "study/days_tables.h"

#include <cstddef>
#include <optional>

#include "study/csv_cells.h"

namespace {

// days,mean,lower,upper of an answer, each after a comma; empty without one.
void put_answer(const std::optional<DayEstimate>& answer) {
    // Without an answer the four cells stay empty, so the line still has the header's number of
    // columns.
    if (!answer) {
        put_text(",,,,");
        return;
    }
    put_text(",");
    put_count(answer->day);
    // The day count is written as a plain integer, while the mean and bounds are written as
    // six-significant-digit figures.
    for (const double figure : {answer->mean, answer->lower, answer->upper}) {
        put_text(",");
        put_figure(figure);
    }
}

}  // namespace

// Each line holds the measure name, four answer cells and the relative half-width. The commas are
// written even without an answer, so every line has six columns.
void write_days_table(const RuleOutcome& outcome) {
    put_text("measure,days,mean,lower,upper,relative_half_width\n");
    for (std::size_t m = 0; m < MEASURES; ++m) {
        const std::optional<DayEstimate>& answer = outcome.answers[m];
        put_text(MEASURE_NAMES[m]);
        put_answer(answer);
        put_text(",");
        if (answer) {
            put_figure(answer->relative_half_width);
        }
        put_text("\n");
    }
}

void write_trace_header() {
    put_text("day,measure,mean,sd,lower,upper,relative_half_width\n");
}

// Writes one row per call. The day comes from the estimate itself, and write_trace_header must
// come first for the columns to match.
void write_trace_row(Measure measure, const DayEstimate& estimate) {
    put_count(estimate.day);
    put_text(",");
    put_text(name_of(measure));
    for (const double figure : {estimate.mean, estimate.sd, estimate.lower, estimate.upper,
                                estimate.relative_half_width}) {
        put_text(",");
        put_figure(figure);
    }
    put_text("\n");
}

void write_rule_table(const RuleTable& table) {
    put_text("measure,applications,not_reached,days_mean,days_median,days_p90,days_max,coverage,coverage_mcse,"
             "coverage_lower,coverage_upper,within,within_mcse,truth,truth_mcse\n");
    for (const RuleRow& row : table) {
        put_text(name_of(row.measure));
        // These two counts always exist; they are wrapped only so that the same comma-then-value
        // cell writer serves them.
        put_cell(std::optional<std::uint64_t>(row.applications));
        put_cell(std::optional<std::uint64_t>(row.not_reached));
        put_cell(row.days_mean);
        put_cell(row.days_median);
        put_cell(row.days_p90);
        put_cell(row.days_max);
        // An absent figure gives an empty cell. truth and truth_mcse always exist and are wrapped
        // only to share this loop.
        for (const std::optional<double>& figure : {row.coverage, row.coverage_mcse, row.coverage_lower,
                                                    row.coverage_upper, row.within, row.within_mcse,
                                                    std::optional<double>(row.truth),
                                                    std::optional<double>(row.truth_mcse)}) {
            put_cell(figure);
        }
        put_text("\n");
    }
}

void write_applications_header() {
    put_text("application,start_state,measure,days,mean,lower,upper\n");
}

// Every line repeats the application number and its start state, so each row reads on its own.
void write_application_rows(std::uint64_t application, std::uint32_t start_state, const RuleOutcome& outcome) {
    for (std::size_t m = 0; m < MEASURES; ++m) {
        put_count(application);
        put_text(",");
        put_count(start_state);
        put_text(",");
        put_text(MEASURE_NAMES[m]);
        put_answer(outcome.answers[m]);
        put_text("\n");
    }
}

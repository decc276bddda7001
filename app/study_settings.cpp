// SPDX-License-Identifier: MIT
#include "app/study_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/command_line.h"
#include "study/model_run.h"
#include "study/study.h"

namespace {

constexpr const char* USAGE =
    "usage: barbershop-study [--days D[,D...]] [--runs N | --coverage-mcse E] [--truth-runs T] [--state STATE] "
    "[--output-dir DIR]\n";
constexpr const char* HELP =
    "Runs the barbershop model N times (default 2000), each run of D days (default\n"
    "20), and measures how its intervals perform: each measure's truth is its mean\n"
    "over the days of T further runs of 20 days (default 10 N); the runs'\n"
    "t-intervals and the program's own interval reports are judged by bias,\n"
    "empirical SE, mean width, coverage and bias-eliminated coverage, each with its\n"
    "Monte-Carlo SE, and each coverage with its 95 % Wilson interval.\n"
    "  --days D[,D...]    days of each run, 2 to 1000; several give a study each, in\n"
    "                     the order given, each from the same start state\n"
    "  --runs N           runs whose intervals are judged, at least 2\n"
    "  --coverage-mcse E  instead of --runs: the fewest runs (at least 2) that give a\n"
    "                     95 % coverage a Monte-Carlo SE of at most E, between 0 and 1\n"
    "  --truth-runs T     further runs that give the truth, at least 1\n"
    "  --state STATE      generator state run 1 starts from, 0 to 4294967295 (default\n"
    "                     1: run 1 is the run barbershop prints)\n"
    "  --output-dir DIR   write performance.csv and runs.csv into DIR, all or none,\n"
    "                     instead of the performance table on standard output\n"
    "A warning on standard error says when a truth is too rough to judge coverage.\n"
    "exit status: 0 done; 1 the tables could not be written; 2 bad usage.\n";

// N when neither --runs nor --coverage-mcse is given; study_runs falls back to it.
constexpr std::uint64_t DEFAULT_RUNS = 2000;
// When --truth-runs is absent, T is N times this, so the 2000 default runs give 20000 truth runs.
constexpr std::uint64_t DEFAULT_TRUTH_RUNS_PER_RUN = 10;

// Stores the text as given beside what `reader` stores.
ValueReader keeping_text(ValueReader reader, std::optional<std::string>& text) {
    // The lambda holds `text` by reference, so the settings it points into must outlive the
    // command line's reading. The text is kept only when `reader` reports no problem, so a
    // rejected value leaves the earlier text in place.
    return [reader = std::move(reader), &text](std::string_view name, std::string_view value) {
        std::string problem = reader(name, value);
        if (problem.empty()) {
            text = std::string(value);
        }
        return problem;
    };
}

// The smallest --coverage-mcse, in three significant digits, whose runs
// number at most `most_runs`: the one the message names must be taken.
std::string smallest_coverage_mcse(std::uint64_t most_runs) {
    // `least` is the coverage Monte-Carlo SE that `most_runs` runs give, and `unit` is one step in
    // its third significant digit. For example, a least of 0.004873 has floor(log10) of -3, so the
    // unit is 1e-5 and the first candidate is 488 units, 0.00488.
    const double least = std::sqrt(COVERAGE_VARIANCE_AT_95 / static_cast<double>(most_runs));
    const double unit = std::pow(10.0, std::floor(std::log10(least)) - 2);
    // Candidates rise one unit at a time. Each is printed and parsed back, so the value tested is
    // exactly the text the message will show. That text is then rounded up until it fits.
    for (double digits = std::ceil(least / unit);; ++digits) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3g", digits * unit);
        if (runs_for_coverage_mcse(std::strtod(text, nullptr)) <= most_runs) {
            return text;
        }
    }
}

// "--runs may be at most M", or what --coverage-mcse gives that many runs.
std::string runs_limit(const StudySettings& settings, std::uint64_t most_runs) {
    // The limit is worded in the option the user chose for the runs.
    if (settings.coverage_mcse) {
        return "--coverage-mcse may be no less than " + smallest_coverage_mcse(most_runs);
    }
    return "--runs may be at most " + std::to_string(most_runs);
}

}  // namespace

std::uint64_t StudySettings::study_runs() const {
    // --coverage-mcse takes precedence here; read_study_settings rejects a command line that gives
    // both options.
    if (coverage_mcse) {
        return runs_for_coverage_mcse(*coverage_mcse);
    }
    return runs.value_or(DEFAULT_RUNS);
}

std::uint64_t StudySettings::study_truth_runs() const {
    // A product past 2^64 is past the period anyway.
    const std::uint64_t n = study_runs();
    // The product saturates at UINT64_MAX instead of wrapping.
    return truth_runs.value_or(n > UINT64_MAX / DEFAULT_TRUTH_RUNS_PER_RUN ? UINT64_MAX : n * DEFAULT_TRUTH_RUNS_PER_RUN);
}

std::optional<int> read_study_settings(int argc, const char* const* argv, StudySettings& settings) {
    CommandLine line(STUDY_PROGRAM, USAGE, HELP);
    line.option("--days", keeping_text(whole_numbers_into(settings.days, {FEWEST_RUN_DAYS, MOST_RUN_DAYS}),
                                       settings.days_given));
    // The lower bound of 2 matches the t-interval's need for a standard deviation.
    line.option("--runs", whole_number_into(settings.runs, {2, UINT64_MAX, "a standard deviation needs two runs"}));
    line.option("--coverage-mcse",
                keeping_text(real_between_into(settings.coverage_mcse, 0, 1), settings.coverage_mcse_given));
    line.option("--truth-runs", whole_number_into(settings.truth_runs, {1}));
    line.option("--state", whole_number_into(settings.start_state, {0, UINT32_MAX}));
    line.option("--output-dir", text_into(settings.output_dir, "a folder name"));
    // The options must all be registered before `read`. The two checks after it depend on the
    // values it stores.
    if (const std::optional<int> status = line.read(argc, argv)) {
        return status;
    }
    if (settings.runs && settings.coverage_mcse) {
        return line.bad_usage("--coverage-mcse chooses the runs: give it or --runs, not both");
    }
    // A study past the period exits 2, like bad usage, with the problem on one line.
    if (const std::string problem = period_problem(settings); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", STUDY_PROGRAM, problem.c_str());
        return 2;
    }
    return std::nullopt;
}

std::string period_problem(const StudySettings& settings) {
    // Every D's study starts from the same state: the longest runs take the most draws.
    const std::uint64_t days = *std::max_element(settings.days.begin(), settings.days.end());
    const std::uint64_t runs = settings.study_runs();
    if (within_period({runs, days, settings.study_truth_runs()})) {
        return "";
    }
    // The limit on one figure the user gave, the others as they stand.
    const bool runs_given = settings.runs || settings.coverage_mcse;
    std::string limit;
    std::string others;  // the other figures as given, or "the default ..."
    if (runs_given) {
        // Default truth runs grow with the runs, so the per-run form of the limit is needed. A
        // fixed count would understate how far the runs can go.
        const std::uint64_t most_runs = settings.truth_runs
                                            ? most_runs_within_period(days, *settings.truth_runs)
                                            : most_runs_within_period_per_run(days, DEFAULT_TRUTH_RUNS_PER_RUN);
        // A limit below 2 runs could not be given, so the limit moves to the truth runs instead.
        if (most_runs >= 2) {
            limit = runs_limit(settings, most_runs);
            others = settings.truth_runs ? "--truth-runs " + std::to_string(*settings.truth_runs)
                                         : "the default truth runs";
        }
    }
    if (limit.empty()) {
        // The default runs always fit; so do the runs given, with one truth run.
        const std::uint64_t most_truth_runs = most_truth_runs_within_period(runs, days);
        if (most_truth_runs >= 1) {
            limit = "--truth-runs may be at most " + std::to_string(most_truth_runs);
            if (settings.runs) {
                others = "--runs " + std::to_string(*settings.runs);
            } else if (settings.coverage_mcse_given) {
                others = "--coverage-mcse " + *settings.coverage_mcse_given;
            } else {
                others = "the default runs";
            }
        } else {
            // Not even one truth run fits with these runs. The limit goes back on the runs, with
            // the truth runs fixed at 1.
            limit = runs_limit(settings, most_runs_within_period(days, 1));
            others = "--truth-runs 1";
        }
    }
    // --days is named whenever the user gave it, ahead of the other figures.
    if (settings.days_given) {
        others = "--days " + *settings.days_given + " and " + others;
    }
    // An example result: "with --days 500 and the default truth runs, --runs may be at most M".
    return "the study could take more draws than the generator gives before it repeats: with " + others + ", " +
           limit;
}

// SPDX-License-Identifier: MIT
// barbershop-days [--precision P] [--look-ahead K] [--most-days M] [--state STATE] [--output-dir DIR]
// barbershop-days --runs R [--truth-runs T] [...]:
// how many days are enough? Runs days of the model one at a time from STATE
// until each measure's 95 % t-interval has stayed within P of its mean for
// a look-ahead of days (the replication rule), and prints the days each
// measure needed with its interval. With --runs, applies that rule R times
// down the stream and judges it against each measure's truth from 20 T
// further days.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/command_line.h"
#include "app/finish_run.h"
#include "output/file_set.h"
#include "output/output_stream.h"
#include "output/system_output.h"
#include "sim/generator.h"
#include "study/days_tables.h"
#include "study/progress_line.h"
#include "study/replication_rule.h"
#include "study/rule_application.h"
#include "study/rule_study.h"
#include "study/student_t.h"

namespace {

constexpr const char* PROGRAM = "barbershop-days";
constexpr const char* USAGE =
    "usage: barbershop-days [--precision P] [--look-ahead K] [--most-days M] [--state STATE] [--runs R [--truth-runs T]] "
    "[--output-dir DIR]\n";
constexpr const char* HELP =
    "Runs days of the barbershop model one at a time until each measure's 95 %\n"
    "t-interval has a half-width within P of its mean on a day and on the look-ahead\n"
    "days after it (K days, K % of the days past 100), and prints for each measure\n"
    "that first day and the interval of the days up to it. With --runs, applies\n"
    "that rule R times one after the other and judges it against each measure's\n"
    "truth from 20 T further days: the days it used, the coverage of its intervals\n"
    "and the share of its means within P of the truth.\n"
    "  --precision P   largest relative half-width, between 0 and 1 (default 0.05)\n"
    "  --look-ahead K  look-ahead days, at least 1 (default 5)\n"
    "  --most-days M   days after which a measure has no answer, 3 to 76695844\n"
    "                  (default 100000; with --runs, at most what keeps the study\n"
    "                  within the generator's period: 38247 for 2000 applications)\n"
    "  --state STATE   generator state the first day starts from, 0 to 4294967295\n"
    "                  (default 1: days 1 to 20 are the days barbershop prints)\n"
    "  --runs R        applications of the rule to judge, at least 1\n"
    "  --truth-runs T  runs of 20 days that give the truth, at least 1 (default 10000)\n"
    "  --output-dir DIR  write days.csv and trace.csv (with --runs: rule.csv and\n"
    "                  applications.csv) into DIR, all or none, instead of the\n"
    "                  table on standard output\n"
    "exit status: 0 done; 1 the tables could not be written; 2 bad usage.\n";

constexpr std::uint64_t DEFAULT_TRUTH_RUNS = 10000;

struct Settings {
    RuleSettings rule;
    std::uint32_t start_state = 1;
    std::optional<std::uint64_t> most_days;  // as given; see settle_most_days
    std::optional<std::uint64_t> runs;
    std::optional<std::uint64_t> truth_runs;
    std::optional<std::string> output_dir;
};

// The period in words, for the messages that refuse to pass it.
std::string period_in_words() {
    return "the generator gives " + std::to_string(GENERATOR_PERIOD) + " draws before it repeats, at most " +
           std::to_string(MOST_DRAWS_IN_A_DAY) + " a day: " + std::to_string(MOST_DAYS_IN_A_STUDY) + " days";
}

// What the user must change for a rule study within the period, in the
// options the user gave: the most applications its days and truth leave
// room for, or else the most truth runs, or the most days.
std::string rule_study_period_problem(const RuleSettings& rule, const RuleStudySize& size) {
    const std::uint64_t days = MOST_DAYS_IN_A_STUDY;
    const std::uint64_t m = rule.most_days;
    const std::uint64_t r = size.applications;
    const std::uint64_t truth_runs = size.truth_runs;
    const std::uint64_t truth_days = truth_runs <= days / TRUTH_RUN_DAYS ? TRUTH_RUN_DAYS * truth_runs : days + 1;
    std::string advice;
    if (truth_days + m <= days) {
        advice = "with --most-days " + std::to_string(m) + " and --truth-runs " + std::to_string(truth_runs) +
                 ", --runs may be at most " + std::to_string((days - truth_days) / m);
    } else if (r <= (days - TRUTH_RUN_DAYS) / m) {
        advice = "with --runs " + std::to_string(r) + " and --most-days " + std::to_string(m) +
                 ", --truth-runs may be at most " + std::to_string((days - r * m) / TRUTH_RUN_DAYS);
    } else if (truth_days <= days && r <= (days - truth_days) / FIRST_JUDGED_DAY) {
        advice = "with --runs " + std::to_string(r) + " and --truth-runs " + std::to_string(truth_runs) +
                 ", --most-days may be at most " + std::to_string((days - truth_days) / r);
    } else {
        advice = "--runs times --most-days plus 20 times --truth-runs may be at most " + std::to_string(days);
    }
    return std::to_string(r) + " applications of at most " + std::to_string(m) + " days and " +
           std::to_string(truth_runs) + " truth runs of 20 days may pass the generator's period (" + period_in_words() +
           "): " + advice;
}

// M as given; without --most-days, the rule's default, or, for a rule study,
// the most days each application may take with its R applications and the
// truth's 20 T days within the generator's period, where that is fewer: the
// default's 100,000 days are far more than the rule needs (no application
// of 2,000 from state 1 took more than 3,419), and R times them would
// refuse any study of more than 764 applications. Where even 3 days do not
// fit, M stays at the default and the period guard names what to change.
void settle_most_days(Settings& settings) {
    if (settings.most_days) {
        settings.rule.most_days = *settings.most_days;
        return;
    }
    if (!settings.runs) {
        return;
    }
    const std::uint64_t truth_runs = settings.truth_runs.value_or(DEFAULT_TRUTH_RUNS);
    if (truth_runs > MOST_DAYS_IN_A_STUDY / TRUTH_RUN_DAYS) {
        return;
    }
    const std::uint64_t room = (MOST_DAYS_IN_A_STUDY - TRUTH_RUN_DAYS * truth_runs) / *settings.runs;
    if (room >= FIRST_JUDGED_DAY) {
        settings.rule.most_days = std::min(settings.rule.most_days, room);
    }
}

// Reads the command line into `settings`; returns the exit status when it
// settles the run by itself (help, bad usage, a study past the period).
std::optional<int> read_arguments(int argc, const char* const* argv, Settings& settings) {
    CommandLine line(PROGRAM, USAGE, HELP);
    line.option("--precision", real_between_into(settings.rule.precision, 0.0, 1.0));
    line.option("--look-ahead", whole_number_into(settings.rule.look_ahead, {1}));
    line.option("--most-days",
                whole_number_into(settings.most_days, {FIRST_JUDGED_DAY, UINT64_MAX, "the rule judges from day 3"}));
    line.option("--state", whole_number_into(settings.start_state, {0, UINT32_MAX}));
    line.option("--runs", whole_number_into(settings.runs, {1}));
    line.option("--truth-runs", whole_number_into(settings.truth_runs, {1}));
    line.option("--output-dir", text_into(settings.output_dir, "a folder name"));
    if (const std::optional<int> status = line.read(argc, argv)) {
        return status;
    }
    if (settings.truth_runs && !settings.runs) {
        return line.bad_usage("--truth-runs gives the truth of a rule study: it needs --runs");
    }
    settle_most_days(settings);
    if (settings.rule.most_days > MOST_DAYS_IN_A_STUDY) {
        std::fprintf(stderr, "%s: --most-days may be at most %llu (%s), not '%llu'\n", PROGRAM,
                     static_cast<unsigned long long>(MOST_DAYS_IN_A_STUDY), period_in_words().c_str(),
                     static_cast<unsigned long long>(settings.rule.most_days));
        return 2;
    }
    if (settings.runs) {
        const RuleStudySize size{*settings.runs, settings.truth_runs.value_or(DEFAULT_TRUTH_RUNS)};
        if (!fits_in_a_period(settings.rule, size)) {
            std::fprintf(stderr, "%s: %s\n", PROGRAM, rule_study_period_problem(settings.rule, size).c_str());
            return 2;
        }
    }
    return std::nullopt;
}

// One line for a table that could not be written into the folder; exit status 1.
int not_written(const std::filesystem::path& path, const std::error_code& error) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", PROGRAM, path.string().c_str(), error.message().c_str());
    return 1;
}

// One line on standard error for each measure the rule left without an answer.
void tell_unanswered(const RuleOutcome& outcome, std::uint64_t most_days) {
    for (std::size_t m = 0; m < MEASURES; ++m) {
        if (!outcome.answers[m]) {
            std::fprintf(stderr, "%s: %s: no answer within %llu days (--most-days)\n", PROGRAM,
                         std::string(MEASURE_NAMES[m]).c_str(), static_cast<unsigned long long>(most_days));
        }
    }
}

// Two tables into the folder, all or none: the first written while the
// work runs (`stream_header`, then whatever `work` writes), the second from
// what the work returns.
template <typename Work, typename WriteSecond>
int tables_into_folder(const std::string& folder, const std::vector<std::string>& names, Work work,
                       WriteSecond write_second) {
    FileSet files;
    if (const std::error_code error = files.create(folder, names)) {
        return not_written(files.failed_path(), error);
    }
    send_output_to(files.take_descriptor(1), false);
    const auto result = work();
    if (finish_run(PROGRAM, (std::filesystem::path(folder) / names[1]).string().c_str()) != 0) {
        return 1;
    }
    send_output_to(files.take_descriptor(0), false);
    write_second(result);
    if (finish_run(PROGRAM, (std::filesystem::path(folder) / names[0]).string().c_str()) != 0) {
        return 1;
    }
    if (const std::error_code error = files.commit()) {
        return not_written(files.failed_path(), error);
    }
    return 0;
}

// The rule's days with a progress line, cleared before it returns.
RuleOutcome days_with_progress(const Settings& settings, const TraceWatcher& trace) {
    StudentT975 quantiles;
    generator_state = settings.start_state;
    ProgressLine line(PROGRAM, stderr, is_terminal(STANDARD_ERROR), progress_clock_now, "days at most");
    return apply_rule(settings.rule, quantiles, trace,
                      [&line, &settings](std::uint64_t days) { line.update(days, settings.rule.most_days); });
}

// The rule study with a progress line, cleared before it returns.
RuleTable study_with_progress(const Settings& settings, const RuleStudyWatchers& given) {
    // Called only for a rule study, with --runs given.
    const RuleStudySize size{settings.runs.value_or(1), settings.truth_runs.value_or(DEFAULT_TRUTH_RUNS)};
    ProgressLine line(PROGRAM, stderr, is_terminal(STANDARD_ERROR), progress_clock_now,
                      "applications and truth runs");
    RuleStudyWatchers watchers = given;
    watchers.progress = [&line](std::uint64_t done, std::uint64_t total) { line.update(done, total); };
    return run_rule_study(settings.rule, size, settings.start_state, watchers);
}

// The days table, on standard output or with the trace into the folder.
int days_needed(const Settings& settings) {
    if (!settings.output_dir) {
        const RuleOutcome outcome = days_with_progress(settings, {});
        send_output_to_standard_output();
        write_days_table(outcome);
        tell_unanswered(outcome, settings.rule.most_days);
        return finish_run(PROGRAM);
    }
    std::optional<RuleOutcome> outcome;
    const int status = tables_into_folder(
        *settings.output_dir, {"days.csv", "trace.csv"},
        [&] {
            write_trace_header();
            outcome = days_with_progress(settings, write_trace_row);
            return *outcome;
        },
        write_days_table);
    if (outcome) {
        tell_unanswered(*outcome, settings.rule.most_days);
    }
    return status;
}

// The rule study's table, on standard output or with the applications' into the folder.
int rule_judged(const Settings& settings) {
    if (!settings.output_dir) {
        const RuleTable table = study_with_progress(settings, {});
        send_output_to_standard_output();
        write_rule_table(table);
        return finish_run(PROGRAM);
    }
    return tables_into_folder(
        *settings.output_dir, {"rule.csv", "applications.csv"},
        [&] {
            write_applications_header();
            RuleStudyWatchers watchers;
            watchers.application_done = write_application_rows;
            return study_with_progress(settings, watchers);
        },
        write_rule_table);
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (const std::optional<int> status = read_arguments(argc, argv, settings)) {
        return *status;
    }
    return settings.runs ? rule_judged(settings) : days_needed(settings);
}

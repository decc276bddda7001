// SPDX-License-Identifier: MIT
// barbershop-study [--runs N] [--truth-runs T] [--state STATE] [--output-dir DIR]:
// how good are the run's intervals? Runs the model N times and measures,
// against each measure's truth from T further runs, the bias, empirical
// standard error, width and coverage of the run's 20-day intervals and of
// the program's own interval reports. The performance table goes to
// standard output, or both tables into DIR.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/finish_run.h"
#include "output/file_set.h"
#include "output/output_stream.h"
#include "output/system_output.h"
#include "study/progress_line.h"
#include "study/study.h"
#include "study/study_tables.h"

namespace {

constexpr const char* PROGRAM = "barbershop-study";
constexpr const char* USAGE = "usage: barbershop-study [--runs N] [--truth-runs T] [--state STATE] [--output-dir DIR]\n";
constexpr const char* HELP =
    "Runs the barbershop model N times (default 2000) and measures how its intervals\n"
    "perform: each measure's truth is the mean over T further runs (default 10 N);\n"
    "the runs' 20-day intervals and the program's own interval reports are judged\n"
    "by bias, empirical SE, mean width, coverage and bias-eliminated coverage, each\n"
    "with its Monte-Carlo SE.\n"
    "  --runs N        runs whose intervals are judged, at least 2\n"
    "  --truth-runs T  further runs that give the truth, at least 1\n"
    "  --state STATE   generator state run 1 starts from, 0 to 4294967295 (default 1:\n"
    "                  run 1 is the run barbershop prints)\n"
    "  --output-dir DIR  write performance.csv and runs.csv into DIR, all or none,\n"
    "                  instead of the performance table on standard output\n"
    "exit status: 0 done; 1 the tables could not be written; 2 bad usage.\n";

constexpr std::uint64_t DEFAULT_RUNS = 2000;
constexpr std::uint64_t DEFAULT_TRUTH_RUNS_PER_RUN = 10;

struct Settings {
    StudySize size{DEFAULT_RUNS, 0};  // truth runs: as given, or 10 per run (read_arguments)
    std::uint32_t start_state = 1;
    std::optional<std::string> output_dir;
};

// Reads the command line into `settings`; returns the exit status when the
// command line settles the run by itself (help, bad usage).
std::optional<int> read_arguments(int argc, const char* const* argv, Settings& settings) {
    std::optional<std::uint64_t> truth_runs;
    CommandLine line(PROGRAM, USAGE, HELP);
    line.option("--runs", whole_number_into(settings.size.runs, {2, UINT64_MAX, "a standard deviation needs two runs"}));
    line.option("--truth-runs", whole_number_into(truth_runs, {1}));
    line.option("--state", whole_number_into(settings.start_state, {0, UINT32_MAX}));
    line.option("--output-dir", text_into(settings.output_dir, "a folder name"));
    if (const std::optional<int> status = line.read(argc, argv)) {
        return status;
    }
    // Without --truth-runs, ten for each run; a product past 2^64 is past the period anyway.
    settings.size.truth_runs = truth_runs.value_or(
        settings.size.runs > MOST_RUNS_IN_A_STUDY ? MOST_RUNS_IN_A_STUDY : settings.size.runs * DEFAULT_TRUTH_RUNS_PER_RUN);
    return std::nullopt;
}

// Whether the study's runs, with their most draws, stay within the
// generator's period; the problem if not.
std::string period_problem(const StudySize& size) {
    const bool within = size.runs <= MOST_RUNS_IN_A_STUDY && size.truth_runs <= MOST_RUNS_IN_A_STUDY - size.runs;
    if (within) {
        return "";
    }
    return std::to_string(size.runs) + " runs and " + std::to_string(size.truth_runs) +
           " truth runs may take more draws than the generator gives before it repeats (" +
           std::to_string(GENERATOR_PERIOD) + ", at most " + std::to_string(MOST_DRAWS_IN_A_RUN) +
           " a run): runs and truth runs may number at most " + std::to_string(MOST_RUNS_IN_A_STUDY) +
           " together (with the default truth runs, --runs at most " +
           std::to_string(MOST_RUNS_IN_A_STUDY / (1 + DEFAULT_TRUTH_RUNS_PER_RUN)) + ")";
}

// Runs the study, giving each run to `run_done` (may be empty), with its
// progress line; the line is cleared before the study returns.
PerformanceTable study_with_progress(const Settings& settings, decltype(StudyWatchers::run_done) run_done) {
    ProgressLine progress(PROGRAM, stderr, is_terminal(STANDARD_ERROR), progress_clock_now);
    StudyWatchers watchers;
    watchers.run_done = std::move(run_done);
    watchers.progress = [&progress](std::uint64_t done, std::uint64_t total) { progress.update(done, total); };
    return run_study(settings.size, settings.start_state, watchers);
}

// One line for a table that could not be written into the folder; exit status 1.
int not_written(const std::filesystem::path& path, const std::error_code& error) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", PROGRAM, path.string().c_str(), error.message().c_str());
    return 1;
}

// Both tables into the folder, all or none.
int study_into_folder(const Settings& settings, const std::string& folder) {
    FileSet files;
    const std::vector<std::string> names{"performance.csv", "runs.csv"};
    if (const std::error_code error = files.create(folder, names)) {
        return not_written(files.failed_path(), error);
    }
    const std::filesystem::path performance_path = std::filesystem::path(folder) / names[0];
    const std::filesystem::path runs_path = std::filesystem::path(folder) / names[1];

    send_output_to(files.take_descriptor(1), false);
    write_runs_header();
    const PerformanceTable table = study_with_progress(settings, write_runs_rows);
    if (finish_run(PROGRAM, runs_path.string().c_str()) != 0) {
        return 1;
    }
    send_output_to(files.take_descriptor(0), false);
    write_performance_table(table);
    if (finish_run(PROGRAM, performance_path.string().c_str()) != 0) {
        return 1;
    }
    if (const std::error_code error = files.commit()) {
        return not_written(files.failed_path(), error);
    }
    return 0;
}

// The performance table on standard output.
int study_to_standard_output(const Settings& settings) {
    const PerformanceTable table = study_with_progress(settings, {});
    send_output_to_standard_output();
    write_performance_table(table);
    return finish_run(PROGRAM);
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (const std::optional<int> status = read_arguments(argc, argv, settings)) {
        return *status;
    }
    if (const std::string problem = period_problem(settings.size); !problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", PROGRAM, problem.c_str());
        return 2;
    }
    return settings.output_dir ? study_into_folder(settings, *settings.output_dir) : study_to_standard_output(settings);
}

// SPDX-License-Identifier: MIT
// barbershop-study [--days D[,D...]] [--runs N | --coverage-mcse E] [--truth-runs T]
// [--state STATE] [--output-dir DIR]: how good are the run's intervals? For
// each D, runs the model N times for D days and measures, against each
// measure's truth from T further runs of 20 days, the bias, empirical
// standard error, width and coverage of the runs' t-intervals and of the
// program's own interval reports. The performance table goes to standard
// output, or both tables into DIR.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <functional>
#include <utility>
#include <vector>

#include "app/finish_run.h"
#include "app/study_settings.h"
#include "output/file_set.h"
#include "output/output_stream.h"
#include "output/system_output.h"
#include "study/progress_line.h"
#include "study/study.h"
#include "study/study_tables.h"

namespace {

using PerformanceTables = std::vector<PerformanceTable>;  // one for each D, in order

// Runs the study of each D, giving each run to `run_done` (may be empty)
// with its days, and shows their progress together on one line; the line is
// cleared before the studies return.
PerformanceTables studies_with_progress(
    const StudySettings& settings,
    const std::function<void(std::uint64_t days, std::uint64_t run, std::uint32_t start_state, const RunIntervals&)>&
        run_done) {
    ProgressLine progress(STUDY_PROGRAM, stderr, is_terminal(STANDARD_ERROR), progress_clock_now);
    PerformanceTables tables;
    std::uint64_t done_before = 0;  // model runs of the studies before this one
    for (const std::uint64_t days : settings.days) {
        const StudySize size{settings.study_runs(), days, settings.study_truth_runs()};
        StudyWatchers watchers;
        if (run_done) {
            watchers.run_done = [&run_done, days](std::uint64_t run, std::uint32_t start_state,
                                                  const RunIntervals& intervals) {
                run_done(days, run, start_state, intervals);
            };
        }
        watchers.progress = [&progress, &done_before, &settings](std::uint64_t done, std::uint64_t total) {
            progress.update(done_before + done, total * settings.days.size());
        };
        tables.push_back(run_study(size, settings.start_state, watchers));
        done_before += model_runs_of(size);
    }
    return tables;
}

void write_performance_table(const PerformanceTables& tables) {
    write_performance_header();
    for (const PerformanceTable& table : tables) {
        write_performance_rows(table);
    }
}

// One line on standard error when a truth is too rough to judge coverage:
// its Monte-Carlo SE above a tenth of the t-interval's mean half-width, so
// that an interval's verdict can turn on the truth's own error.
void warn_of_rough_truths(const PerformanceTables& tables) {
    std::string rough;
    for (const PerformanceTable& table : tables) {
        std::string measures;
        int rough_measures = 0;
        for (const Performance& p : table) {
            if (p.judged.method == Method::t && p.truth_mcse > p.mean_width / 2 / 10) {
                measures += (measures.empty() ? "" : ", ") + std::string(name_of(p.judged.measure));
                ++rough_measures;
            }
        }
        if (rough_measures == MEASURES) {
            measures = "every measure";
        }
        if (!measures.empty()) {
            rough += (rough.empty() ? "" : "; ") + measures + " at " + std::to_string(table[0].days) + " days";
        }
    }
    if (!rough.empty()) {
        std::fprintf(stderr,
                     "%s: warning: the truth is too rough to judge coverage (its Monte-Carlo SE is above a tenth of "
                     "the t-interval's mean half-width) for %s: give more --truth-runs\n",
                     STUDY_PROGRAM, rough.c_str());
    }
}

// One line for a table that could not be written into the folder; exit status 1.
int not_written(const std::filesystem::path& path, const std::error_code& error) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", STUDY_PROGRAM, path.string().c_str(), error.message().c_str());
    return 1;
}

// Both tables into the folder, all or none.
int study_into_folder(const StudySettings& settings, const std::string& folder) {
    FileSet files;
    const std::vector<std::string> names{"performance.csv", "runs.csv"};
    if (const std::error_code error = files.create(folder, names)) {
        return not_written(files.failed_path(), error);
    }
    const std::filesystem::path performance_path = std::filesystem::path(folder) / names[0];
    const std::filesystem::path runs_path = std::filesystem::path(folder) / names[1];

    send_output_to(files.take_descriptor(1), false);
    write_runs_header();
    const PerformanceTables tables = studies_with_progress(settings, write_runs_rows);
    if (finish_run(STUDY_PROGRAM, runs_path.string().c_str()) != 0) {
        return 1;
    }
    send_output_to(files.take_descriptor(0), false);
    write_performance_table(tables);
    if (finish_run(STUDY_PROGRAM, performance_path.string().c_str()) != 0) {
        return 1;
    }
    if (const std::error_code error = files.commit()) {
        return not_written(files.failed_path(), error);
    }
    warn_of_rough_truths(tables);
    return 0;
}

// The performance table on standard output.
int study_to_standard_output(const StudySettings& settings) {
    const PerformanceTables tables = studies_with_progress(settings, {});
    send_output_to_standard_output();
    write_performance_table(tables);
    const int status = finish_run(STUDY_PROGRAM);
    if (status == 0) {
        warn_of_rough_truths(tables);
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    StudySettings settings;
    if (const std::optional<int> status = read_study_settings(argc, argv, settings)) {
        return *status;
    }
    return settings.output_dir ? study_into_folder(settings, *settings.output_dir) : study_to_standard_output(settings);
}

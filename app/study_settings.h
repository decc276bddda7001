// SPDX-License-Identifier: MIT
// What barbershop-study is asked for: its command line read, the runs and
// truth runs it gives, and whether the study it asks for stays within the
// generator's period, said in the options the user gave.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/model_constants.h"

inline constexpr const char* STUDY_PROGRAM = "barbershop-study";

struct StudySettings {
    std::vector<std::uint64_t> days{REPLICATIONS};  // D of each study, in order
    std::optional<std::string> days_given;          // --days as given
    std::optional<std::uint64_t> runs;              // --runs
    std::optional<double> coverage_mcse;            // --coverage-mcse
    std::optional<std::string> coverage_mcse_given; // and as given
    std::optional<std::uint64_t> truth_runs;        // --truth-runs
    std::uint32_t start_state = 1;                  // --state
    std::optional<std::string> output_dir;          // --output-dir

    // N: --runs, the runs that --coverage-mcse asks for, or 2000.
    [[nodiscard]] std::uint64_t study_runs() const;
    // T: --truth-runs, or ten for each run.
    [[nodiscard]] std::uint64_t study_truth_runs() const;
};

// Reads the command line into `settings`; returns the exit status when the
// command line settles the run by itself (help, bad usage: see
// app/command_line.h), or a study that could pass the generator's period
// (exit 2, one line naming the largest or smallest figure allowed, in the
// options the user gave).
std::optional<int> read_study_settings(int argc, const char* const* argv, StudySettings& settings);

// The problem, in one line, when the study's draws could pass the
// generator's period; "" when they stay within it.
std::string period_problem(const StudySettings& settings);

// SPDX-License-Identifier: MIT
// barbershop-seeded [--days D] STATE: the report barbershop would print had
// its generator started from STATE instead of 1, and, with --days, had it
// run D working days (replications) instead of 20. The model, the days and
// every printed figure are made as barbershop makes them; only the draws
// and the number of days differ, so a user can see how much of the report
// is chance. STATE 1 without --days prints exactly barbershop's report.

#include <cstdint>
#include <cstdio>
#include <optional>

#include "app/command_line.h"
#include "app/finish_run.h"
#include "model/model_constants.h"
#include "output/output_stream.h"
#include "sim/generator.h"
#include "sim/run_driver.h"
#include "study/model_run.h"

namespace {

constexpr const char* PROGRAM = "barbershop-seeded";
constexpr const char* USAGE = "usage: barbershop-seeded [--days D] STATE (a whole number from 0 to 4294967295)\n";
constexpr const char* HELP =
    "Prints the report barbershop prints, from generator state STATE instead of 1\n"
    "(state 1 is barbershop's own run).\n"
    "  --days D  working days (replications) in the run, 2 to 1000 (default 20);\n"
    "            the interval reports are made after the last one, as after the 20th\n"
    "exit status: 0 done; 1 the report could not be written; 2 bad usage.\n";

}  // namespace

int main(int argc, char** argv) {
    std::uint32_t state = 0;
    std::int16_t days = REPLICATIONS;
    CommandLine line(PROGRAM, USAGE, HELP);
    // The days a study's runs may have, so that every run a study judges replays here.
    line.option("--days", whole_number_into(days, {FEWEST_RUN_DAYS, MOST_RUN_DAYS}));
    line.positional("STATE", whole_number_into(state, {0, UINT32_MAX}));
    if (const std::optional<int> status = line.read(argc, argv)) {
        return *status;
    }
    generator_state = state;
    send_output_to_standard_output();
    // The run as barbershop makes it, with its number of days.
    start_run();
    initialization(DAY_MINUTES, days);
    for (void (*report)() : INTERVAL_REPORTS) {
        report();
    }
    return finish_run(PROGRAM);
}

// SPDX-License-Identifier: MIT
// Running the model in memory from the program's own start state.
#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

#include "output/output_stream.h"
#include "sim/generator.h"
#include "model/model_state.h"
#include "sim/run_driver.h"

// Puts back what a fresh process starts with that a run does not reset by
// itself: the generator's state and the customer table. Every other item
// is set by the run before it is read.
inline void restore_start_state() {
    generator_state = 1;
    for (auto& row : individual) {
        std::fill(std::begin(row), std::end(row), std::int16_t{0});
    }
}

// Returns everything that `action` writes through the write operations.
inline std::string capture_output(const std::function<void()>& action) {
    keep_output_in_memory();
    action();
    return take_output_from_memory();
}

// The text of one complete standard run, produced in memory.
inline std::string full_run_in_memory() {
    restore_start_state();
    return capture_output(simulate_and_report);
}

// SPDX-License-Identifier: MIT
// barbershop-seeded STATE: the report barbershop would print had its
// generator started from STATE instead of 1. The model, the days and every
// printed figure are the same as barbershop's; only the draws differ, so a
// user can see how much of the report is chance. STATE 1 prints exactly
// barbershop's report.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>

#include "app/finish_run.h"
#include "output/output_stream.h"
#include "sim/generator.h"
#include "sim/run_driver.h"

namespace {

constexpr const char* usage = "usage: barbershop-seeded STATE (a whole number from 0 to 4294967295)\n";

// The whole argument as a generator state: decimal digits only, at most
// 2^32 - 1; anything else (a sign, a space, a suffix, a larger number) is
// nothing.
std::optional<std::uint32_t> parse_state(std::string_view text) {
    std::uint32_t state = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), state);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return state;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        std::fputs(usage, stdout);
        return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
    }
    const std::optional<std::uint32_t> state = argc == 2 ? parse_state(argv[1]) : std::nullopt;
    if (!state) {
        std::fputs(usage, stderr);
        return 2;
    }
    generator_state = *state;
    send_output_to_standard_output();
    simulate_and_report();
    return finish_run("barbershop-seeded");
}

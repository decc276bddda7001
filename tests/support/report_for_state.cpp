// barbershop_report_for_state STATE: the report the program would print
// had its generator started from STATE (0 .. 4294967295) instead of 1,
// written to standard output. The companion's tests read reports of other
// runs from it; STATE 1 gives the program's own report.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>

#include "output/output_stream.h"
#include "sim/generator.h"
#include "sim/run_driver.h"

namespace {

// The whole argument as a 32-bit state, or nothing.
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
    const std::optional<std::uint32_t> state = argc == 2 ? parse_state(argv[1]) : std::nullopt;
    if (!state) {
        std::fputs("usage: barbershop_report_for_state STATE (0 to 4294967295)\n", stderr);
        return 2;
    }
    generator_state = *state;
    send_output_to_standard_output();
    simulate_and_report();
    // A report cut short by a failed write must not pass for a whole one.
    return finish_output() == 0 ? 0 : 1;
}

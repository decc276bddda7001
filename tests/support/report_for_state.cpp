// barbershop_report_for_state STATE: the report the program would print
// had its generator started from STATE (0 .. 4294967295) instead of 1,
// written to standard output. The companion's tests read reports of other
// runs from it; STATE 1 gives the program's own report.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "report/output_stream.h"
#include "sim/generator.h"
#include "sim/run_driver.h"

int main(int argc, char** argv) {
    const std::string_view text = argc == 2 ? argv[1] : "";
    std::uint32_t state = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), state);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        std::fprintf(stderr, "usage: barbershop_report_for_state STATE (0 to 4294967295)\n");
        return 2;
    }
    generator_state = state;
    send_output_to_standard_output();
    simulate_and_report();
    if (const int failure = finish_output(); failure != 0) {
        std::fprintf(stderr, "barbershop_report_for_state: write error: %s\n", std::strerror(failure));
        return 1;
    }
    return 0;
}

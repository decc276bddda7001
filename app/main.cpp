// barbershop: a fixed Monte-Carlo run of a one-barber queue, written to
// standard output. It reads nothing; every run prints the same text.

#include <cstdio>
#include <cstring>

#include "output/output_stream.h"
#include "sim/run_driver.h"

int main() {
    send_output_to_standard_output();
    simulate_and_report();
    // Scripts judge a tool by its exit status: text that never arrived is
    // a failure, reported once, here.
    if (const int error = finish_output(); error != 0) {
        std::fprintf(stderr, "barbershop: write error: %s\n", std::strerror(error));
        return 1;
    }
    return 0;
}

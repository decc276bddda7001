// barbershop: a fixed Monte-Carlo run of a one-barber queue, written to
// standard output. It reads nothing; every run prints the same text.

#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "report/output_stream.h"
#include "sim/run_driver.h"

#if defined(__FAST_MATH__)
#error "barbershop prints exact float results; build it without fast-math"
#endif

int main() {
    // A person at a terminal sees each text as it is written; a pipe or a
    // file gets the report in as few writes as its size needs.
    send_output_to(stdout, isatty(STDOUT_FILENO) == 1);
    simulate_and_report();
    // Scripts judge a tool by its exit status: text that never arrived is
    // a failure, reported once, here.
    if (const int error = finish_output(); error != 0) {
        std::fprintf(stderr, "barbershop: write error: %s\n", std::strerror(error));
        return 1;
    }
    return 0;
}

// SPDX-License-Identifier: MIT
// barbershop: a fixed Monte-Carlo run of a one-barber queue, written to
// standard output. It reads nothing; every run prints the same text.

#include "app/finish_run.h"
#include "output/output_stream.h"
#include "sim/run_driver.h"

int main() {
    send_output_to_standard_output();
    simulate_and_report();
    return finish_run("barbershop");
}

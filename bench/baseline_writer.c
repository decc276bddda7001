// SPDX-License-Identifier: MIT
/* The yardstick for the program's whole-process cost: a minimal static C
 * program that writes the same report with a single write(2). */
#include <unistd.h>

#include "golden_report.inc"

int main(void) {
    return write(STDOUT_FILENO, report, sizeof report) == (ssize_t)sizeof report ? 0 : 1;
}

// SPDX-License-Identifier: MIT
// One complete standard run per iteration, written into memory: the work
// the program does besides handing its text to the kernel.
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "support/fresh_run.h"
#include "support/read_file.h"

namespace {

void BM_FullRun(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = full_run_in_memory();
        benchmark::DoNotOptimize(text.data());
        bytes += text.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_FullRun);

}  // namespace

int main(int argc, char** argv) {
    // Timing a run that prints the wrong text would be meaningless.
    if (full_run_in_memory() != read_file(BARBERSHOP_GOLDEN)) {
        std::fprintf(stderr, "full_run_benchmark: the in-memory run differs from %s\n", BARBERSHOP_GOLDEN);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

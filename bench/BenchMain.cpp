// The benchmark program's entry. A child that SelfChild started to serve the parent runs its
// service from here, once every static of the program is made (the simulated Pro Tools needs its
// own), and never runs the benchmarks.
#include "AcrossProcesses.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    if (const auto exitCode = bench::runChildServiceIfAsked()) {
        return *exitCode;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

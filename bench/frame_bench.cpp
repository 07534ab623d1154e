// Cost of one loop pass of the real game, headless, and what it allocates once warm.
#include <benchmark/benchmark.h>

#include "bench/AllocationCount.h"
#include "tests/driver/HeadlessGame.h"

static void BM_LoopPass(benchmark::State& state)
{
    HeadlessGame g;
    g.passes(10);  // warm up: first passes may size their buffers
    long before = sAllocations.load();
    for (auto _ : state)
        g.pass(1.0 / 60);
    state.counters["allocs_per_pass"] =
        benchmark::Counter(double(sAllocations.load() - before) / double(state.iterations()));
}
BENCHMARK(BM_LoopPass);

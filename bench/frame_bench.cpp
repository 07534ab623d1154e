// Cost of one loop pass of the real game, headless.
#include <benchmark/benchmark.h>

#include "tests/driver/HeadlessGame.h"

static void BM_LoopPass(benchmark::State& state)
{
    HeadlessGame g;
    for (auto _ : state)
        g.pass(1.0 / 60);
}
BENCHMARK(BM_LoopPass);

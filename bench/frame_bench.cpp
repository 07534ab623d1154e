// Cost of one loop pass of the real game, headless, and what it allocates once warm.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/driver/HeadlessGame.h"

// The replaced pair below is malloc/free underneath; GCC cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> sAllocations{0};
}

void* operator new(std::size_t n)
{
    ++sAllocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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

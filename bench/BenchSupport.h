// What several level benchmarks build the same way: a seeded generator that gives every run the
// same level, a square grid of ground, a patrol round of three points, and the warm, timed and
// counted frames. Counts allocations: include it in one file of a benchmark program only.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "bench/AllocationCount.h"
#include "game/characters/PatrolPoint.h"
#include "game/physics/GridTerrain.h"
#include "toolkit/assets/OMedia3DShape.h"

struct SBenchRandom {
    uint32_t state;
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float unit() { return float(next() % 10000) / 10000.0f; }
};

/// side x side tiles centred on the origin; height(), called vertex by vertex along the rows,
/// lifts each vertex.
template <typename Height>
omt_Ref<OMedia3DShape> MakeBenchGround(int side, float tile, Height height)
{
    omt_Ref<OMedia3DShape> shape = omt_MakeRef<OMedia3DShape>();
    const float origin = -side * tile / 2;
    for (int i = 0; i <= side; ++i)
        for (int j = 0; j <= side; ++j) {
            const float h = height();
            shape->vertices().push_back(OMedia3DVector(origin + i * tile, h, origin + j * tile, 1));
        }
    TriangulateGrid(*shape, side);
    return shape;
}

inline omt_Ref<OMedia3DShape> MakeBenchFloor(int side, float tile)
{
    return MakeBenchGround(side, tile, [] { return 0.0f; });
}

/// Three patrol points <prefix><n>_0.._2 linked in a ring, scattered within spread of (x, z).
inline void AddBenchPatrolRing(const char* prefix, int n, float x, float z, float spread, SBenchRandom& rnd)
{
    char tag[32], next[32];
    for (int k = 0; k < 3; ++k) {
        auto* p = new C3DPatrolPoint;
        std::snprintf(tag, sizeof tag, "%s%d_%d", prefix, n, k);
        std::snprintf(next, sizeof next, "%s%d_%d", prefix, n, (k + 1) % 3);
        std::snprintf(p->ObjectTag, sizeof p->ObjectTag, "%s", tag);
        std::snprintf(p->NextPatrolPoint, sizeof p->NextPatrolPoint, "%s", next);
        p->SetPosition(x + (rnd.unit() - 0.5f) * spread, 0, z + (rnd.unit() - 0.5f) * spread);
    }
}

/// `warm` frames, then `warmed()` (where a bench's own counts start) and the timed frames; sets
/// "allocs_per_frame" and returns how many frames were timed.
template <class Frame, class Warmed>
double RunWarmFrames(benchmark::State& state, int warm, Frame frame, Warmed warmed)
{
    for (int i = 0; i < warm; ++i)
        frame();
    const long before = sAllocations.load();
    warmed();
    for (auto _ : state)
        frame();
    const double n = double(state.iterations());
    state.counters["allocs_per_frame"] = double(sAllocations.load() - before) / n;
    return n;
}

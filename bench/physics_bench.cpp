// Cost of the physics step for 200 moving objects over terrains of growing size and over one area
// meshed ever finer, and of one sweep through the terrain grid against one that tests every steep
// polygon. The step also reports what it allocates once warm.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "bench/AllocationCount.h"
#include "game/objects/TaskObject.h"
#include "game/physics/GridTerrain.h"
#include "game/physics/Physics.h"
#include "game/physics/PhysicsPrivate.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace {

constexpr float kTile = 100.0f;          // units per terrain square
constexpr float kArena = 2000.0f;        // objects stay within +-kArena on x and z
constexpr int kObjects = 200;

// Same numbers on every run.
struct SRandom {
    uint32_t state;
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    float unit() { return float(next() % 10000) / 10000.0f; }
};

// A bumpy square terrain of about `polygons` triangles centred on the origin: level ground with
// raised vertices here and there, whose slopes are steep enough to be walls.
omt_Ref<OMedia3DShape> MakeTerrain(int polygons)
{
    const int side = int(std::lround(std::sqrt(polygons / 2.0)));
    const float origin = -side * kTile / 2;
    omt_Ref<OMedia3DShape> shape = omt_MakeRef<OMedia3DShape>();
    SRandom rnd{uint32_t(polygons)};
    auto& vs = shape->vertices();
    vs.reserve(size_t(side + 1) * (side + 1));
    for (int i = 0; i <= side; ++i)
        for (int j = 0; j <= side; ++j) {
            const float h = rnd.next() % 5 == 0 ? 160.0f : 0.0f;
            vs.push_back(OMedia3DVector(origin + i * kTile, h, origin + j * kTile, 1));
        }
    TriangulateGrid(*shape, side);
    return shape;
}

OMedia3DShape* Terrain(int polygons)
{
    static std::map<int, omt_Ref<OMedia3DShape>> cache;
    omt_Ref<OMedia3DShape>& s = cache[polygons];
    if (!s)
        s = MakeTerrain(polygons);
    return s.get();
}

void EnterTerrain(int polygons)
{
    CPhysics::Reset();
    CPhysics::Gravity = OMedia3DVector(0, -800, 0, 0);
    CPhysics::Add3DTerrain(Terrain(polygons));
}

// A ball that rolls on without friction and bounces off walls.
class CBall : public CTaskObject {
public:
    CBall(SRandom& rnd)
    {
        SetDesignRadius(30);
        SetDesignFloat8(1);  // no friction, no rest stop: it keeps moving
        SetDesignFriction(0);
        SetDesignPosition((rnd.unit() * 2 - 1) * kArena, 200, (rnd.unit() * 2 - 1) * kArena);
        const float heading = rnd.unit() * 6.2831853f, speed = 200 + rnd.unit() * 200;
        SetDesignVelocity(std::cos(heading) * speed, 0, std::sin(heading) * speed);
        TouchingList.reserve(32);  // contact bookkeeping is the object model's, not the step's
        CPhysics::Add3DObject(this);
    }
    // Keeps it in the arena, outside the step.
    void Wrap()
    {
        OMedia3DVector p = GetPosition();
        auto wrap = [](float& c) {
            if (c > kArena)
                c -= 2 * kArena;
            else if (c < -kArena)
                c += 2 * kArena;
        };
        wrap(p.x);
        wrap(p.z);
        SetPosition4(p.x, p.y, p.z, p.w);
    }
};

// range(1) 1: the world's plain passes (every pair, two separate ground probes, whole cells), for
// a comparison in the same run.
void BM_Step(benchmark::State& state)
{
    EnterTerrain(int(state.range(0)));
    CPhysics::UseReferencePasses = state.range(1) != 0;
    SRandom rnd{7};
    std::vector<std::unique_ptr<CBall>> balls;
    for (int i = 0; i < kObjects; ++i)
        balls.emplace_back(new CBall(rnd));
    const float dt = 1.0f / 60;
    for (int i = 0; i < 300; ++i) {  // warm up: land, meet each other, size every buffer
        CPhysics::Step(dt);
        for (auto& b : balls)
            b->Wrap();
    }
    const long before = sAllocations.load();
    for (auto _ : state) {
        CPhysics::Step(dt);
        for (auto& b : balls)
            b->Wrap();
    }
    state.counters["allocs_per_step"] =
        benchmark::Counter(double(sAllocations.load() - before) / double(state.iterations()));
    state.counters["polygons"] = double(CPhysics::PolyRecords.size());
    balls.clear();
    CPhysics::Reset();
    CPhysics::UseReferencePasses = false;
}
BENCHMARK(BM_Step)->ArgsProduct({{5000, 50000, 500000}, {1, 0}})->Unit(benchmark::kMicrosecond);

// Collision density: one area, the bench terrain's size at 5000 polygons, meshed ever finer, so
// that each cell holds more polygons while the ground keeps its shape. Every fine vertex lies on
// the coarse surface, whose heights hang on the lattice point alone, so no size changes the world.
float LatticeHeight(int i, int j)
{
    uint32_t h = uint32_t(i) * 73856093u ^ uint32_t(j) * 19349663u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return (h >> 8) % 5 == 0 ? 160.0f : 0.0f;
}

omt_Ref<OMedia3DShape> MakeFineTerrain(int split)
{
    constexpr int kCoarse = 50;  // coarse squares per side
    const int side = kCoarse * split;
    const float origin = -kCoarse * kTile / 2, fine = kTile / float(split);
    omt_Ref<OMedia3DShape> shape = omt_MakeRef<OMedia3DShape>();
    auto& vs = shape->vertices();
    vs.reserve(size_t(side + 1) * (side + 1));
    for (int i = 0; i <= side; ++i)
        for (int j = 0; j <= side; ++j) {
            const int ci = std::min(i / split, kCoarse - 1), cj = std::min(j / split, kCoarse - 1);
            const float u = float(i - ci * split) / float(split), v = float(j - cj * split) / float(split);
            const float h00 = LatticeHeight(ci, cj), h10 = LatticeHeight(ci + 1, cj);
            const float h01 = LatticeHeight(ci, cj + 1), h11 = LatticeHeight(ci + 1, cj + 1);
            // The coarse square's two triangles, split along the same diagonal as the fine ones.
            const float h = u + v <= 1.0f ? h00 + (h10 - h00) * u + (h01 - h00) * v
                                          : h11 + (h01 - h11) * (1 - u) + (h10 - h11) * (1 - v);
            vs.push_back(OMedia3DVector(origin + i * fine, h, origin + j * fine, 1));
        }
    TriangulateGrid(*shape, side);
    return shape;
}

// range(0): fine squares per coarse side; range(1) as for BM_Step.
void BM_StepDensity(benchmark::State& state)
{
    static std::map<int, omt_Ref<OMedia3DShape>> cache;
    omt_Ref<OMedia3DShape>& shape = cache[int(state.range(0))];
    if (!shape)
        shape = MakeFineTerrain(int(state.range(0)));
    CPhysics::Reset();
    CPhysics::Gravity = OMedia3DVector(0, -800, 0, 0);
    CPhysics::Add3DTerrain(shape.get());
    CPhysics::UseReferencePasses = state.range(1) != 0;
    SRandom rnd{7};
    std::vector<std::unique_ptr<CBall>> balls;
    for (int i = 0; i < kObjects; ++i)
        balls.emplace_back(new CBall(rnd));
    const float dt = 1.0f / 60;
    for (int i = 0; i < 300; ++i) {
        CPhysics::Step(dt);
        for (auto& b : balls)
            b->Wrap();
    }
    const long before = sAllocations.load();
    for (auto _ : state) {
        CPhysics::Step(dt);
        for (auto& b : balls)
            b->Wrap();
    }
    state.counters["allocs_per_step"] =
        benchmark::Counter(double(sAllocations.load() - before) / double(state.iterations()));
    state.counters["polygons"] = double(CPhysics::PolyRecords.size());
    size_t most = 0;
    for (int i = 0; i < CPolyGrid::kCells; ++i)
        for (int j = 0; j < CPolyGrid::kCells; ++j)
            most = std::max(most, CPhysics::FloorGrid.Cell(i, j).size());
    state.counters["most_per_cell"] = double(most);
    balls.clear();
    CPhysics::Reset();
    CPhysics::UseReferencePasses = false;
}
BENCHMARK(BM_StepDensity)->ArgsProduct({{1, 2, 4, 8}, {1, 0}})->Unit(benchmark::kMicrosecond);

// The grid's sweep with every steep polygon of the world in one list: what the grid saves.
void SlideAgainstEveryPolygon(CGameObject* object, OMedia3DVector& p, OMedia3DVector step,
                              const std::vector<const PolyRecord*>& walls)
{
    for (int pass = 0; pass < 32; ++pass) {
        if (step.quick_magnitude() < kPhysicsEpsilon)
            return;
        OMedia3DVector target(p.x + step.x, p.y + step.y, p.z + step.z, 1);
        bool hit = false;
        for (const PolyRecord* r : walls)
            hit |= CPhysics::CollideWithPolygon(object, *r, p, target, true);
        if (!hit) {
            p = target;
            return;
        }
        step = target - p;
    }
}

struct SSweepSet {
    std::unique_ptr<CBall> ball;
    std::vector<OMedia3DVector> starts;
    std::vector<const PolyRecord*> walls;
};

SSweepSet MakeSweeps(int polygons)
{
    EnterTerrain(polygons);
    SRandom rnd{11};
    SSweepSet s;
    s.ball.reset(new CBall(rnd));
    for (int i = 0; i < 64; ++i) {
        const float x = (rnd.unit() * 2 - 1) * kArena, z = (rnd.unit() * 2 - 1) * kArena;
        float y = 30;
        if (CPhysics::ProbeWorld(OMedia3DVector(x, 1000, z, 1), OMedia3DVector(x, -1000, z, 1), false))
            y = CPhysics::HitPoint.y + 30;
        s.starts.push_back(OMedia3DVector(x, y, z, 1));
    }
    for (const PolyRecord& r : CPhysics::PolyRecords)
        if (r.normal.y < CPhysics::kSteepNormalY)
            s.walls.push_back(&r);
    return s;
}

const OMedia3DVector kSweepStep(40, 0, 25, 0);  // one frame of a fast object

void BM_SweepGrid(benchmark::State& state)
{
    SSweepSet s = MakeSweeps(int(state.range(0)));
    size_t k = 0;
    for (auto _ : state) {
        OMedia3DVector p = s.starts[k++ % s.starts.size()];
        CPhysics::SweepContext = {nullptr, 130000, 30};
        CPhysics::SlideAgainstWorld(s.ball.get(), p, kSweepStep, true);
        benchmark::DoNotOptimize(p);
    }
    state.counters["walls"] = double(s.walls.size());
    s.ball.reset();
    CPhysics::Reset();
}
BENCHMARK(BM_SweepGrid)->Arg(5000)->Arg(50000)->Arg(500000);

void BM_SweepEveryPolygon(benchmark::State& state)
{
    SSweepSet s = MakeSweeps(int(state.range(0)));
    size_t k = 0;
    for (auto _ : state) {
        OMedia3DVector p = s.starts[k++ % s.starts.size()];
        CPhysics::SweepContext = {nullptr, 130000, 30};
        SlideAgainstEveryPolygon(s.ball.get(), p, kSweepStep, s.walls);
        benchmark::DoNotOptimize(p);
    }
    state.counters["walls"] = double(s.walls.size());
    s.ball.reset();
    CPhysics::Reset();
}
BENCHMARK(BM_SweepEveryPolygon)->Arg(5000)->Arg(50000)->Arg(500000)->Unit(benchmark::kMicrosecond);

// The contact pass alone over a column of objects, 40 units apart in height and so never in
// contact, which the broad phase (on x and z) cannot tell apart: every pair asks whether each
// object lists the other. Each list holds range(0) objects outside the world.
void BM_ContactPassTouchingLists(benchmark::State& state)
{
    CPhysics::Reset();
    const int listed = int(state.range(0));
    SRandom rnd{5};
    std::vector<std::unique_ptr<CBall>> outside, column;
    for (int i = 0; i < listed; ++i) {
        outside.emplace_back(new CBall(rnd));
        CPhysics::RemoveObject(outside.back().get());
    }
    for (int i = 0; i < 100; ++i) {
        column.emplace_back(new CBall(rnd));
        column.back()->SetRadius(15);
        column.back()->SetPosition4(0, float(i) * 40, 0, 1);
        for (auto& o : outside)
            column.back()->TouchingList.push_back(o.get());
    }
    const long before = sAllocations.load();
    for (auto _ : state)
        CPhysics::CheckTouches(1.0f / 60);
    state.counters["allocs_per_pass"] =
        benchmark::Counter(double(sAllocations.load() - before) / double(state.iterations()));
    column.clear();
    outside.clear();
    CPhysics::Reset();
}
BENCHMARK(BM_ContactPassTouchingLists)->Arg(0)->Arg(8)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace

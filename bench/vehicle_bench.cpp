// Cost of a frame of 1, 8 and 32 cars driving on four or six wheels over a flat terrain: each
// frame runs the physics step (with the wheels' ground probes), every car's control step and
// chase camera (the throttle and the left arrow held, so they circle), its driving simulation and its
// wheel placement, as the game's frame does. Reports what a warm frame allocates; reversing cars
// show their mirror's allocation on its first frame only.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/BenchSupport.h"
#include "game/core/Application.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Input.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/Wheel.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace {

constexpr int kVkUp = 38, kVkLeft = 37, kVkDown = 40;
constexpr float kTile = 500.0f;
constexpr int kSide = 48;         // 24000 x 24000 units, 4608 triangles
constexpr float kSpacing = 3000;  // between the circles the cars drive
// Wheels big enough to keep to the floor while the body leans fully into the turn.
constexpr float kWheelRadius = 40.0f;

// A car placed at (x, z) on the tank's axles, on four wheels or six.
C3DCar* MakeCar(float x, float z, bool six)
{
    auto* car = new C3DCar;
    car->SetDesignRadius(150.0f);
    car->SetDesignPosition(x, 40, z);
    car->InitPhysics();
    car->ResetObject();
    if (six)
        car->SetupCar6(159, -130, 15, 80, 80, 80, 14, 1, 1, 1);
    else
        car->SetupCar4(159, -130, 80, 80, 14, 1, 1);
    for (C3DWheel* w : car->Wheels)
        if (w)
            w->SetRadius(kWheelRadius);
    return car;
}

// One game frame: the physics step, the drivers' control steps, every object's update, then the
// transforms (a car's wheel placement).
void Frame(const std::vector<C3DCar*>& cars, float dt)
{
    FrameDelta = dt;
    CPhysics::Step(dt);
    for (C3DCar* car : cars)
        car->UpdateCamera(dt);
    UpdateAllObjects();
    RefreshAllTransforms();
}

void BM_VehicleFrame(benchmark::State& state)
{
    const int count = int(state.range(0));
    const bool six = state.range(1) == 6;
    const bool reversing = state.range(2) != 0;
    InitWorld();
    CPhysics::Reset();
    CPhysics::Gravity = OMedia3DVector(0, -800, 0, 0);
    omt_Ref<OMedia3DShape> terrain = MakeBenchFloor(kSide, kTile);
    CPhysics::Add3DTerrain(terrain.get());
    std::vector<C3DCar*> cars;
    const int across = 6;
    for (int i = 0; i < count; ++i)
        cars.push_back(MakeCar((float(i % across) - across / 2.0f) * kSpacing, (float(i / across) - 2.5f) * kSpacing, six));
    std::memset(KeyDown, 0, sizeof KeyDown);
    KeyDown[reversing ? kVkDown : kVkUp] = 1;
    KeyDown[kVkLeft] = 1;
    const float dt = 1.0f / 30;
    // Warm up: land, reach the cruise (or brake, wait and reverse), size every buffer. The
    // frame in which the mirrors appear is counted apart.
    long mirrorFrameAllocs = 0;
    for (int i = 0; i < 150; ++i) {
        const bool before = cars[0]->MirrorViewport != nullptr;
        const long allocs = sAllocations.load();
        Frame(cars, dt);
        if (!before && cars[0]->MirrorViewport)
            mirrorFrameAllocs = sAllocations.load() - allocs;
    }
    const long before = sAllocations.load();
    for (auto _ : state)
        Frame(cars, dt);
    const double n = double(state.iterations());
    state.counters["allocs_per_frame"] = double(sAllocations.load() - before) / n;
    int onGround = 0;  // still on their wheels at the end
    for (C3DCar* car : cars)
        onGround += car->WheelsOnGround;
    state.counters["wheels_on_ground"] = double(onGround) / double(count);
    state.counters["speed"] = double(cars[0]->GetFloat8());
    if (reversing)
        state.counters["allocs_mirror_frame"] = double(mirrorFrameAllocs) / double(count);
    std::memset(KeyDown, 0, sizeof KeyDown);
    UnInitObjects();
    CPhysics::Reset();
}
// Arguments: cars, wheels per car, 1 to reverse instead of driving forward.
BENCHMARK(BM_VehicleFrame)
    ->ArgsProduct({{1, 8, 32}, {4, 6}, {0}})
    ->Args({8, 4, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

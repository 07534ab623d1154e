// Cost of the street's machines in a level: 10, 50 or 200 AI vehicles (family cars, buses and
// floating eyes) on patrol chains of three points, with 3 turrets and 3 helicopters attacking a
// moving target and firing from their missile pools; each frame runs every machine's update,
// the missiles' flight and the physics step. Reports what a warm frame allocates.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/BenchSupport.h"
#include "game/characters/AIVehicles.h"
#include "game/characters/Harrier.h"
#include "game/engine/Gfx.h"
#include "game/levelobjects/Missile.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace {

constexpr float kTile = 100.0f;
constexpr int kSide = 60;  // a flat 6000 x 6000 street

// The target: it walks a wide circle.
class CWalker : public C3DAnimated {
public:
    CWalker()
    {
        SetTypeName("C3DTobin");
        std::snprintf(ObjectTag, sizeof ObjectTag, "TOB1");
    }
    void Step(float t)
    {
        SetPosition4(std::cos(t * 0.2f) * 1500, 10, std::sin(t * 0.2f) * 1500, 1);
        SetRotation(0, std::fmod(t * 11.0f, 360.0f), 0);
    }
};

C3DAI* MakeVehicle(int i)
{
    switch (i % 4) {
    case 0: return new C3DPrxCar;
    case 1: return new C3DPrxCar2;
    case 2: return new C3DBus;
    default: return new C3DEye;
    }
}

void BM_MachinesFrame(benchmark::State& state)
{
    const int vehicles = int(state.range(0));
    InitWorld();
    CPhysics::Reset();
    CPhysics::Gravity = OMedia3DVector(0, -800, 0, 0);
    omt_Ref<OMedia3DShape> terrain = MakeBenchFloor(kSide, kTile);
    CPhysics::Add3DTerrain(terrain.get());
    SBenchRandom rnd{5};
    auto* walker = new CWalker;
    std::vector<C3DAI*> machines;
    for (int i = 0; i < vehicles; ++i) {
        const float x = (rnd.unit() * 2 - 1) * 2500, z = (rnd.unit() * 2 - 1) * 2500;
        AddBenchPatrolRing("VP", i, x, z, 1500, rnd);
        C3DAI* v = MakeVehicle(i);
        std::snprintf(v->ObjectTag, sizeof v->ObjectTag, "V%d", i);
        std::snprintf(v->PatrolPoint, sizeof v->PatrolPoint, "VP%d_0", i);
        v->SetDesignPosition(x, 20, z);
        v->TouchingList.reserve(32);
        v->PostLoad();
        machines.push_back(v);
    }
    for (int i = 0; i < 3; ++i) {
        auto* turret = new C3DZorTurret;
        turret->SetDesignPosition(-2000.0f + 2000.0f * float(i), 100, -2500);
        auto* heli = new C3DHarrier;
        heli->SetDesignPosition(-2000.0f + 2000.0f * float(i), 600, 2500);
        heli->VisibleRange = 15000;
        // As the AIs' below, the missiles' contact lists are sized once, as a level's first frames would.
        for (C3DMissile* m : turret->Missiles)
            m->TouchingList.reserve(32);
        for (C3DMissile* m : heli->Missiles)
            m->TouchingList.reserve(32);
        for (C3DAI* ai : {static_cast<C3DAI*>(turret), static_cast<C3DAI*>(heli)}) {
            ai->AIState = ai->CurrentState = AI_ATTACK;
            ai->TouchingList.reserve(32);
            ai->PostLoad();
            machines.push_back(ai);
        }
    }
    const float dt = 1.0f / 30;
    float t = 0;
    auto frame = [&] {
        t += dt;
        walker->Step(t);
        for (C3DAI* ai : machines)
            ai->Update(dt);
        CPhysics::Step(dt);
    };
    // Warm: land, reach points, fire every missile of the pools.
    RunWarmFrames(state, 900, frame, [] {});
    UnInitObjects();
    CPhysics::Reset();
}
BENCHMARK(BM_MachinesFrame)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

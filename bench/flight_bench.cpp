// Cost of a frame of 1, 8 or 32 of each flying craft and ride: rocket ships trailing smoke,
// subs with their puffs and tint, camels and sailing boats; and what a warm frame allocates
// (the trails reuse their twenty puffs each, nothing is made per frame).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocationCount.h"
#include "game/characters/AI.h"
#include "game/engine/GameViewPort.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "game/vehicles/PatrolRides.h"
#include "game/vehicles/RocketShip.h"
#include "game/vehicles/Sub.h"

namespace {
constexpr float kFrame = 1.0f / 30;
}  // namespace

static void BM_FlightFrame(benchmark::State& state)
{
    const int n = int(state.range(0));
    CPhysics::Gravity = {0, -800, 0, 0};
    {
        std::vector<C3DRocketShip*> rockets;
        std::vector<C3DSub*> subs;
        std::vector<C3DCamel*> camels;
        std::vector<C3DSailboat*> boats;
        for (int i = 0; i < n; ++i) {
            auto* r = new C3DRocketShip;
            r->Speed = 1000.0f;
            r->Smoking = 1;
            r->SetPosition(float(i) * 300, 500, 0);
            rockets.push_back(r);
            auto* s = new C3DSub;
            s->Speed = 150.0f;
            s->SetPosition(float(i) * 300, -500, 0);
            subs.push_back(s);
            camels.push_back(new C3DCamel);
            auto* b = new C3DSailboat;
            b->CurrentState = AI_PATROL;
            boats.push_back(b);
        }
        auto step = [&] {
            for (C3DRocketShip* r : rockets)
                r->Update(kFrame);
            for (C3DSub* s : subs)
                s->Update(kFrame);
            for (C3DCamel* c : camels)
                c->Update(kFrame);
            for (C3DSailboat* b : boats) {
                b->Update(kFrame);
                b->CurrentState = AI_PATROL;  // sailing on, whatever its missing route says
            }
            UpdateAllObjects();  // the puffs and flames
        };
        for (int i = 0; i < 60; ++i)
            step();  // warm: every puff placed once
        for (auto _ : state)
            step();
        const int frames = 300;
        const long before = sAllocations.load();
        for (int i = 0; i < frames; ++i)
            step();
        state.counters["allocs_per_frame"] = double(sAllocations.load() - before) / frames;
        state.SetLabel(std::to_string(n) + " of each, " + std::to_string(CObjectList::Count()) + " objects");
    }
    UnInitObjects();
}
BENCHMARK(BM_FlightFrame)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

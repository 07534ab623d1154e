// Cost of 200 AIs updating in a level: patrollers on the lookout walking chains of three points,
// wanderers around their homes and followers of a moving target, over a bumpy terrain whose walls
// block their sight lines; each frame runs every AI's state machine, sight test (with its line
// test), movement and turning, then the physics step. Reports what a warm frame allocates.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/BenchSupport.h"
#include "game/characters/AI.h"
#include "game/engine/Gfx.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace {

constexpr int kAIs = 200;
constexpr float kTile = 100.0f;
constexpr int kSide = 60;  // 6000 x 6000 units, 7200 triangles

// Level ground with raised vertices here and there: their slopes are walls that block sight.
omt_Ref<OMedia3DShape> MakeTerrain()
{
    SBenchRandom rnd{11};
    return MakeBenchGround(kSide, kTile, [&rnd] { return rnd.next() % 9 == 0 ? 400.0f : 0.0f; });
}

class CBenchAI : public C3DAI {
public:
    CBenchAI() { SetTypeName("CBenchAI"); }
};

// The target every AI looks for: it walks a wide circle.
class CWalker : public C3DAnimated {
public:
    CWalker() { std::snprintf(ObjectTag, sizeof ObjectTag, "TOB1"); }
    void Step(float t)
    {
        const OMedia3DVector p(std::cos(t * 0.2f) * 2000, 10, std::sin(t * 0.2f) * 2000, 1);
        SetPosition4(p.x, p.y, p.z, 1);
        SetRotation(0, std::fmod(t * 11.0f, 360.0f), 0);
    }
};

void BM_AIFrame(benchmark::State& state)
{
    InitWorld();
    CPhysics::Reset();
    CPhysics::Gravity = OMedia3DVector(0, -800, 0, 0);
    omt_Ref<OMedia3DShape> terrain = MakeTerrain();
    CPhysics::Add3DTerrain(terrain.get());
    SBenchRandom rnd{3};
    auto* walker = new CWalker;
    std::vector<C3DAI*> ais;
    for (int i = 0; i < kAIs; ++i) {
        const float x = (rnd.unit() * 2 - 1) * 2500, z = (rnd.unit() * 2 - 1) * 2500;
        AddBenchPatrolRing("PT", i, x, z, 1200, rnd);
        auto* ai = new CBenchAI;
        std::snprintf(ai->ObjectTag, sizeof ai->ObjectTag, "AI%d", i);
        std::snprintf(ai->PatrolPoint, sizeof ai->PatrolPoint, "PT%d_0", i);
        ai->AIState = ai->CurrentState = i % 4 == 0 ? AI_WANDER : i % 4 == 1 ? AI_FOLLOW : AI_PATROL_LOOKOUT;
        ai->FollowOffset = OMedia3DVector(0, 0, 300, 0);
        ai->FOV = 120;
        ai->SetDesignPosition(x, 20, z);
        ai->TouchingList.reserve(32);
        ai->PostLoad();
        ai->InitPhysics();
        ais.push_back(ai);
    }
    const float dt = 1.0f / 30;
    float t = 0;
    long seen = 0;
    auto frame = [&] {
        t += dt;
        walker->Step(t);
        for (C3DAI* ai : ais) {
            ai->Update(dt);
            // Attackers go back to their round, so the lookouts keep testing their sight.
            if (ai->CurrentState == AI_ATTACK) {
                ++seen;
                ai->SetAIState(AI_PATROL_LOOKOUT);
            }
        }
        CPhysics::Step(dt);
    };
    // Warm: land, reach points, size every buffer.
    const double n = RunWarmFrames(state, 300, frame, [&seen] { seen = 0; });
    state.counters["sightings_per_frame"] = double(seen) / n;
    UnInitObjects();
    CPhysics::Reset();
}
BENCHMARK(BM_AIFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

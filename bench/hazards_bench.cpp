// Cost of the hazards in a level: 30 blinking mines, 20 missiles in flight (each relaunched from
// its launcher when spent or off the floor) and 10 fans turning and pushing the controlled object, beside the same
// level without them; each frame updates every object and runs the physics step. Reports what a
// warm frame allocates.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/BenchSupport.h"
#include "game/engine/Gfx.h"
#include "game/levelobjects/Fan.h"
#include "game/levelobjects/Mine.h"
#include "game/levelobjects/Missile.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/objects/TaskObject.h"
#include "game/physics/Physics.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace {

constexpr float kTile = 200.0f;
constexpr int kSide = 40;  // 8000 x 8000 units
constexpr int kMines = 30, kMissiles = 20, kFans = 10;

// The controlled object: it walks a wide circle through the fans' reach.
class CWalker : public CTaskObject {
public:
    CWalker() { std::snprintf(ObjectTag, sizeof ObjectTag, "TOB1"); }
    void Step(float t) { SetPosition4(std::cos(t * 0.3f) * 2500, 10, std::sin(t * 0.3f) * 2500, 1); }
};

// A launcher standing still, facing along its yaw.
class CLauncher : public CTaskObject {
public:
    CLauncher(float x, float z, float yaw)
    {
        SetPosition4(x, 300, z, 1);
        SetRotation(0, yaw, 0);
    }
};

void BM_HazardsFrame(benchmark::State& state)
{
    const bool hazards = state.range(0) != 0;
    InitWorld();
    CPhysics::Reset();
    CPhysics::Gravity = OMedia3DVector(0, -800, 0, 0);
    omt_Ref<OMedia3DShape> floor = MakeBenchFloor(kSide, kTile);
    CPhysics::Add3DTerrain(floor.get());
    auto* walker = new CWalker;
    walker->TouchingList.reserve(32);
    CameraTarget = walker;
    std::vector<C3DMissile*> missiles;
    std::vector<CLauncher*> launchers;
    if (hazards) {
        for (int i = 0; i < kMines; ++i) {
            auto* mine = new C3DMine;
            mine->SetDesignPosition(float(i % 6) * 600 - 1500, 100, float(i / 6) * 600 - 1200);
            mine->PostLoad();
            mine->MakeLive();
            mine->TouchingList.reserve(32);  // as the level's contacts leave it once played
        }
        for (int i = 0; i < kFans; ++i) {
            auto* fan = new C3DFan;
            fan->SetDesignPosition(float(i % 5) * 1000 - 2000, 250, i < 5 ? -2500.0f : 2500.0f);
            fan->SetDesignRotation(0, i < 5 ? 0.0f : 180.0f, 0);
            fan->ResetObject();
            fan->PostLoad();
        }
        for (int i = 0; i < kMissiles; ++i) {
            launchers.push_back(new CLauncher(float(i) * 300 - 3000, -3500, float(i * 7 % 40) - 20));
            auto* m = new C3DMissile;
            m->hide();
            m->SetDesignCollisionEnabled(false);
            m->PostLoad();
            m->TouchingList.reserve(32);
            missiles.push_back(m);
        }
    }
    const float dt = 1.0f / 30;
    float t = 0;
    long launches = 0;
    auto frame = [&] {
        t += dt;
        walker->Step(t);
        // A pool fires its next missile even while it still flies: here when spent or off the floor.
        for (size_t i = 0; i < missiles.size(); ++i)
            if (!missiles[i]->Flying || std::fabs(missiles[i]->GetPosition().z) > 3800.0f ||
                std::fabs(missiles[i]->GetPosition().x) > 3800.0f) {
                missiles[i]->Launch(*launchers[i], kTurretMissileSpeed, OMedia3DVector(0, 0, 100, 1));
                ++launches;
            }
        CObjectList::ForEach([dt](CGameObject* o) { o->Update(dt); });
        CPhysics::Step(dt);
    };
    // Warm: the fans at speed, every missile launched and relaunched.
    const double n = RunWarmFrames(state, 900, frame, [&launches] { launches = 0; });
    state.counters["launches_per_frame"] = double(launches) / n;
    state.SetLabel(hazards ? "30 mines, 20 missiles, 10 fans" : "the level without them");
    CameraTarget = nullptr;
    UnInitObjects();
    CPhysics::Reset();
}
BENCHMARK(BM_HazardsFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

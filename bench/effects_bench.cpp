// Cost of the lab's frame with every effect on screen beside the same frame with the effects
// taken out, measured back to back in one run of the real game headless; and what a warm frame
// allocates (the smoke reuses its fifteen puffs, nothing is made per frame).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/AllocationCount.h"
#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levelobjects/AnimatedEffects.h"
#include "game/levelobjects/Leaves.h"
#include "game/levelobjects/LightCone.h"
#include "game/levelobjects/LightObj.h"
#include "game/levelobjects/Smoke.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/PlayerInterface.h"
#include "game/ui/HudFunctions.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/render/OMediaGLRenderer.h"

namespace fs = std::filesystem;

namespace {
constexpr double kFrame = 1.0 / 30;

bool IsEffect(CGameObject* o)
{
    return dynamic_cast<C3DSmoke*>(o) || dynamic_cast<C3DSmokePuff*>(o) || dynamic_cast<C3DLightCone*>(o) ||
           dynamic_cast<C3DCorona*>(o) || dynamic_cast<C3DLightObj*>(o) || dynamic_cast<C3DTeleportFX*>(o) ||
           dynamic_cast<C3DLabScreen*>(o) || dynamic_cast<C3DHydrant*>(o) || dynamic_cast<C3DLeaves*>(o);
}
}  // namespace

// Argument: 1 with the effects, 0 without (taken out after the load, between frames).
static void BM_LabFrame(benchmark::State& state)
{
    const bool effects = state.range(0) != 0;
    const fs::path old = fs::current_path();
    if (!fs::exists(fs::path(TP_RUNTIME_DIR) / "gam" / "level5a.gam")) {
        state.SkipWithError("no demo data");
        return;
    }
    fs::current_path(TP_RUNTIME_DIR);
    {
        HeadlessGame g;
        for (int i = 0; i < 3; ++i) {
            g.key_down(27);
            g.pass(kFrame);
            g.key_up(27);
            g.pass(kFrame);
        }
        g.passes(60, kFrame);
        if (IsPopupOpen()) {
            g.key_down(13);
            g.pass(kFrame);
            g.key_up(13);
            g.pass(kFrame);
        }
        if (!CurrentGame || !ThePlayer) {
            state.SkipWithError("the lab did not start with the player");
        } else {
            int count = 0;
            CObjectList::ForEach([&](CGameObject* o) {
                if (IsEffect(o)) {
                    ++count;
                    if (!effects)
                        o->MarkedForDeletion = 1;
                }
            });
            if (!effects)
                DeleteMarkedObjects();
            state.SetLabel(std::string(effects ? "with " : "without ") + std::to_string(count) + " effect objects");
            auto* renderer = GameViewPort ? dynamic_cast<OMediaGLRenderer*>(GameViewPort->getrenderer()) : nullptr;
            auto step = [&] {
                g.pass(kFrame);
                if (renderer)
                    renderer->finish();
            };
            for (int i = 0; i < 150; ++i)
                step();  // warm: every puff has been sent up once
            const long before = sAllocations.load(), driverBefore = sDriverAllocations.load();
            for (auto _ : state)
                step();
            const double n = double(state.iterations());
            state.counters["allocs_per_frame"] = double(sAllocations.load() - before) / n;
            state.counters["driver_allocs_per_frame"] = double(sDriverAllocations.load() - driverBefore) / n;
        }
    }
    fs::current_path(old);
}
BENCHMARK(BM_LabFrame)->Arg(1)->Arg(0)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

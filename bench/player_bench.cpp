// Cost of the busiest frames of the demo with the player in them: the real game headless on the
// demo data, Tobin walking and turning on each demo level, the frame's logic, physics, sound
// (mixed on a loopback device) and render together, and beside it the same frame with the view
// hidden, so the render's share shows; and what a warm frame allocates. Built once per
// configuration.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levels/GameType.h"
#include "game/player/PlayerInterface.h"
#include "game/shell/Editor.h"
#include "game/ui/HudFunctions.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/audio/OMediaSoundDevice.h"
#include "toolkit/render/OMediaGLRenderer.h"

namespace fs = std::filesystem;

namespace {
constexpr int kEscape = 27, kEnter = 13, kUp = 38;
constexpr double kFrame = 1.0 / 30;
constexpr int kSoundRate = 22050;

const char* const kLevels[] = {"level5a.gam", "level1b.gam", "level1a.gam", "level1.gam",
                               "level2a.gam", "level3b.gam", "level1c.gam", "level4c.gam", "alienbase.gam"};

void Press(HeadlessGame& g, int key)
{
    g.key_down(key);
    g.pass(kFrame);
    g.key_up(key);
    g.pass(kFrame);
}
}  // namespace

static void BM_WalkingFrame(benchmark::State& state)
{
    const char* level = kLevels[state.range(0)];
    const bool render = state.range(1) != 0;
    const fs::path old = fs::current_path();
    if (!fs::exists(fs::path(TP_RUNTIME_DIR) / "gam" / level)) {
        state.SkipWithError("no demo data");
        return;
    }
    fs::current_path(TP_RUNTIME_DIR);
    std::shared_ptr<OMediaSoundDevice> device = OMediaSoundDevice::open_loopback(kSoundRate);
    omt_sound_device::use(device);
    std::vector<int16_t> mixed(size_t(kSoundRate / 30 + 1) * 2);
    {
        HeadlessGame g;
        for (int i = 0; i < 3; ++i)
            Press(g, kEscape);
        g.passes(30, kFrame);
        if (GameShell)
            GameShell->LoadLevel(level);
        g.passes(60, kFrame);
        if (IsPopupOpen())
            Press(g, kEnter);
        if (!CurrentGame || !ThePlayer) {
            state.SkipWithError("the level did not start with the player");
        } else {
            state.SetLabel(std::string(level) + " " + std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) +
                           (render ? "" : " no render"));
            // He walks in a wide circle: forward held, the mouse turning him a little each frame.
            g.key_down(kUp);
            const int cx = ScreenWidth / 2, cy = ScreenHeight / 2;
            int frame = 0;
            auto* renderer = GameViewPort ? dynamic_cast<OMediaGLRenderer*>(GameViewPort->getrenderer()) : nullptr;
            auto step = [&] {
                g.mouse_move(cx + ((++frame & 1) ? 6 : 0), cy);
                if (device)
                    device->render(mixed.data(), kSoundRate / 30);
                g.pass(kFrame);
                if (!render && GameViewPort)
                    GameViewPort->render_viewport(nullptr);  // the game's frame without drawing it
                else if (renderer)
                    renderer->finish();  // the frame's drawing counts too, not only its queueing
            };
            if (!render && GameViewPort)
                GameViewPort->hide();  // the loop then leaves the view to the step above
            for (int i = 0; i < 60; ++i)
                step();  // warm up: first frames size their buffers
            const long before = sAllocations.load(), driverBefore = sDriverAllocations.load();
            for (auto _ : state)
                step();
            const double n = double(state.iterations());
            state.counters["allocs_per_frame"] = double(sAllocations.load() - before) / n;
            state.counters["driver_allocs_per_frame"] = double(sDriverAllocations.load() - driverBefore) / n;
            if (renderer)
                state.counters["triangles"] = double(renderer->triangles_drawn());
            g.key_up(kUp);
            if (!render && GameViewPort)
                GameViewPort->show();
        }
    }
    omt_sound_device::use_default();
    fs::current_path(old);
}
// Arguments: the demo level (an index of kLevels), and 1 to draw the frame or 0 to hide the view.
BENCHMARK(BM_WalkingFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kLevels)) - 1, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond);

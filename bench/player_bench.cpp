// Cost of the busiest frames of the demo with the player in them: the real game headless on the
// demo data, Tobin walking and turning on each demo level, the frame's logic, physics, sound
// (mixed on a loopback device) and render together, and beside it the same frame with the view
// hidden, so the render's share shows; what a warm frame allocates; how long the level took to
// load and how much memory the game holds once it has been played. The frames measured come
// after 20 s of walking, so that the level has settled. Built once per configuration.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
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
constexpr int kSettleFrames = 20 * 30;  // the frames walked before the measured ones

const char* const kLevels[] = {"level5a.gam", "level1b.gam", "level1a.gam", "level1.gam",
                               "level2a.gam", "level3b.gam", "level1c.gam", "level4c.gam"};

void Press(HeadlessGame& g, int key)
{
    g.key_down(key);
    g.pass(kFrame);
    g.key_up(key);
    g.pass(kFrame);
}

/// The process's resident memory in megabytes, from the kernel's page counts, once the allocator
/// has handed back what it keeps free (so earlier runs in this process do not count); 0 when unread.
double ResidentMegabytes()
{
    malloc_trim(0);
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    long size = 0, resident = 0;
    const bool read = std::fscanf(f, "%ld %ld", &size, &resident) == 2;
    std::fclose(f);
    return read ? double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

/// Passes until the asked level runs (its swap comes with the next pass); the wall time in
/// milliseconds, or -1 when it never came.
double LoadMilliseconds(HeadlessGame& g, const char* level)
{
    const auto start = std::chrono::steady_clock::now();
    GameShell->LoadLevel(level);
    for (int i = 0; i < 30; ++i) {
        g.pass(kFrame);
        if (!GameShell->PendingLoad && std::string(GameShell->CurrentLevelFile) == level)
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    return -1;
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
        const double loadMs = GameShell ? LoadMilliseconds(g, level) : -1;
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
            for (int i = 0; i < kSettleFrames; ++i)
                step();  // settle: the intro, first sights, sounds and contacts
            // As in the shipped programs, no trace sink: the harness's store of lines allocates.
            SetDebugLogSink(nullptr, nullptr);
            tp_alloc::AttributeByStack(true);
            const long before = sAllocations.load(), driverBefore = sDriverAllocations.load();
            for (auto _ : state)
                step();
            tp_alloc::AttributeByStack(false);
            const double n = double(state.iterations());
            state.counters["allocs_per_frame"] = double(sAllocations.load() - before) / n;
            state.counters["driver_allocs_per_frame"] = double(sDriverAllocations.load() - driverBefore) / n;
            if (renderer)
                state.counters["triangles"] = double(renderer->triangles_drawn());
            state.counters["load_ms"] = loadMs;
            state.counters["rss_mb"] = ResidentMegabytes();  // the level loaded and walked
            g.key_up(kUp);
            if (!render && GameViewPort)
                GameViewPort->show();
        }
    }
    omt_sound_device::use_default();
    fs::current_path(old);
}
// Arguments: the demo level (an index into the list above), and 1 to draw the frame or 0 to hide
// the view.
BENCHMARK(BM_WalkingFrame)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (int level = 0; level < int(std::size(kLevels)); ++level)
            for (int render : {1, 0})
                b->Args({level, render});
    })
    ->Unit(benchmark::kMillisecond);

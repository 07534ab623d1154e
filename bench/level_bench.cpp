// Cost of loading a demo level file as a level swap does: the file read, the game type's set-up
// with its terrain entering the collision grid, the objects built from their records and the
// reset after the load; and what one load allocates. The level is torn down between loads outside
// the timing. BM_LoadLargestDemoLevel loads the largest file; BM_LoadDemoLevel/<file> each one, as
// a swap back to the same level does (the pictures its databases decoded and their open archives
// kept); and BM_FirstLoadDemoLevel/<file> as the first level to use its databases (nothing kept).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "game/engine/AnimatedTextures.h"
#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "game/shell/Editor.h"
#include "platform/Platform.h"
#include "game/ui/ScrollingTextures.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaPictureStore.h"

namespace fs = std::filesystem;

namespace {
// As the program does before anything runs.
[[maybe_unused]] const bool kTimeZonePinned = (platform::PinTimeZone(), true);
// The largest level file of the demo data; of two the same size, the first by name.
std::string LargestLevel()
{
    std::string best;
    uintmax_t size = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(TP_RUNTIME_DIR) / "gam", ec)) {
        if (!e.is_regular_file() || e.path().extension() != ".gam")
            continue;
        const std::string name = e.path().filename().string();
        const uintmax_t s = e.file_size();
        if (s > size || (s == size && name < best)) {
            size = s;
            best = name;
        }
    }
    return best;
}

// What a swap undoes before the next level: its objects, the records into its terrain, its
// databases and the collision grid.
void TearDownLevel(bool keepPictures = true)
{
    UnInitObjects();
    ClearScrollingTextures();
    ResetAnimatedTextures();
    CloseAllDatabases();
    CPhysics::Reset();
    ResetGameTypeGlobals();
    if (!keepPictures) {
        OMediaPictureStore::clear();
        OMediaDataBase::forget_archives();
    }
}
}  // namespace

static void LoadLevelLoop(benchmark::State& state, const std::string& file, bool keepPictures = true)
{
    if (file.empty()) {
        state.SkipWithError("no demo levels in " TP_RUNTIME_DIR "/gam");
        return;
    }
    const fs::path old = fs::current_path();
    fs::current_path(TP_RUNTIME_DIR);  // the game's paths are relative to its program folder
    InitDatabaseTypes();
    InitWorld();
    CPhysics::Reset();
    {
        CEditor shell;
        shell.LoadGame(file.c_str(), -1);  // warm up: first uses size their buffers
        const bool loaded = CurrentGame != nullptr;
        TearDownLevel(keepPictures);
        if (!loaded) {
            state.SkipWithError("the demo level did not load");
        } else {
            long allocations = 0;
            size_t objects = 0, polygons = 0;
            for (auto _ : state) {
                const long before = sAllocations.load();
                shell.LoadGame(file.c_str(), -1);
                allocations += sAllocations.load() - before;
                state.PauseTiming();
                objects = CObjectList::Count();
                polygons = CPhysics::PolyRecords.size();
                TearDownLevel(keepPictures);
                state.ResumeTiming();
            }
            state.counters["allocs_per_load"] =
                benchmark::Counter(double(allocations) / double(state.iterations()));
            state.counters["objects"] = double(objects);
            state.counters["polygons"] = double(polygons);
            state.SetLabel(file);
        }
    }
    ClosePermanentDatabases();
    fs::current_path(old);
}
static void BM_LoadLargestDemoLevel(benchmark::State& state) { LoadLevelLoop(state, LargestLevel()); }
BENCHMARK(BM_LoadLargestDemoLevel)->Unit(benchmark::kMillisecond);

namespace {
// One benchmark per demo level file, by name.
const bool sEachLevel = [] {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(TP_RUNTIME_DIR) / "gam", ec))
        if (e.is_regular_file() && e.path().extension() == ".gam")
            files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    for (const std::string& f : files)
        benchmark::RegisterBenchmark(("BM_LoadDemoLevel/" + f).c_str(),
                                     [f](benchmark::State& state) { LoadLevelLoop(state, f); })
            ->Unit(benchmark::kMillisecond);
    for (const std::string& f : files)
        benchmark::RegisterBenchmark(("BM_FirstLoadDemoLevel/" + f).c_str(),
                                     [f](benchmark::State& state) { LoadLevelLoop(state, f, false); })
            ->Unit(benchmark::kMillisecond);
    return true;
}();
}  // namespace

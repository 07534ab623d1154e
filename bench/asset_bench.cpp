// Cost of loading the largest demo database with every object in it, and of converting the
// box figure's walk cycle from its ASE text.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "tools/mkdemo/MkDemo.h"
#include "toolkit/assets/OMediaASEConverter.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/io/OMediaStreamOperators.h"

namespace fs = std::filesystem;

namespace {
// Generates the demo data once into a temporary folder named after the process, then keeps the
// largest database and one ASE text in memory, so the timed loops parse bytes and never touch the
// disk. Both benchmarks get the data through Files(), whose first call does the generating. If
// that fails the strings stay empty, and each benchmark checks for this and skips itself.
struct DemoFiles {
    fs::path root;
    std::string largestName, largest, boxman;
    DemoFiles()
    {
        root = fs::temp_directory_path() / ("asset-bench-" + std::to_string(getpid()));
        std::ostringstream log;
        std::string error;
        if (!mkdemo::Generate((root / "bin").string(), (root / "src").string(), log, &error))
            return;
        uintmax_t best = 0;
        for (const std::string& f : mkdemo::OutputFiles()) {
            uintmax_t size = fs::file_size(root / "bin" / f);
            // Only .omt files compete, and the strict comparison keeps the earlier of two equally
            // large ones.
            if (f.ends_with(".omt") && size > best) {
                best = size;
                largestName = f;
            }
        }
        largest = read(root / "bin" / largestName);
        boxman = read(root / "bin" / "ASE" / "boxman.ase");
    }
    ~DemoFiles() { fs::remove_all(root); }
    static std::string read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
};

DemoFiles& Files()
{
    // Built on the first call, so nothing is generated until a benchmark asks for it; the folder
    // is removed at program exit.
    static DemoFiles files;
    return files;
}
}  // namespace

static void BM_LoadLargestDemoDatabase(benchmark::State& state)
{
    const std::string& bytes = Files().largest;
    if (bytes.empty()) {
        state.SkipWithError("no demo data");
        return;
    }
    size_t objects = 0;
    for (auto _ : state) {
        // A fresh stream and database on every pass, so no object loaded by an earlier pass is
        // reused. The stream is declared first and therefore outlives the database built on it.
        OMediaMemStream s(bytes.data(), bytes.size());
        OMediaDataBase db(&s);
        for (const OMediaDBEntry& e : db.entries())
            benchmark::DoNotOptimize(db.get_object(e.type, e.id));
        objects = db.entries().size();
    }
    state.SetLabel(Files().largestName + ", " + std::to_string(objects) + " objects");
    // Throughput is measured in bytes of the file, not in the size of the objects made from it.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_LoadLargestDemoDatabase)->Unit(benchmark::kMillisecond);

static void BM_ConvertBoxFigureWalk(benchmark::State& state)
{
    const std::string& text = Files().boxman;
    if (text.empty()) {
        state.SkipWithError("no demo data");
        return;
    }
    long frames = 0;
    for (auto _ : state) {
        OMediaDataBase shared;
        omt_Ref<OMedia3DShape> shape;
        OMediaMemStream s(text.data(), text.size());
        // The mode is set on the converter class, not on an instance, so it must be in place
        // before import() runs.
        OMediaASEConverter::set_anim_mode(2);
        OMediaASEConverter::import(&shared, s, shape);
        // The related morph definitions are read after import(), and the frame count of the last
        // pass goes into the label.
        frames = shared.get_morph_def(OMediaASEConverter::get_related_morph_defs().at(0))->get_frame_count(0);
    }
    state.SetLabel(std::to_string(text.size()) + " bytes of ASE, " + std::to_string(frames) + " frames");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ConvertBoxFigureWalk)->Unit(benchmark::kMicrosecond);

// The real programs' cost per frame, measured from outside: each program is started on the
// display (run it under cmake/run-under-xvfb.sh), its splash screens and the lab's welcome are
// skipped with key presses sent through the X server, and once the lab runs idle the whole
// process is sampled: CPU time of all its threads and of the main thread per shown frame (the
// frames counted by the preloaded libtp_present_count), frames a second, threads (and how many
// are rasteriser threads) and resident memory. Medians of several runs.
//
// Then each demo level in turn: the program runs from a program folder of its own (the program
// file linked in, its data linked to the built one) holding save slot 1, written by the game's
// own task-file writer with Tobin at the level's start; from the lab a player loads that slot
// (F2, the save page, slot 1, Load, Yes, by pointer and button) and stands idle where it puts
// him. The level the program last opened is checked against the one asked for.
//
//   bench_process [--runs N] [--seconds S] [--program NAME]... [--level FILE]... BINDIR PRESENTCOUNT.so
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/PresentCount.h"
#include "game/ui/HudTables.h"
#include "tools/mkdemo/DemoLevels.h"
#include "tools/mkdemo/DemoTaskFile.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {
// Key presses through the X server's test extension, loaded when needed.
struct FakeKeys {
    using Open = void* (*)(const char*);
    using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
    using Flush = int (*)(void*);
    using FakeKey = int (*)(void*, unsigned, int, unsigned long);
    using FakeMotion = int (*)(void*, int, int, int, unsigned long);
    using FakeButton = int (*)(void*, unsigned, int, unsigned long);
    using RootWindow = unsigned long (*)(void*);
    using QueryTree = int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*);
    using GetGeometry = int (*)(void*, unsigned long, unsigned long*, int*, int*, unsigned*, unsigned*, unsigned*,
                                unsigned*);
    using Free = int (*)(void*);
    void* display = nullptr;
    KeysymToKeycode toKeycode = nullptr;
    Flush flush = nullptr;
    FakeKey fake = nullptr;
    FakeMotion motion = nullptr;
    FakeButton button = nullptr;
    RootWindow root = nullptr;
    QueryTree queryTree = nullptr;
    GetGeometry geometry = nullptr;
    Free xfree = nullptr;
    int windowX = 0, windowY = 0, windowW = 640, windowH = 480;

    bool open()
    {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW);
        void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst)
            return false;
        auto openDisplay = Open(dlsym(x11, "XOpenDisplay"));
        toKeycode = KeysymToKeycode(dlsym(x11, "XKeysymToKeycode"));
        flush = Flush(dlsym(x11, "XFlush"));
        fake = FakeKey(dlsym(xtst, "XTestFakeKeyEvent"));
        motion = FakeMotion(dlsym(xtst, "XTestFakeMotionEvent"));
        button = FakeButton(dlsym(xtst, "XTestFakeButtonEvent"));
        root = RootWindow(dlsym(x11, "XDefaultRootWindow"));
        queryTree = QueryTree(dlsym(x11, "XQueryTree"));
        geometry = GetGeometry(dlsym(x11, "XGetGeometry"));
        xfree = Free(dlsym(x11, "XFree"));
        if (!openDisplay || !toKeycode || !flush || !fake || !motion || !button || !root || !queryTree || !geometry ||
            !xfree)
            return false;
        display = openDisplay(nullptr);
        return display != nullptr;
    }
    /// The program's window: the largest window on the screen (the bench's display holds only the
    /// program's). Without a window manager to grant it the full screen it keeps its windowed size.
    bool findWindow()
    {
        unsigned long r = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!queryTree(display, root(display), &r, &parent, &children, &n))
            return false;
        long best = 0;
        for (unsigned i = 0; i < n; ++i) {
            unsigned long wr = 0;
            int x = 0, y = 0;
            unsigned w = 0, h = 0, border = 0, depth = 0;
            if (geometry(display, children[i], &wr, &x, &y, &w, &h, &border, &depth) && long(w) * h > best) {
                best = long(w) * h;
                windowX = x;
                windowY = y;
                windowW = int(w);
                windowH = int(h);
            }
        }
        if (children)
            xfree(children);
        return best > 0;
    }
    /// The pointer on a point of the game's 640 x 480 design space; the frame is fitted into the
    /// window, centred.
    void point(float x, float y)
    {
        const double scale = std::min(windowW / 640.0, windowH / 480.0);
        const double left = windowX + (windowW - 640.0 * scale) / 2, top = windowY + (windowH - 480.0 * scale) / 2;
        motion(display, 0, int(left + x * scale), int(top + y * scale), 0);
        flush(display);
    }
    void click()
    {
        button(display, 1, 1, 0);
        flush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        button(display, 1, 0, 0);
        flush(display);
    }
    void tap(unsigned long keysym)
    {
        const unsigned code = toKeycode(display, keysym);
        fake(display, code, 1, 0);
        flush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        fake(display, code, 0, 0);
        flush(display);
    }
};

constexpr unsigned long kEscape = 0xff1b, kReturn = 0xff0d, kSpace = 0x20, kF2 = 0xffbf;
constexpr int kSlot = 1;
constexpr const char* kSlotFile = "TobinGame1.tsk";

/// A level to measure: the lab as the game opens it, or a demo level through a slot.
struct Target {
    std::string label;
    std::string file;  // the level file ("level1b.gam"); empty: the lab after the splash screens
    std::string code, startPoint;
};

/// The demo levels, each at its "START1" (or its first start point).
std::vector<Target> DemoTargets()
{
    std::vector<Target> out;
    for (const mkdemo::DemoLevel& l : mkdemo::DemoLevels()) {
        Target t{std::string(l.file).substr(0, std::string(l.file).find('.')), l.file, l.code, {}};
        for (const mkdemo::DemoObject& o : l.objects) {
            if (std::strcmp(o.code, "STRT") != 0)
                continue;
            if (t.startPoint.empty() || std::strcmp(o.tag, "START1") == 0)
                t.startPoint = o.tag;
        }
        if (t.startPoint.empty())
            std::fprintf(stderr, "bench_process: %s has no start point; left out\n", l.file);
        else
            out.push_back(t);
    }
    return out;
}

bool NothingOnPageZero(int32_t) { return false; }

/// `folder` made a program folder of its own: the program file hard-linked (or copied) in, since
/// the game takes the folder its program file really lies in, and every other entry of `bin`
/// linked, but no slot or restart file. Then slot 1 written with Tobin at `t`'s start.
bool MakeProgramFolder(const fs::path& bin, const std::string& program, const fs::path& folder, const Target& t)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const auto& e : fs::directory_iterator(bin, ec)) {
        const std::string n = e.path().filename().string();
        if (n.rfind("TobinGame", 0) == 0 || n == "RestartLevel.tsk" || n == program)
            continue;
        std::error_code link;
        fs::create_symlink(fs::absolute(e.path()), folder / n, link);
        if (link)
            return false;
    }
    if (ec)
        return false;
    fs::create_hard_link(bin / program, folder / program, ec);
    if (ec) {
        ec.clear();
        fs::copy_file(bin / program, folder / program, ec);
        if (ec)
            return false;
    }
    mkdemo::CDemoSlotServices services(t.code.c_str(), 100, &NothingOnPageZero);
    std::string error;
    if (!mkdemo::WriteTaskFileWithPlayer(folder.string(), kSlotFile, t.startPoint.c_str(), services, &error)) {
        std::fprintf(stderr, "bench_process: %s\n", error.c_str());
        return false;
    }
    return true;
}

/// Where menu `page`'s item `item` lies (its top-left corner in the design space).
bool MenuItemAt(int page, int item, bool software, float& x, float& y)
{
    for (const HudMenuRow& r : HudMenu(page, software).rows)
        if (r.item == item) {
            x = r.x;
            y = r.y;
            return true;
        }
    return false;
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Sample {
    double cpuNs = 0, mainNs = 0;
    unsigned long frames = 0;
    int threads = 0, rasterisers = 0;
    long rssKb = 0;
    std::chrono::steady_clock::time_point at;
};

Sample sample(pid_t pid, const volatile unsigned long* frames)
{
    Sample s;
    s.at = std::chrono::steady_clock::now();
    s.frames = *frames;
    const std::string task = "/proc/" + std::to_string(pid) + "/task";
    std::error_code ec;
    for (const auto& t : fs::directory_iterator(task, ec)) {
        const double ns = std::strtod(slurp(t.path().string() + "/schedstat").c_str(), nullptr);
        s.cpuNs += ns;
        ++s.threads;
        if (t.path().filename() == std::to_string(pid))
            s.mainNs = ns;
        if (slurp(t.path().string() + "/comm").rfind("llvmpipe", 0) == 0)
            ++s.rasterisers;
    }
    std::istringstream status(slurp("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            s.rssKb = std::atol(line.c_str() + 6);
    return s;
}

struct Result {
    double cpuMs = 0, mainMs = 0, fps = 0, rssMb = 0;
    int threads = 0, rasterisers = 0;
};

bool runOnce(const fs::path& bin, const std::string& name, const Target& target, const std::string& shim,
             double seconds, FakeKeys& keys, Result& out)
{
    char tmpl[] = "/tmp/tp-bench-XXXXXX";
    if (!mkdtemp(tmpl))
        return false;
    const std::string dir = tmpl;
    struct Gone {
        std::string dir;
        ~Gone()
        {
            std::error_code e;
            fs::remove_all(dir, e);
        }
    } gone{dir};
    std::string program = (bin / name).string();
    if (!target.file.empty()) {
        const fs::path folder = fs::path(dir) / "bin";
        if (!MakeProgramFolder(bin, name, folder, target)) {
            std::fprintf(stderr, "bench_process: no program folder for %s\n", target.file.c_str());
            return false;
        }
        program = (folder / name).string();
    }
    const std::string counterPath = dir + "/frames";
    {
        std::ofstream c(counterPath, std::ios::binary);
        const std::vector<char> zero(sizeof(tp_bench::PresentRecord), 0);
        c.write(zero.data(), std::streamsize(zero.size()));
    }
    const int fd = open(counterPath.c_str(), O_RDWR);
    void* map = mmap(nullptr, sizeof(tp_bench::PresentRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED)
        return false;
    auto* record = static_cast<tp_bench::PresentRecord*>(map);
    const volatile unsigned long* frames = reinterpret_cast<volatile unsigned long*>(&record->frames);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LD_PRELOAD=", 11) && std::strncmp(*e, "XDG_RUNTIME_DIR=", 16) &&
            std::strncmp(*e, "TP_PRESENT_COUNT=", 17))
            env.emplace_back(*e);
    env.push_back("LD_PRELOAD=" + shim);
    env.push_back("TP_PRESENT_COUNT=" + counterPath);
    env.push_back("XDG_RUNTIME_DIR=" + dir);  // an instance lock of its own
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string prog = program;
    char* argv[] = {prog.data(), nullptr};
    const bool software = name.size() > 5 && name.compare(name.size() - 5, 5, "_soft") == 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (dir + "/stderr").c_str(), O_WRONLY | O_CREAT, 0600);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, prog.c_str(), &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!started)
        return false;
    auto wait = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
    // The splash screens, the lab's load and its welcome message.
    wait(2.0);
    for (int i = 0; i < 3; ++i) {
        keys.tap(kEscape);
        wait(0.6);
    }
    wait(1.5);
    keys.tap(kReturn);
    wait(1.5);
    if (!target.file.empty()) {
        // F2, the save page, slot 1, Load, Yes; the pointer then where it steers nothing.
        auto item = [&](int page, int it) {
            float x = 0, y = 0;
            if (MenuItemAt(page, it, software, x, y)) {
                keys.point(x + 20, y + 15);
                wait(0.2);
                keys.click();
            }
            wait(0.6);
        };
        if (!keys.findWindow())
            std::fprintf(stderr, "bench_process: %s shows no window\n", name.c_str());
        keys.tap(kF2);
        wait(0.6);
        item(3, 3);
        item(4, 5 + kSlot);
        item(4, 3);
        const unsigned long opened = record->levelsOpened.load(std::memory_order_acquire);
        keys.point(265, 270);  // on Yes
        wait(0.2);
        keys.click();
        keys.point(320, 240);
        // The fade and the load; then a pop-up of its start answered, an opening shot skipped.
        for (int i = 0; i < 100 && record->levelsOpened.load(std::memory_order_acquire) == opened; ++i)
            wait(0.1);
        wait(1.5);
        keys.tap(kReturn);
        wait(0.5);
        keys.tap(kSpace);
        wait(2.0);
    }
    const Sample a = sample(pid, frames);
    wait(seconds);
    const Sample b = sample(pid, frames);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    const std::string reached(record->level, strnlen(record->level, sizeof record->level));
    munmap(map, sizeof(tp_bench::PresentRecord));
    if (!target.file.empty() && reached != target.file) {
        std::fprintf(stderr, "bench_process: %s: the slot led to \"%s\", not %s\n", name.c_str(), reached.c_str(),
                     target.file.c_str());
        return false;
    }
    const double elapsed = std::chrono::duration<double>(b.at - a.at).count();
    const double n = double(b.frames - a.frames);
    if (n <= 0)
        return false;
    out.cpuMs = (b.cpuNs - a.cpuNs) / n / 1e6;
    out.mainMs = (b.mainNs - a.mainNs) / n / 1e6;
    out.fps = n / elapsed;
    out.threads = b.threads;
    out.rasterisers = b.rasterisers;
    out.rssMb = double(b.rssKb) / 1024.0;
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv)
{
    int runs = 3;
    double seconds = 3;
    std::vector<std::string> programs, levels;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--seconds" && i + 1 < argc)
            seconds = std::max(0.5, std::atof(argv[++i]));
        else if (a == "--program" && i + 1 < argc)
            programs.emplace_back(argv[++i]);
        else if (a == "--level" && i + 1 < argc)
            levels.emplace_back(argv[++i]);
        else
            rest.push_back(a);
    }
    if (rest.size() != 2) {
        std::fprintf(stderr, "usage: %s [--runs N] [--seconds S] [--program NAME]... [--level FILE|lab]... BINDIR PRESENTCOUNT.so\n",
                     argv[0]);
        return 2;
    }
    if (programs.empty())
        programs = {"game", "game_soft"};
    FakeKeys keys;
    if (!keys.open()) {
        std::fprintf(stderr, "bench_process: no X display with the test extension (run it under cmake/run-under-xvfb.sh)\n");
        return 1;
    }
    const std::string shim = fs::absolute(rest[1]).string();
    const fs::path bin = fs::absolute(rest[0]);
    std::vector<Target> targets{{"lab", "", "", ""}};
    for (const Target& t : DemoTargets())
        targets.push_back(t);
    if (!levels.empty()) {
        std::vector<Target> chosen;
        for (const Target& t : targets)
            if (std::find(levels.begin(), levels.end(), t.label) != levels.end() ||
                std::find(levels.begin(), levels.end(), t.file) != levels.end())
                chosen.push_back(t);
        targets = chosen;
    }
    // The machine may be shared: its load beside the figures.
    auto load = [] {
        std::string l = slurp("/proc/loadavg");
        return l.substr(0, l.find(' ', l.find(' ', l.find(' ') + 1) + 1));
    };
    std::printf("load average at the start: %s\n", load().c_str());
    std::printf("%-10s %-8s %10s %10s %8s %8s %11s %8s\n", "program", "level", "cpu ms/f", "main ms/f", "fps",
                "threads", "rasterisers", "RSS MB");
    for (const Target& t : targets) {
        for (const auto& p : programs) {
            std::vector<double> cpu, mainMs, fps, rss, threads, rasterisers;
            for (int r = 0; r < runs; ++r) {
                Result res;
                if (!runOnce(bin, p, t, shim, seconds, keys, res)) {
                    std::fprintf(stderr, "bench_process: %s on %s, run %d: nothing measured\n", p.c_str(), t.label.c_str(),
                                 r + 1);
                    continue;
                }
                cpu.push_back(res.cpuMs);
                mainMs.push_back(res.mainMs);
                fps.push_back(res.fps);
                rss.push_back(res.rssMb);
                threads.push_back(res.threads);
                rasterisers.push_back(res.rasterisers);
            }
            if (cpu.empty()) {
                std::printf("%-10s %-8s %10s\n", p.c_str(), t.label.c_str(), "(not reached)");
                std::fflush(stdout);
                continue;
            }
            std::printf("%-10s %-8s %10.2f %10.2f %8.1f %8.0f %11.0f %8.1f\n", p.c_str(), t.label.c_str(), median(cpu),
                        median(mainMs), median(fps), median(threads), median(rasterisers), median(rss));
            std::fflush(stdout);
        }
    }
    std::printf("load average at the end: %s\n", load().c_str());
    return 0;
}

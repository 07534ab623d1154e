// The real programs' cost per frame, measured from outside: each program is started on the
// display (run it under cmake/run-under-xvfb.sh), its splash screens and the lab's welcome are
// skipped with key presses sent through the X server, and once the lab runs idle the whole
// process is sampled: CPU time of all its threads and of the main thread per shown frame (the
// frames counted by the preloaded libtp_present_count), frames a second, threads (and how many
// are rasteriser threads) and resident memory. Medians of several runs.
//
//   bench_process [--runs N] [--seconds S] [--program NAME]... BINDIR PRESENTCOUNT.so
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

extern char** environ;
namespace fs = std::filesystem;

namespace {
// Key presses through the X server's test extension, loaded when needed.
struct FakeKeys {
    using Open = void* (*)(const char*);
    using KeysymToKeycode = unsigned char (*)(void*, unsigned long);
    using Flush = int (*)(void*);
    using FakeKey = int (*)(void*, unsigned, int, unsigned long);
    void* display = nullptr;
    KeysymToKeycode toKeycode = nullptr;
    Flush flush = nullptr;
    FakeKey fake = nullptr;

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
        if (!openDisplay || !toKeycode || !flush || !fake)
            return false;
        display = openDisplay(nullptr);
        return display != nullptr;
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

constexpr unsigned long kEscape = 0xff1b, kReturn = 0xff0d;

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

bool runOnce(const std::string& program, const std::string& shim, double seconds, FakeKeys& keys, Result& out)
{
    char tmpl[] = "/tmp/tp-bench-XXXXXX";
    if (!mkdtemp(tmpl))
        return false;
    const std::string dir = tmpl;
    const std::string counterPath = dir + "/frames";
    {
        std::ofstream c(counterPath, std::ios::binary);
        const unsigned long zero = 0;
        c.write(reinterpret_cast<const char*>(&zero), sizeof zero);
    }
    const int fd = open(counterPath.c_str(), O_RDWR);
    void* map = mmap(nullptr, sizeof(unsigned long), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED)
        return false;
    const volatile unsigned long* frames = static_cast<volatile unsigned long*>(map);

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
    const Sample a = sample(pid, frames);
    wait(seconds);
    const Sample b = sample(pid, frames);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    munmap(map, sizeof(unsigned long));
    std::error_code ec;
    fs::remove_all(dir, ec);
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
    double seconds = 5;
    std::vector<std::string> programs;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--seconds" && i + 1 < argc)
            seconds = std::max(0.5, std::atof(argv[++i]));
        else if (a == "--program" && i + 1 < argc)
            programs.emplace_back(argv[++i]);
        else
            rest.push_back(a);
    }
    if (rest.size() != 2) {
        std::fprintf(stderr, "usage: %s [--runs N] [--seconds S] [--program NAME]... BINDIR PRESENTCOUNT.so\n", argv[0]);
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
    std::printf("%-10s %-6s %10s %10s %8s %8s %11s %8s\n", "program", "level", "cpu ms/f", "main ms/f", "fps",
                "threads", "rasterisers", "RSS MB");
    for (const auto& p : programs) {
        std::vector<double> cpu, mainMs, fps, rss, threads, rasterisers;
        for (int r = 0; r < runs; ++r) {
            Result res;
            if (!runOnce((fs::path(rest[0]) / p).string(), shim, seconds, keys, res)) {
                std::fprintf(stderr, "bench_process: %s run %d showed no frames\n", p.c_str(), r + 1);
                continue;
            }
            cpu.push_back(res.cpuMs);
            mainMs.push_back(res.mainMs);
            fps.push_back(res.fps);
            rss.push_back(res.rssMb);
            threads.push_back(res.threads);
            rasterisers.push_back(res.rasterisers);
        }
        std::printf("%-10s %-6s %10.2f %10.2f %8.1f %8.0f %11.0f %8.1f\n", p.c_str(), "lab", median(cpu),
                    median(mainMs), median(fps), median(threads), median(rasterisers), median(rss));
        std::fflush(stdout);
    }
    return 0;
}

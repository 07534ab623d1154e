// Preloaded into the real program by bench_process: counts the frames it shows (every GL swap and
// every SDL renderer or window-surface present) into a shared counter file, so the frame rate is
// the program's own, measured from outside without a line of the game changed. The same file
// holds the name of the last level file the program opened, so the bench knows where it measured.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/PresentCount.h"

namespace {
tp_bench::PresentRecord* record()
{
    static tp_bench::PresentRecord* r = [] () -> tp_bench::PresentRecord* {
        const char* path = std::getenv("TP_PRESENT_COUNT");
        if (!path)
            return nullptr;
        const int fd = open(path, O_RDWR);
        if (fd < 0)
            return nullptr;
        void* p = mmap(nullptr, sizeof(tp_bench::PresentRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        return p == MAP_FAILED ? nullptr : static_cast<tp_bench::PresentRecord*>(p);
    }();
    return r;
}
void count()
{
    if (auto* r = record())
        r->frames.fetch_add(1, std::memory_order_relaxed);
}
// A level file is "gam/<name>.gam" under the program folder.
void noteOpened(const char* path)
{
    auto* r = record();
    if (!r || !path)
        return;
    const size_t n = std::strlen(path);
    const char* base = std::strrchr(path, '/');
    if (n < 4 || std::strcmp(path + n - 4, ".gam") != 0 || !base || base - path < 3 || std::strncmp(base - 3, "gam", 3) != 0)
        return;
    std::snprintf(r->level, sizeof r->level, "%s", base + 1);
    r->levelsOpened.fetch_add(1, std::memory_order_release);
}
template <class F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
FILE* fopen(const char* path, const char* mode)
{
    static auto real = next<FILE* (*)(const char*, const char*)>("fopen");
    noteOpened(path);
    return real(path, mode);
}
FILE* fopen64(const char* path, const char* mode)
{
    static auto real = next<FILE* (*)(const char*, const char*)>("fopen64");
    noteOpened(path);
    return real(path, mode);
}
void SDL_GL_SwapWindow(void* window)
{
    static auto real = next<void (*)(void*)>("SDL_GL_SwapWindow");
    count();
    real(window);
}
void SDL_RenderPresent(void* renderer)
{
    static auto real = next<void (*)(void*)>("SDL_RenderPresent");
    count();
    real(renderer);
}
int SDL_UpdateWindowSurface(void* window)
{
    static auto real = next<int (*)(void*)>("SDL_UpdateWindowSurface");
    count();
    return real(window);
}
int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int n)
{
    static auto real = next<int (*)(void*, const void*, int)>("SDL_UpdateWindowSurfaceRects");
    count();
    return real(window, rects, n);
}
}

// Preloaded into the real program by bench_process: counts the frames it shows (every GL swap and
// every SDL renderer or window-surface present) into a shared counter file, so the frame rate is
// the program's own, measured from outside without a line of the game changed.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<unsigned long>* counter()
{
    static std::atomic<unsigned long>* c = [] () -> std::atomic<unsigned long>* {
        const char* path = std::getenv("TP_PRESENT_COUNT");
        if (!path)
            return nullptr;
        const int fd = open(path, O_RDWR);
        if (fd < 0)
            return nullptr;
        void* p = mmap(nullptr, sizeof(unsigned long), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        return p == MAP_FAILED ? nullptr : static_cast<std::atomic<unsigned long>*>(p);
    }();
    return c;
}
void count()
{
    if (auto* c = counter())
        c->fetch_add(1, std::memory_order_relaxed);
}
template <class F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {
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

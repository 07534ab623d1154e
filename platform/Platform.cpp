#include "platform/Platform.h"

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

std::string ProgramPath()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return std::string(buf, size_t(n));
}

std::string FolderOfProgramPath(std::string_view path)
{
    // Scan back from the last character down to the second one; the separator stays.
    for (size_t i = path.size(); i-- > 1;) {
        if (path[i] == '/')
            return std::string(path.substr(0, i + 1));
    }
    return {};
}

bool SetWorkingFolder(const std::string& folder)
{
    return !folder.empty() && chdir(folder.c_str()) == 0;
}

SingleInstance::~SingleInstance() { release(); }

bool SingleInstance::acquire(const std::string& folder, const std::string& name)
{
    release();
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;  // no place for a lock: better to run than to refuse
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    mFd = fd;
    return true;
}

void SingleInstance::release()
{
    if (mFd >= 0) {
        flock(mFd, LOCK_UN);
        close(mFd);
        mFd = -1;
    }
}

std::string InstanceLockFolder()
{
    const char* xdg = getenv("XDG_RUNTIME_DIR");
    if (xdg && *xdg)
        return xdg;
    return FolderOfProgramPath(ProgramPath());
}

void ShowWarningBox(const char* caption, const char* text)
{
    const char* x11 = getenv("DISPLAY");
    const char* wl = getenv("WAYLAND_DISPLAY");
    bool haveDisplay = (x11 && *x11) || (wl && *wl);
    if (haveDisplay && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption, text, nullptr) == 0)
        return;
    fprintf(stderr, "%s: %s\n", caption, text);
}

int64_t MonotonicClock::now_ns()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void MonotonicClock::sleep_ns(int64_t ns)
{
    if (ns <= 0)
        return;
    timespec ts{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

namespace {
MonotonicClock sMonotonic;
Clock* sClock = &sMonotonic;
std::deque<PostedMessage> sPosted;
}  // namespace

Clock& CurrentClock() { return *sClock; }
void SetClock(Clock* clock) { sClock = clock ? clock : &sMonotonic; }

int64_t PerformanceCounter() { return sClock->now_ns(); }
int64_t PerformanceFrequency() { return 1'000'000'000; }

void PostAppMessage(uintptr_t wParam, intptr_t lParam) { sPosted.push_back({wParam, lParam}); }

bool TakePostedMessage(PostedMessage& out)
{
    if (sPosted.empty())
        return false;
    out = sPosted.front();
    sPosted.pop_front();
    return true;
}

void ClearPostedMessages() { sPosted.clear(); }
size_t PostedMessageCount() { return sPosted.size(); }

bool DeleteFile(const std::string& path) { return unlink(path.c_str()) == 0; }

}  // namespace platform

#include "platform/Platform.h"

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

namespace {
constexpr const char* kTitle = "Tobin Proxium";
constexpr const char* kPrivateFolderPrefix = "tobin-proxium-";

bool isFolder(const char* path)
{
    struct stat st {};
    return path && path[0] == '/' && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// A folder of ours, given by absolute path, that we can make files in.
bool usableFolder(const char* path)
{
    struct stat st {};
    return isFolder(path) && stat(path, &st) == 0 && st.st_uid == geteuid() && access(path, W_OK | X_OK) == 0;
}

void sayNoLock(const std::string& why)
{
    static bool said = false;
    if (said)
        return;
    said = true;
    fprintf(stderr, "%s: no single-instance lock (%s); a second copy of the game will not be stopped\n", kTitle,
            why.c_str());
}
}  // namespace

SingleInstance::~SingleInstance() { release(); }

std::string LockFileName(std::string_view name)
{
    std::string out;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        out += plain ? c : '-';
    }
    return out + ".lock";
}

bool SingleInstance::acquire(const std::string& folder, const std::string& name)
{
    release();
    if (folder.empty()) {
        sayNoLock("no folder for it");
        return true;  // no place for a lock: better to run than to refuse
    }
    std::string path = folder;
    if (path.back() != '/')
        path += '/';
    path += LockFileName(name);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        sayNoLock(path + ": " + std::strerror(errno));
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        close(fd);
        if (err == EWOULDBLOCK)
            return false;
        sayNoLock(path + ": " + std::strerror(err));  // a file system without locks is no other copy
        return true;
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

std::string PrivateFolderIn(const std::string& base)
{
    if (base.empty())
        return {};
    std::string dir = base;
    if (dir.back() != '/')
        dir += '/';
    dir += kPrivateFolderPrefix + std::to_string(geteuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // lstat: a link put there in our name leads somewhere we did not choose.
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return {};
    if ((st.st_mode & 0777) != 0700 && chmod(dir.c_str(), 0700) != 0)
        return {};
    return dir;
}

std::string InstanceLockFolder()
{
    const char* xdg = getenv("XDG_RUNTIME_DIR");
    if (usableFolder(xdg))
        return xdg;
    return PrivateFolderIn(P_tmpdir);
}

bool ShowWarningDialog(const char* caption, const char* text)
{
    const char* x11 = getenv("DISPLAY");
    const char* wl = getenv("WAYLAND_DISPLAY");
    bool haveDisplay = (x11 && *x11) || (wl && *wl);
    return haveDisplay && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption, text, nullptr) == 0;
}

void ShowWarningBox(const char* caption, const char* text)
{
    if (!ShowWarningDialog(caption, text))
        fprintf(stderr, "%s: %s\n", caption, text);
}

namespace {
void silentAlsa(const char*, int, const char*, int, const char*, ...) {}

// Whether the video library's Wayland driver could reach a compositor at all.
bool waylandReachable()
{
    const char* socket = getenv("WAYLAND_SOCKET");
    const char* display = getenv("WAYLAND_DISPLAY");
    if ((socket && *socket) || (display && display[0] == '/'))
        return true;
    return isFolder(getenv("XDG_RUNTIME_DIR"));
}
}  // namespace

void PinTimeZone()
{
    // Unset, TZ means this very file; set, the C library reads it once instead of on every call.
    setenv("TZ", ":/etc/localtime", 0);
    tzset();
}

void QuietLibraryDiagnostics()
{
    // The sound library logs nothing unless the user asks for its log.
    const bool soundLogAsked = getenv("ALSOFT_LOGLEVEL") != nullptr;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    if (!soundLogAsked) {
        // ALSA, loaded with the sound library, prints every failed card probe; only a call
        // changes that, and only when it is loaded already.
        if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD)) {
            using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
            using SetHandler = int (*)(Handler);
            if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
                set(silentAlsa);
            dlclose(alsa);
        }
    }
    // Without a compositor to reach, the Wayland probe can only fail, and it fails aloud: the
    // other drivers are tried in their usual order. A hint yields to the user's SDL_VIDEODRIVER.
    if (!waylandReachable()) {
        std::string drivers;
        for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
            const char* d = SDL_GetVideoDriver(i);
            if (!d || std::strcmp(d, "wayland") == 0)
                continue;
            if (!drivers.empty())
                drivers += ',';
            drivers += d;
        }
        if (!drivers.empty())
            SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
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

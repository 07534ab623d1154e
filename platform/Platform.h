// Operating-system services the game needs, under neutral names.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// ---- program folder
std::string ProgramPath();  ///< full path of the running executable; "" when unknown
/// The folder part of a program path: everything up to and including the last '/', looking
/// no further back than the second character. "" when there is no such separator.
std::string FolderOfProgramPath(std::string_view path);
bool SetWorkingFolder(const std::string& folder);  ///< false leaves the folder unchanged

// ---- single instance
/// Holds an exclusive lock for the life of the process (the kernel drops it at exit).
class SingleInstance {
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    /// Takes the lock in `folder` named after `name` (LockFileName). False when another
    /// process holds it. No folder, or a lock that cannot be made at all, lets the game run
    /// (true) and says so on stderr, once a run.
    bool acquire(const std::string& folder, const std::string& name);
    void release();
    bool held() const { return mFd >= 0; }

private:
    int mFd = -1;
};
/// `name`.lock with every character but letters, digits, '.', '_' and '-' made a '-'.
std::string LockFileName(std::string_view name);
/// Where the instance lock lives: $XDG_RUNTIME_DIR when it is a folder of ours we can write,
/// else this user's folder in the system's temporary folder (PrivateFolderIn). "" for neither;
/// never the program folder.
std::string InstanceLockFolder();
/// The folder tobin-proxium-<uid> in `base`, made with mode 0700 when it is not there. "" when
/// it cannot be made, or is not a plain folder of this user (another's, or a link).
std::string PrivateFolderIn(const std::string& base);

// ---- message box
/// A warning with an OK button. Uses a desktop dialog when a display exists, stderr otherwise.
void ShowWarningBox(const char* caption, const char* text);
/// The desktop dialog alone: false (nothing shown) without a display or when it cannot open.
bool ShowWarningDialog(const char* caption, const char* text);

// ---- library diagnostics
/// Before any library starts: the sound and video libraries keep their own chatter (failed
/// probes of absent devices and desktops) off the terminal. A setting the user made stays.
void QuietLibraryDiagnostics();
/// Before any thread starts: the local time zone named once (TZ as the system's own zone file),
/// so the C library stops looking at that file again at every local-time conversion (the archive
/// reader converts the time of every member it lists). The zone is the same; a user's TZ stays.
void PinTimeZone();

// ---- time
/// Source of the performance counter. Tests install a VirtualClock so runs replay exactly.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t now_ns() = 0;          ///< monotonic nanoseconds
    virtual void sleep_ns(int64_t ns) = 0; ///< wait; a virtual clock does not wait
};
class MonotonicClock final : public Clock {
public:
    int64_t now_ns() override;
    void sleep_ns(int64_t ns) override;
};
/// Time moves only when the test moves it.
class VirtualClock final : public Clock {
public:
    int64_t now_ns() override { return mNow; }
    void sleep_ns(int64_t) override {}
    void advance_ns(int64_t ns) { mNow += ns; }
    void advance_seconds(double s) { mNow += int64_t(s * 1e9 + (s >= 0 ? 0.5 : -0.5)); }
    void set_ns(int64_t ns) { mNow = ns; }

private:
    int64_t mNow = 1'000'000'000;  // start away from 0 so "no time yet" is never confused with a start
};
Clock& CurrentClock();
void SetClock(Clock* clock);  ///< nullptr restores the monotonic clock

int64_t PerformanceCounter();    ///< counts of CurrentClock()
int64_t PerformanceFrequency();  ///< counts a second

// ---- posted application messages
struct PostedMessage {
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};
/// Queues WM_USER for the application; delivered at the start of the next loop pass.
void PostAppMessage(uintptr_t wParam, intptr_t lParam);
bool TakePostedMessage(PostedMessage& out);  ///< oldest first; false when none
void ClearPostedMessages();
size_t PostedMessageCount();

// ---- files
bool DeleteFile(const std::string& path);

}  // namespace platform

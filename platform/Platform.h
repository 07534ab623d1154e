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
    /// Takes the lock `name`.lock in `folder`. False when another process holds it.
    /// A lock file that cannot be created at all lets the game run (true).
    bool acquire(const std::string& folder, const std::string& name);
    void release();

private:
    int mFd = -1;
};
/// Where the instance lock lives: $XDG_RUNTIME_DIR, else the program folder.
std::string InstanceLockFolder();

// ---- message box
/// A warning with an OK button. Uses a desktop dialog when a display exists, stderr otherwise.
void ShowWarningBox(const char* caption, const char* text);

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

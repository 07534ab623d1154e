// What the task list asks of modules that come after it: the HUD's story-hint panel and the
// saved-game reader. The defaults in TaskServices.cpp trace and answer "nothing done" until the
// owning module joins here. Tests install their own answers.
#pragma once
#include <cstdint>

class CTaskServices {
public:
    virtual ~CTaskServices() = default;

    /// Shows (or hides) story hint `hint` on the HUD.
    virtual void ShowHint(int32_t hint, bool show);
    /// Loads the saved game in `file`; false when nothing was loaded.
    virtual bool TaskGameLoad(const char* file);
    /// A requested load of `file` did not happen: the player and the HUD, who wait for the level
    /// it would have brought, give play back and say so.
    virtual void TaskGameLoadFailed(const char* file);
};

/// The services in use: the defaults unless a test installed others.
CTaskServices& TaskServices();
/// nullptr restores the defaults. The caller keeps ownership.
void SetTaskServices(CTaskServices* services);

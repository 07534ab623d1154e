#include "game/tasks/TaskServices.h"

#include "game/app/DebugLog.h"

namespace {
CTaskServices sDefaults;
CTaskServices* sServices = &sDefaults;
}  // namespace

CTaskServices& TaskServices() { return *sServices; }

void SetTaskServices(CTaskServices* services) { sServices = services ? services : &sDefaults; }

void CTaskServices::ShowHint(int32_t hint, bool show)
{
    // The HUD's hint panel joins here.
    (void)show;
    DebugLog("ShowHint %d", hint);
}

bool CTaskServices::TaskGameLoad(const char* file)
{
    // The task-file reader joins here.
    DebugLog("ERROR: no task-file reader to load %s", file ? file : "(null)");
    return false;
}

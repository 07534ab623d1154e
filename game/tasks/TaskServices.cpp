#include "game/tasks/TaskServices.h"

#include "game/app/DebugLog.h"
#include "game/tasks/TaskFile.h"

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
    return ::TaskGameLoad(file);
}

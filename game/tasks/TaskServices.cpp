/*
 * Routes hint and saved-game requests through one replaceable CTaskServices object, whose default
 * methods pass them on to global functions.
 */
#include "game/tasks/TaskServices.h"

#include "game/core/DebugLog.h"
#include "game/player/PlayerInterface.h"
#include "game/tasks/TaskFile.h"
#include "game/ui/HudFunctions.h"

namespace {
CTaskServices sDefaults;
CTaskServices* sServices = &sDefaults;
}  // namespace

CTaskServices& TaskServices() { return *sServices; }

void SetTaskServices(CTaskServices* services) { sServices = services ? services : &sDefaults; }

void CTaskServices::ShowHint(int32_t hint, bool show)
{
    DebugLog("ShowHint %d", hint);
    ::ShowHint(hint, show);
}

bool CTaskServices::TaskGameLoad(const char* file)
{
    // The leading :: reaches the free function; without it this method would call itself without
    // end.
    return ::TaskGameLoad(file);
}

void CTaskServices::TaskGameLoadFailed(const char* file)
{
    DebugLog("ERROR: %s could not be loaded; the game goes on where it is", file ? file : "(null)");
    if (ThePlayer)
        ThePlayer->TaskGameLoadFailed();
    ResumeAfterFailedLoad();
}

/*
 * Each Update measures the distance from the trigger to its watched objects and reports a crossing
 * of TriggerRadius once, through ObjectEntered or ObjectLeft. A list of live triggers, shared
 * across the file, lets ForgetObject clear a removed object from every watch list. The timer
 * builds on this: an entry starts it, and a further entry while it runs sets Elapsed back to zero.
 */
#include "game/physics/Trigger.h"

#include <algorithm>
#include <cmath>

#include "game/objects/ObjectList.h"

namespace {
// Every live trigger, so that a deleted object can be taken out of each watch list.
std::vector<CTrigger*>& triggers()
{
    // Built on first call, so a trigger constructed during static initialisation still finds a
    // usable list.
    static std::vector<CTrigger*> list;
    return list;
}

float exactDistance(const OMedia3DVector& a, const OMedia3DVector& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
}  // namespace

// ---- trigger

CTrigger::CTrigger()
{
    SetTypeName("CTrigger");
    TriggerRadius = 10.0f;
    C3DLight::InitObject();
    C3DLight::SetObjectID(kTriggerCode);
    AddObjectRemovedListener(&CTrigger::ForgetObject);
    triggers().push_back(this);
}

CTrigger::~CTrigger()
{
    std::erase(triggers(), this);
    mWatchList.clear();
    WatchCount = 0;
}

int32_t CTrigger::AddWatchedObject(CGameObject* object)
{
    if (object)
        mWatchList.push_back({0, object});
    WatchCount = int32_t(mWatchList.size());
    return WatchCount;
}

// During a walk a removed object leaves a null hole, since erasing would shift the indices Update
// is using. With B of A, B, C removed mid-walk, the list keeps three records but WatchCount
// becomes 2.
void CTrigger::ForgetObject(CGameObject* gone)
{
    for (CTrigger* t : triggers()) {
        for (WatchedObject& w : t->mWatchList)
            if (w.object == gone) {
                w.object = nullptr;
                t->mHoles = true;
            }
        if (t->mHoles && !t->mWalking) {
            std::erase_if(t->mWatchList, [](const WatchedObject& w) { return !w.object; });
            t->mHoles = false;
        }
        t->WatchCount = int32_t(std::count_if(t->mWatchList.begin(), t->mWatchList.end(),
                                              [](const WatchedObject& w) { return w.object != nullptr; }));
    }
}

void CTrigger::Update(float dt)
{
    (void)dt;
    ++mWalking;
    const OMedia3DVector here = GetPosition();
    // By index: an entered call may add records or delete watched objects.
    for (size_t i = 0; i < mWatchList.size(); ++i) {
        CGameObject* o = mWatchList[i].object;
        if (!o)
            continue;
        // Strictly less: at the default radius of 10, a distance of exactly 10 is outside.
        const bool within = exactDistance(here, o->GetPosition()) < TriggerRadius;
        if (within && !mWatchList[i].inside) {
            ObjectEntered(o);
            // The call may have removed o, so the slot is checked again before its flag is
            // written.
            if (i < mWatchList.size() && mWatchList[i].object == o)
                mWatchList[i].inside = 1;
        } else if (!within && mWatchList[i].inside) {
            ObjectLeft(o);
            if (i < mWatchList.size() && mWatchList[i].object == o)
                mWatchList[i].inside = 0;
        }
    }
    // Only the outermost walk closes the holes, as a nested Update leaves mWalking above zero.
    if (--mWalking == 0 && mHoles) {
        std::erase_if(mWatchList, [](const WatchedObject& w) { return !w.object; });
        mHoles = false;
    }
}

// ---- timer

CTriggerTimer::CTriggerTimer()
{
    SetTypeName("CTriggerTimer");
    Running = 0;
    Elapsed = 0.0f;
    TimerValue1 = 0;
    TimerValue2 = 60;
    C3DLight::SetObjectID(kTriggerTimerCode);
}

CTriggerTimer::~CTriggerTimer() = default;

void CTriggerTimer::ResetObject()
{
    Running = 0;
    Elapsed = 0.0f;
}

void CTriggerTimer::Update(float dt)
{
    // Entries are handled first, so the update that starts the timer already adds its dt: 0.5
    // gives Elapsed 0.5.
    CTrigger::Update(dt);
    if (Running)
        Elapsed += dt;
}

void CTriggerTimer::ObjectEntered(CGameObject* object)
{
    CTrigger::ObjectEntered(object);
    if (!Running)
        Running = 1;
    else
        Elapsed = 0.0f;
}

/*
 * Holds the live objects in one vector and runs the frame, pause and teardown passes over it.
 * ForEach and Find open a Walk, which raises sWalks; while a walk is open, Remove nulls the entry
 * and counts a hole, and the last Walk to close squeezes the holes out. sCount changes at once in
 * Add and Remove, so during a walk it can be smaller than sObjects.size().
 */
#include "game/objects/ObjectList.h"

#include <algorithm>
#include <strings.h>

#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/objects/GameObject.h"
#include "game/objects/TaskObject.h"

uint8_t ObjectsPaused = 0;

std::vector<CGameObject*> CObjectList::sObjects;
size_t CObjectList::sCount = 0;
int CObjectList::sWalks = 0;
size_t CObjectList::sHoles = 0;

CObjectList::Walk::~Walk()
{
    // Close the holes only when the outermost walk ends, so no walk's index ever shifts.
    if (--sWalks == 0 && sHoles) {
        std::erase(sObjects, nullptr);
        sHoles = 0;
    }
}

CGameObject* CObjectList::First()
{
    // Runs without a Walk, so it must step over the holes an open walk may have left.
    for (CGameObject* o : sObjects)
        if (o)
            return o;
    return nullptr;
}

void CObjectList::Add(CGameObject* object)
{
    sObjects.push_back(object);
    ++sCount;
}

namespace {
std::vector<ObjectRemovedListener>& removedListeners()
{
    static std::vector<ObjectRemovedListener> listeners;
    return listeners;
}
}  // namespace

void DeleteIfListed(CGameObject* o)
{
    // Find compares addresses without reading through o, so o may point to an object already
    // deleted.
    if (o && CObjectList::Find([o](CGameObject* listed) { return listed == o; }))
        delete o;
}

void AddObjectRemovedListener(ObjectRemovedListener listener)
{
    auto& l = removedListeners();
    if (listener && std::find(l.begin(), l.end(), listener) == l.end())
        l.push_back(listener);
}

void CObjectList::Remove(CGameObject* object)
{
    auto it = std::find(sObjects.begin(), sObjects.end(), object);
    if (it == sObjects.end())
        return;
    if (sWalks) {
        *it = nullptr;
        ++sHoles;
    } else {
        sObjects.erase(it);
    }
    --sCount;
    // The entry is already gone here, so a listener that searches the list no longer finds the
    // object.
    for (ObjectRemovedListener listener : removedListeners())
        listener(object);
}

void UpdateAllObjects()
{
    const float dt = FrameDelta;
    CObjectList::ForEach([dt](CGameObject* o) { o->SetFrameTime(dt); });
}

void RefreshAllTransforms()
{
    CObjectList::ForEach([](CGameObject* o) {
        o->PositionChanged();
        o->RotationChanged();
    });
}

void ScreenModeChangedAll()
{
    CObjectList::ForEach([](CGameObject* o) {
        o->ScreenModeChanged(ScreenWidth, ScreenHeight, ScreenDepth, SoftwareRendering);
    });
}

void PauseAllObjects(bool pause)
{
    if (pause == bool(ObjectsPaused))
        return;
    // Set before the walk, so a Pause or Resume that reads ObjectsPaused sees the new state.
    ObjectsPaused = pause;
    CObjectList::ForEach([pause](CGameObject* o) {
        if (auto* t = dynamic_cast<CTaskObject*>(o)) {
            if (pause)
                t->Pause();
            else
                t->Resume();
        }
    });
}

void DeleteMarkedObjects()
{
    // Find closes its walk before the delete runs, so outside other walks Remove erases the entry
    // directly.
    while (CGameObject* marked = CObjectList::Find([](CGameObject* o) { return o->MarkedForDeletion != 0; }))
        delete marked;
}

void UnInitObjects()
{
    CObjectList::ForEach([](CGameObject* o) { o->UnInitObject(); });
    CObjectList::ForEach([](CGameObject* o) { o->UnInitDatabases(); });
    while (CGameObject* o = CObjectList::First())
        delete o;
}

CGameObject* FindObjectByTag(const char* name)
{
    if (!name)
        return nullptr;
    return CObjectList::Find([name](CGameObject* o) { return strcasecmp(o->ObjectTag, name) == 0; });
}

int32_t CountObjectsOfType(int32_t code)
{
    int32_t n = 0;
    CObjectList::ForEach([&](CGameObject* o) {
        if (o->ObjectID == code)
            ++n;
    });
    return n;
}

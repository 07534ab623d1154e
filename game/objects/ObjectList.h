// The one list of every game object, in creation order: how the frame reaches every object, how
// objects find each other by name or type, how a level is torn down, and how an object leaves
// without being deleted in the middle of its own code (it is marked, and the marked objects are
// deleted between frames).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class CGameObject;

extern uint8_t ObjectsPaused;  ///< the state last set by PauseAllObjects

class CObjectList {
public:
    static size_t Count() { return sCount; }
    /// The oldest object; null when the list is empty.
    static CGameObject* First();

    /// Calls f on every object, oldest first. Objects appended during the walk are reached by
    /// it; an object removed during it is skipped, never touched. Allocates nothing.
    template <class F>
    static void ForEach(F&& f)
    {
        Walk walk;
        for (size_t i = 0; i < sObjects.size(); ++i)
            if (CGameObject* o = sObjects[i])
                f(o);
    }
    /// The oldest object for which p is true; null when none. Stops at the first.
    template <class P>
    static CGameObject* Find(P&& p)
    {
        Walk walk;
        for (size_t i = 0; i < sObjects.size(); ++i)
            if (CGameObject* o = sObjects[i]; o && p(o))
                return o;
        return nullptr;
    }

    // The game-object constructor and destructor keep the list.
    static void Add(CGameObject* object);
    static void Remove(CGameObject* object);

private:
    struct Walk {
        Walk() { ++sWalks; }
        ~Walk();
    };
    static std::vector<CGameObject*> sObjects;  // removed entries are null while a walk runs
    static size_t sCount;
    static int sWalks;
    static size_t sHoles;
};

/// Every object receives SetFrameTime (FrameDelta): its Update, or in edit mode its EditorUpdate.
void UpdateAllObjects();
/// Every object re-applies its position, then its rotation, to its toolkit element.
void RefreshAllTransforms();
/// Every object hears the current screen mode.
void ScreenModeChangedAll();
/// Pause (true) or Resume (false) on every task object, only when the state changes.
void PauseAllObjects(bool pause);

/// Deletes every marked object. Each scan starts again at the oldest, since a destructor may mark
/// or delete others. Run between frames, never inside a walk.
void DeleteMarkedObjects();
/// Deletes `o` (null: nothing) only while the list holds it: an owner's part the list has
/// already deleted, emptying itself in its own order, goes only once.
void DeleteIfListed(CGameObject* o);
/// UnInitObject on every object, then UnInitDatabases on every object, then deletes them all.
void UnInitObjects();

/// Told of every object as it leaves the list (from its destructor), so that holders of plain
/// pointers to it (trigger watch lists) can forget it. A listener must not delete objects.
using ObjectRemovedListener = void (*)(CGameObject* gone);
/// Adds a listener once; adding the same one again changes nothing.
void AddObjectRemovedListener(ObjectRemovedListener listener);

/// The oldest object whose tag equals the name in any case; null when none (as for "none").
CGameObject* FindObjectByTag(const char* name);
/// How many objects carry this type code.
int32_t CountObjectsOfType(int32_t code);

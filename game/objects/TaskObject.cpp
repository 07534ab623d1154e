/*
 * Adds to the plain game object a set of gates and a private in-memory database made on demand.
 * Physics set-up passes once, rotation passes while the game runs, wall hits bounce if the object
 * bounces, and trace text needs the Debug switch. GetObjectDatabase builds the stream and the
 * database over it; CloseObjectDatabase releases both, and the destructor and UnInitDatabases go
 * through it. The remaining calls search or act on the whole object list.
 */
#include "game/objects/TaskObject.h"

#include <cstdarg>
#include <cstring>

#include "game/core/DebugLog.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/objects/ObjectServices.h"
#include "toolkit/io/OMediaStreamOperators.h"

CTaskObject::CTaskObject()
{
    // TaskName has no initialiser in the class, so this is its first value.
    std::strcpy(TaskName, "scene");
    DebugLog("CTaskObject()");
    // While this constructor runs the virtual call reaches this class's version, even for a
    // derived object, so a derived class must register its own properties.
    InitObject();
    SetDesignFlag1(true);
}

CTaskObject::~CTaskObject()
{
    // An object deleted between frames never hears UnInitDatabases; its database must not outlive it.
    CloseObjectDatabase();
}

void CTaskObject::InitObject()
{
    CGameObject::InitObject();
    AddProperty("TaskName", TaskName, EDIT_ALPHA);
    AddProperty("Debug", Debug, EDIT_LONG);
}

void CTaskObject::ResetObject()
{
    CGameObject::ResetObject();
    SetDesignFlag1(true);
}

void CTaskObject::InitPhysics()
{
    if (PhysicsInitialised)
        return;
    // Raised before the base call, so a nested call returns at once. Nothing in this class lowers
    // it again, not even a reset.
    PhysicsInitialised = 1;
    DebugLog("CTaskObject::InitPhysics(%s)", ObjectTag);
    CGameObject::InitPhysics();
}

void CTaskObject::UnInitDatabases()
{
    if (OwnsDatabase)
        CloseObjectDatabase();
}

void CTaskObject::HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon)
{
    (void)polygon;
    if (GetBouncesOffWalls())
        BounceOffWall(normal);
}

void CTaskObject::RotateBy(float dx, float dy, float dz)
{
    if (IsGameRunning())
        CGameObject::RotateBy(dx, dy, dz);
}

void CTaskObject::UnInitObject() { DebugLog("CTaskObject::UnInitObject(%s)", ObjectTag); }

void CTaskObject::DebugTrace(const char* format, ...)
{
    if (!Debug)
        return;
    va_list args;
    va_start(args, format);
    TraceFormatted(format, args);
    va_end(args);
}

void CTaskObject::CloseObjectDatabase()
{
    // The database goes first because it was opened on the stream. Clearing both pointers makes a
    // second call harmless and lets GetObjectDatabase start afresh.
    if (ObjectDatabase) {
        ObjectServices().CloseMemoryDatabase(ObjectDatabase);
        ObjectDatabase = nullptr;
    }
    delete ObjectStream;
    ObjectStream = nullptr;
}

OMediaDataBase* CTaskObject::GetObjectDatabase()
{
    if (!ObjectStream)
        ObjectStream = new OMediaMemStream;
    if (!ObjectDatabase)
        ObjectDatabase = ObjectServices().OpenMemoryDatabase(*ObjectStream);
    return ObjectDatabase;
}

// The leading :: picks the global function; without it the member would call itself without end.
int32_t CTaskObject::CountObjectsOfType(int32_t code) { return ::CountObjectsOfType(code); }

void CTaskObject::PauseAllObjects(bool pause) { ::PauseAllObjects(pause); }

CGameObject* CTaskObject::FindNearestOfType(int32_t code)
{
    const OMedia3DVector here = GetPosition();
    CGameObject* best = nullptr;
    float bestDistance = 0.0f;
    CObjectList::ForEach([&](CGameObject* o) {
        if (o->ObjectID != code || !o->GetFlag1() || !o->GetCollisionEnabled())
            return;
        const float d = (o->GetPosition() - here).quick_magnitude();
        // The first match is taken at any distance, since nothing could beat the starting 0.
        // Distances 50, 30, 30 keep the second object.
        if (!best || d < bestDistance) {  // strictly nearer: the earlier of two equals stays
            best = o;
            bestDistance = d;
        }
    });
    return best;
}

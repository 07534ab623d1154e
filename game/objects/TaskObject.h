// The base between CGameObject and nearly every class: an object that follows a named task value
// of the task list and hears it through SetTaskState, with an optional private in-memory asset
// database, a debug switch, and the flags other objects read (Detectable, Frozen, ForcedOnGround).
#pragma once
#include <cstdint>

#include "game/objects/GameObject.h"

class OMediaDataBase;
class OMediaMemStream;

class CTaskObject : public CGameObject {
public:
    CTaskObject();
    ~CTaskObject() override;

    // ---- overrides of the game object
    void InitObject() override;       ///< base properties, then "TaskName" and "Debug"
    void ResetObject() override;      ///< base reset, then design Flag1 := 1
    void InitPhysics() override;      ///< the base's, the first time only
    bool GetOnGround() const override { return ForcedOnGround || CGameObject::GetOnGround(); }
    void UnInitDatabases() override;  ///< closes the object database when this object owns it
    /// Bounces while it bounces off walls.
    void HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon) override;
    void RotateBy(float dx, float dy, float dz) override;    ///< only while the game runs
    void ApplyProperties() override { ResetObject(); }
    void Update(float dt) override { CGameObject::Update(dt); }
    void UnInitObject() override;

    // ---- operations of the task-aware object
    virtual void Hitwall(const OMedia3DVector& normal) { CTaskObject::HitSurface(normal, nullptr); }  // nothing calls it
    virtual void RestoreState() {}
    virtual void SetTaskState(int32_t state) { TaskState = state; }
    virtual void NextState(int32_t value) { (void)value; }  // 0 off, 1 on, anything else toggles
    /// Hands the text to the trace sink only while Debug is non-zero.
    virtual void DebugTrace(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual void CloseObjectDatabase();
    /// The object's own database, made on first use on an empty memory stream.
    virtual OMediaDataBase* GetObjectDatabase();
    virtual void ReturnControl() {}
    virtual int32_t CountObjectsOfType(int32_t code);
    virtual void Pause() {}
    virtual void Resume() {}
    virtual void PauseAllObjects(bool pause);  ///< acts on every object, whichever it is called on

    /// Among objects of this type code with run-time Flag1 and CollisionEnabled set, the one nearest
    /// to this object (the earlier wins a tie; this object counts too). Null when none.
    CGameObject* FindNearestOfType(int32_t code);

    // ---- fields
    char TaskName[kTextFieldSize];   // the task value followed
    int32_t TaskState = 0;           // last value received through SetTaskState
    int32_t MyState = 0;
    uint8_t Detectable = 1;          // others (AI sight) may notice it
    uint8_t PhysicsInitialised = 0;
    uint8_t Frozen = 0;              // cut-scene shots and menus hold it still
    uint8_t ForcedOnGround = 0;      // GetOnGround answers true (a rider on a mover)
    int32_t Debug = 0;               // non-zero: DebugTrace reaches the trace sink
    OMediaDataBase* ObjectDatabase = nullptr;
    OMediaMemStream* ObjectStream = nullptr;
    uint8_t OwnsDatabase = 0;        // UnInitDatabases closes the database
};

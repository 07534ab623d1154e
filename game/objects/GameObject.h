// The game-side base of every object: identity (type code, tag, class chain), the physical values
// twice over (design values that the editor edits and level files store, run-time values that
// play changes), named properties, contacts with their sounds, rotation toward a destination and
// local-to-world conversions. Every object is on the object list from its constructor to its
// destructor; it never deletes itself, it asks for DeleteLater.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "game/objects/ObjectProperty.h"
#include "game/objects/TouchingList.h"
#include "toolkit/core/OMedia3DVector.h"
#include "toolkit/io/OMediaClassStreamer.h"

class OMedia3DPolygon;
class OMedia3DShape;
class OMediaStreamOperators;

/// One copy of the physical values; objects hold a design copy and a run-time copy.
struct CObjectValues {
    // flags, 0 or 1
    uint8_t Flag1 = 0;
    uint8_t Flag2 = 1;               // Bump calls BumpHook
    uint8_t Flag3 = 1;
    uint8_t Intangible = 0;          // others do not bump into it
    uint8_t AlignToGround = 1;
    uint8_t LevelBound = 1;          // deleted by a level change
    uint8_t CanLeaveGround = 0;
    uint8_t FollowsGround = 1;
    uint8_t CollidesWithWorld = 1;
    uint8_t BouncesOffWalls = 1;
    uint8_t PhysicsActive = 1;
    uint8_t OnGround = 0;
    uint8_t CollisionEnabled = 1;
    uint8_t Flag14 = 0;
    uint8_t Flag15 = 1;

    // Beside the flags and the object's CollisionKind: the contact pass reads these of each object
    // it looks at again after a callback, one cache line an object.
    OMedia3DVector Position{0, 0, 0, 1};
    float Radius = 0.0f;             // world units

    float RestFactor = 0.5f;
    float Float2 = 100.0f;
    float Float3 = 0.2f;
    float Friction = 0.9f;
    float GroundOffsetFactor = 1.0f;
    float Float6 = 1.0f;
    float Float8 = 0.0f;

    // directions (w 0)
    OMedia3DVector Acceleration{0, 0, 0, 0};
    OMedia3DVector Impulse{0, 0, 0, 0};
    OMedia3DVector Vector3{0, 0, 0, 0};
    OMedia3DVector AngularVelocity{0, 0, 0, 0};  // degrees/s
    OMedia3DVector Velocity{0, 0, 0, 0};         // units/s
    // points (w 1)
    OMedia3DVector Vector6{0, 0, 0, 1};
    OMedia3DVector BoundsCorner1{0, 0, 0, 1};
    OMedia3DVector BoundsCorner2{0, 0, 0, 1};
    OMedia3DVector GroundPoint{0, 0, 0, 1};      // y is the floor height; y -25000 means no floor
    OMedia3DVector PreviousPosition{0, 0, 0, 1};
    OMedia3DVector Vector11{0, 0, 0, 1};
    OMedia3DVector Rotation{0, 0, 0, 1};         // degrees

    int32_t GroundPolygon = 0;
    int32_t Long2 = 0;
    int32_t GroundObject = 0;
    int32_t Long4 = 0;
    int32_t Long5 = 0;
    int32_t Long6 = 0;
};

class CGameObject : public OMediaClassStreamer {
public:
    CGameObject();
    CGameObject(const CGameObject&) = delete;
    CGameObject& operator=(const CGameObject&) = delete;

    // Objects come from the toolkit's allocator; a failed allocation gives a null object.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p) noexcept;

    // ---- streaming
    ~CGameObject() override;
    void read_class(OMediaStreamOperators& stream) override;   ///< the object record, count first
    void write_class(OMediaStreamOperators& stream) override;  ///< the record without its count

    // ---- the placement log
    /// While the log runs, each object whose run-time position or radius or whose collision kind
    /// is written is listed once. The setters are those values' only writers, so after a callback
    /// the contact pass looks again only at the objects listed instead of at every object.
    static void StartPlacementLog(size_t room);  ///< empty, listing, with room for that many
    static void StopPlacementLog();   ///< empty, and no longer listing
    /// The objects listed since the log started or was last taken, each once; the log then
    /// lists anew. Valid until the next take or stop.
    static const std::vector<CGameObject*>& TakePlaced();

    // ---- life cycle
    virtual void NotifyTouched(CGameObject* other);
    virtual void SetFrameTime(float dt);  // s; runs Update, or EditorUpdate in edit mode
    virtual void SetTypeName(const char* name);
    virtual bool IsA(const char* name) const;  ///< the name occurs in the type-name chain, any case
    virtual void InitObject();
    virtual void UnInitObject() {}
    virtual void ReLoadObject() {}
    virtual void ResetObject();
    virtual void InitPhysics() {}
    virtual void UnInitPhysics() {}
    virtual void UnInitDatabases() {}
    virtual void InitCollision() {}

    // ---- contacts (called by the collision world)
    virtual bool IsTouching(const CGameObject* other) const;
    virtual void Touched(CGameObject* other);
    virtual void UnTouch(CGameObject* other);
    virtual void Touching(CGameObject* other);
    virtual void Bump(CGameObject* other, float distance);
    virtual void ContactHook(CGameObject* other) { (void)other; }  // nothing calls it
    virtual void ObjectEntered(CGameObject* object);
    virtual void ObjectLeft(CGameObject* object) { (void)object; }
    virtual void Activate(CGameObject* activator) { (void)activator; }  // activator may be null
    virtual void BumpHook(CGameObject* other) { (void)other; }

    // ---- design flags: the getter reads the design value; the setter stores it, then sets the run-time one
    virtual bool GetDesignFlag1() const { return Design.Flag1; }
    virtual void SetDesignFlag1(bool v) { Design.Flag1 = v; SetFlag1(v); }
    virtual bool GetDesignFlag15() const { return Design.Flag15; }
    virtual void SetDesignFlag15(bool v) { Design.Flag15 = v; SetFlag15(v); }
    virtual bool GetDesignFlag2() const { return Design.Flag2; }
    virtual void SetDesignFlag2(bool v) { Design.Flag2 = v; SetFlag2(v); }
    virtual bool GetDesignFlag3() const { return Design.Flag3; }
    virtual void SetDesignFlag3(bool v) { Design.Flag3 = v; SetFlag3(v); }
    virtual bool GetDesignIntangible() const { return Design.Intangible; }
    virtual void SetDesignIntangible(bool v) { Design.Intangible = v; SetIntangible(v); }
    virtual bool GetDesignLevelBound() const { return Design.LevelBound; }
    virtual void SetDesignLevelBound(bool v) { Design.LevelBound = v; SetLevelBound(v); }
    virtual bool GetDesignCanLeaveGround() const { return Design.CanLeaveGround; }
    virtual void SetDesignCanLeaveGround(bool v) { Design.CanLeaveGround = v; SetCanLeaveGround(v); }
    virtual bool GetDesignFollowsGround() const { return Design.FollowsGround; }
    virtual void SetDesignFollowsGround(bool v) { Design.FollowsGround = v; SetFollowsGround(v); }
    virtual bool GetDesignCollidesWithWorld() const { return Design.CollidesWithWorld; }
    virtual void SetDesignCollidesWithWorld(bool v) { Design.CollidesWithWorld = v; SetCollidesWithWorld(v); }
    virtual bool GetDesignBouncesOffWalls() const { return Design.BouncesOffWalls; }
    virtual void SetDesignBouncesOffWalls(bool v) { Design.BouncesOffWalls = v; SetBouncesOffWalls(v); }
    virtual bool GetDesignPhysicsActive() const { return Design.PhysicsActive; }
    virtual void SetDesignPhysicsActive(bool v) { Design.PhysicsActive = v; SetPhysicsActive(v); }
    virtual bool GetDesignOnGround() const { return Design.OnGround; }
    virtual void SetDesignOnGround(bool v) { Design.OnGround = v; SetOnGround(v); }
    virtual bool GetDesignAlignToGround() const { return Design.AlignToGround; }
    virtual void SetDesignAlignToGround(bool v) { Design.AlignToGround = v; SetAlignToGround(v); }
    virtual bool GetDesignCollisionEnabled() const { return Design.CollisionEnabled; }
    virtual void SetDesignCollisionEnabled(bool v) { Design.CollisionEnabled = v; SetCollisionEnabled(v); }
    virtual bool GetDesignFlag14() const { return Design.Flag14; }
    virtual void SetDesignFlag14(bool v) { Design.Flag14 = v; SetFlag14(v); }

    // ---- design floats
    virtual float GetDesignRestFactor() const { return Design.RestFactor; }
    virtual void SetDesignRestFactor(float v) { Design.RestFactor = v; SetRestFactor(v); }
    virtual float GetDesignFloat2() const { return Design.Float2; }
    virtual void SetDesignFloat2(float v) { Design.Float2 = v; SetFloat2(v); }
    virtual float GetDesignFloat3() const { return Design.Float3; }
    virtual void SetDesignFloat3(float v) { Design.Float3 = v; SetFloat3(v); }
    virtual float GetDesignFriction() const { return Design.Friction; }
    virtual void SetDesignFriction(float v) { Design.Friction = v; SetFriction(v); }
    virtual float GetDesignGroundOffsetFactor() const { return Design.GroundOffsetFactor; }
    virtual void SetDesignGroundOffsetFactor(float v) { Design.GroundOffsetFactor = v; SetGroundOffsetFactor(v); }
    virtual float GetDesignFloat6() const { return Design.Float6; }
    virtual void SetDesignFloat6(float v) { Design.Float6 = v; SetFloat6(v); }
    virtual float GetDesignRadius() const { return Design.Radius; }
    virtual void SetDesignRadius(float v) { Design.Radius = v; SetRadius(v); }
    virtual float GetDesignFloat8() const { return Design.Float8; }
    virtual void SetDesignFloat8(float v) { Design.Float8 = v; SetFloat8(v); }

    // ---- design vectors: the setters take x, y, z and keep w
    virtual OMedia3DVector GetDesignAcceleration() const { return Design.Acceleration; }
    virtual void SetDesignAcceleration(float x, float y, float z) { setXYZ(Design.Acceleration, x, y, z); SetAcceleration(x, y, z); }
    virtual OMedia3DVector GetDesignImpulse() const { return Design.Impulse; }
    virtual void SetDesignImpulse(float x, float y, float z) { setXYZ(Design.Impulse, x, y, z); SetImpulse(x, y, z); }
    virtual OMedia3DVector GetDesignVector3() const { return Design.Vector3; }
    virtual void SetDesignVector3(float x, float y, float z) { setXYZ(Design.Vector3, x, y, z); SetVector3(x, y, z); }
    virtual OMedia3DVector GetDesignAngularVelocity() const { return Design.AngularVelocity; }
    virtual void SetDesignAngularVelocity(float x, float y, float z) { setXYZ(Design.AngularVelocity, x, y, z); SetAngularVelocity(x, y, z); }
    virtual OMedia3DVector GetDesignVelocity() const { return Design.Velocity; }
    virtual void SetDesignVelocity(float x, float y, float z) { setXYZ(Design.Velocity, x, y, z); SetVelocity(x, y, z); }
    virtual OMedia3DVector GetDesignVector6() const { return Design.Vector6; }
    virtual void SetDesignVector6(float x, float y, float z) { setXYZ(Design.Vector6, x, y, z); SetVector6(x, y, z); }
    virtual OMedia3DVector GetDesignGroundPoint() const { return Design.GroundPoint; }
    virtual void SetDesignGroundPoint(float x, float y, float z) { setXYZ(Design.GroundPoint, x, y, z); SetGroundPoint(x, y, z); }
    virtual OMedia3DVector GetDesignPreviousPosition() const { return Design.PreviousPosition; }
    virtual void SetDesignPreviousPosition(float x, float y, float z) { setXYZ(Design.PreviousPosition, x, y, z); SetPreviousPosition(x, y, z); }
    virtual OMedia3DVector GetDesignVector11() const { return Design.Vector11; }
    virtual void SetDesignVector11(float x, float y, float z) { setXYZ(Design.Vector11, x, y, z); SetVector11(x, y, z); }
    virtual OMedia3DVector GetDesignPosition() const { return Design.Position; }
    virtual void SetDesignPositionV(const OMedia3DVector& v) { SetDesignPosition(v.x, v.y, v.z); }
    virtual void SetDesignPosition(float x, float y, float z);  ///< then SetPosition, which notifies
    virtual OMedia3DVector GetDesignRotation() const { return Design.Rotation; }
    virtual void SetDesignRotation(float x, float y, float z);  ///< then SetRotation and RotationChanged

    // ---- collision kind (design only): 2 tests the mesh, anything else a sphere of Radius
    // The contact pass reads kind, radius and position of the objects it looks at again after a
    // callback: final, so those reads are plain loads.
    virtual int32_t GetCollisionKind() const final { return CollisionKind; }
    virtual void SetCollisionKind(int32_t kind) { CollisionKind = kind; notePlaced(); }

    // ---- design longs
    virtual int32_t GetDesignGroundPolygon() const { return Design.GroundPolygon; }
    virtual void SetDesignGroundPolygon(int32_t v) { Design.GroundPolygon = v; SetGroundPolygon(v); }
    virtual int32_t GetDesignLong2() const { return Design.Long2; }
    virtual void SetDesignLong2(int32_t v) { Design.Long2 = v; SetLong2(v); }
    virtual int32_t GetDesignGroundObject() const { return Design.GroundObject; }
    virtual void SetDesignGroundObject(int32_t v) { Design.GroundObject = v; SetGroundObject(v); }
    virtual int32_t GetDesignLong4() const { return Design.Long4; }
    virtual void SetDesignLong4(int32_t v) { Design.Long4 = v; SetLong4(v); }
    virtual int32_t GetDesignLong5() const { return Design.Long5; }
    virtual void SetDesignLong5(int32_t v) { Design.Long5 = v; SetLong5(v); }
    virtual int32_t GetDesignLong6() const { return Design.Long6; }
    virtual void SetDesignLong6(int32_t v) { Design.Long6 = v; SetLong6(v); }

    // ---- saving
    virtual void SetSavedInLevel(bool v) { SavedInLevel = v; }
    virtual bool IsSavedInLevel() const { return SavedInLevel; }

    // ---- run-time flags
    virtual bool GetFlag3() const { return RunTime.Flag3; }
    virtual void SetFlag3(bool v) { RunTime.Flag3 = v; }
    virtual void SetFlag15(bool v) { RunTime.Flag15 = v; }
    virtual bool GetFlag15() const { return RunTime.Flag15; }
    virtual bool GetFollowsGround() const { return RunTime.FollowsGround; }
    virtual void SetFollowsGround(bool v) { RunTime.FollowsGround = v; }
    virtual bool GetCollidesWithWorld() const { return RunTime.CollidesWithWorld; }
    virtual void SetCollidesWithWorld(bool v) { RunTime.CollidesWithWorld = v; }
    virtual bool GetBouncesOffWalls() const { return RunTime.BouncesOffWalls; }
    virtual void SetBouncesOffWalls(bool v) { RunTime.BouncesOffWalls = v; }
    virtual bool GetIntangible() const { return RunTime.Intangible; }
    virtual void SetIntangible(bool v) { RunTime.Intangible = v; }
    virtual bool GetAlignToGround() const { return RunTime.AlignToGround; }
    virtual void SetAlignToGround(bool v) { RunTime.AlignToGround = v; }
    virtual bool GetFlag1() const { return RunTime.Flag1; }
    virtual void SetFlag1(bool v) { RunTime.Flag1 = v; }
    virtual bool GetFlag2() const { return RunTime.Flag2; }
    virtual void SetFlag2(bool v) { RunTime.Flag2 = v; }
    virtual bool GetLevelBound() const { return RunTime.LevelBound; }
    virtual void SetLevelBound(bool v) { RunTime.LevelBound = v; }
    virtual bool GetCanLeaveGround() const { return RunTime.CanLeaveGround; }
    virtual void SetCanLeaveGround(bool v) { RunTime.CanLeaveGround = v; }
    virtual bool GetPhysicsActive() const { return RunTime.PhysicsActive; }
    virtual void SetPhysicsActive(bool v) { RunTime.PhysicsActive = v; }
    virtual bool GetOnGround() const { return RunTime.OnGround; }
    virtual void SetOnGround(bool v) { RunTime.OnGround = v; }
    virtual bool GetCollisionEnabled() const { return RunTime.CollisionEnabled; }
    virtual void SetCollisionEnabled(bool v) { RunTime.CollisionEnabled = v; }
    virtual bool GetFlag14() const { return RunTime.Flag14; }
    virtual void SetFlag14(bool v) { RunTime.Flag14 = v; }

    // ---- run-time floats
    virtual float GetRestFactor() const { return RunTime.RestFactor; }
    virtual void SetRestFactor(float v) { RunTime.RestFactor = v; }
    virtual float GetFloat2() const { return RunTime.Float2; }
    virtual void SetFloat2(float v) { RunTime.Float2 = v; }
    virtual float GetFloat3() const { return RunTime.Float3; }
    virtual void SetFloat3(float v) { RunTime.Float3 = v; }
    virtual float GetFriction() const { return RunTime.Friction; }
    virtual void SetFriction(float v) { RunTime.Friction = v; }
    virtual float GetGroundOffsetFactor() const { return RunTime.GroundOffsetFactor; }
    virtual void SetGroundOffsetFactor(float v) { RunTime.GroundOffsetFactor = v; }
    virtual float GetFloat6() const { return RunTime.Float6; }
    virtual void SetFloat6(float v) { RunTime.Float6 = v; }
    virtual float GetRadius() const final { return RunTime.Radius; }
    virtual void SetRadius(float v) { RunTime.Radius = v; notePlaced(); }
    virtual float GetFloat8() const { return RunTime.Float8; }
    virtual void SetFloat8(float v) { RunTime.Float8 = v; }

    // ---- run-time vectors
    virtual OMedia3DVector GetAcceleration() const { return RunTime.Acceleration; }
    virtual void SetAcceleration4(float x, float y, float z, float w) { RunTime.Acceleration = {x, y, z, w}; }
    virtual void SetAcceleration(float x, float y, float z) { setXYZ(RunTime.Acceleration, x, y, z); }
    virtual void AddAccelerationV(const OMedia3DVector& v) { AddAcceleration(v.x, v.y, v.z); }
    virtual void AddAcceleration(float x, float y, float z) { addXYZ(RunTime.Acceleration, x, y, z); }
    virtual OMedia3DVector GetImpulse() const { return RunTime.Impulse; }
    virtual void SetImpulse4(float x, float y, float z, float w) { RunTime.Impulse = {x, y, z, w}; }
    virtual void SetImpulse(float x, float y, float z) { setXYZ(RunTime.Impulse, x, y, z); }
    virtual void AddImpulseV(const OMedia3DVector& v) { AddImpulse(v.x, v.y, v.z); }
    virtual void AddImpulse(float x, float y, float z) { addXYZ(RunTime.Impulse, x, y, z); }
    virtual OMedia3DVector GetVector3() const { return RunTime.Vector3; }
    virtual void SetVector34(float x, float y, float z, float w) { RunTime.Vector3 = {x, y, z, w}; }
    virtual void SetVector3(float x, float y, float z) { setXYZ(RunTime.Vector3, x, y, z); }
    virtual void AddVector3V(const OMedia3DVector& v) { AddVector3(v.x, v.y, v.z); }
    virtual void AddVector3(float x, float y, float z) { addXYZ(RunTime.Vector3, x, y, z); }
    virtual OMedia3DVector GetAngularVelocity() const { return RunTime.AngularVelocity; }
    virtual void SetAngularVelocity4(float x, float y, float z, float w) { RunTime.AngularVelocity = {x, y, z, w}; }
    virtual void SetAngularVelocity(float x, float y, float z) { setXYZ(RunTime.AngularVelocity, x, y, z); }
    virtual void AddAngularVelocity(float x, float y, float z) { addXYZ(RunTime.AngularVelocity, x, y, z); }
    virtual OMedia3DVector GetVelocity() const { return RunTime.Velocity; }
    virtual void SetVelocity4(float x, float y, float z, float w) { RunTime.Velocity = {x, y, z, w}; }
    virtual void SetVelocity(float x, float y, float z) { setXYZ(RunTime.Velocity, x, y, z); }
    virtual void AddVelocityV(const OMedia3DVector& v) { AddVelocity(v.x, v.y, v.z); }
    virtual void AddVelocity(float x, float y, float z) { addXYZ(RunTime.Velocity, x, y, z); }
    virtual OMedia3DVector GetVector6() const { return RunTime.Vector6; }
    virtual void SetVector64(float x, float y, float z, float w) { RunTime.Vector6 = {x, y, z, w}; }
    virtual void SetVector6(float x, float y, float z) { setXYZ(RunTime.Vector6, x, y, z); }
    virtual OMedia3DVector GetBoundsCorner1() const { return RunTime.BoundsCorner1; }
    virtual void SetBoundsCorner14(float x, float y, float z, float w) { RunTime.BoundsCorner1 = {x, y, z, w}; }
    virtual OMedia3DVector GetBoundsCorner2() const { return RunTime.BoundsCorner2; }
    virtual void SetBoundsCorner24(float x, float y, float z, float w) { RunTime.BoundsCorner2 = {x, y, z, w}; }
    virtual OMedia3DVector GetGroundPoint() const { return RunTime.GroundPoint; }
    virtual void SetGroundPoint4(float x, float y, float z, float w) { RunTime.GroundPoint = {x, y, z, w}; }
    virtual void SetGroundPoint(float x, float y, float z) { setXYZ(RunTime.GroundPoint, x, y, z); }
    virtual OMedia3DVector GetPreviousPosition() const { return RunTime.PreviousPosition; }
    virtual void SetPreviousPosition4(float x, float y, float z, float w) { RunTime.PreviousPosition = {x, y, z, w}; }
    virtual void SetPreviousPosition(float x, float y, float z) { setXYZ(RunTime.PreviousPosition, x, y, z); }
    virtual OMedia3DVector GetVector11() const { return RunTime.Vector11; }
    virtual void SetVector114(float x, float y, float z, float w) { RunTime.Vector11 = {x, y, z, w}; }
    virtual void SetVector11(float x, float y, float z) { setXYZ(RunTime.Vector11, x, y, z); }

    // ---- placement (run-time position and rotation)
    virtual OMedia3DVector GetPosition() const final { return RunTime.Position; }
    virtual void SetPosition4(float x, float y, float z, float w) { RunTime.Position = {x, y, z, w}; notePlaced(); }  ///< no notification
    virtual void SetPosition(float x, float y, float z);  ///< then PositionChanged
    virtual void MoveByV(const OMedia3DVector& v) { MoveBy(v.x, v.y, v.z); }
    virtual void MoveByV(const OMedia3DVector* v) { if (v) MoveBy(v->x, v->y, v->z); }
    virtual void MoveBy(float dx, float dy, float dz) { addXYZ(RunTime.Position, dx, dy, dz); notePlaced(); }  ///< no notification
    virtual OMedia3DVector GetRotation() const { return RunTime.Rotation; }
    virtual void SetRotation4(float x, float y, float z, float w) { RunTime.Rotation = {x, y, z, w}; }
    virtual void SetRotation(float x, float y, float z) { setXYZ(RunTime.Rotation, x, y, z); }  ///< no notification
    virtual void RotateBy(float dx, float dy, float dz);  // degrees; one wrap into 0..360 per axis

    // ---- run-time longs
    virtual int32_t GetGroundPolygon() const { return RunTime.GroundPolygon; }
    virtual void SetGroundPolygon(int32_t v) { RunTime.GroundPolygon = v; }
    virtual int32_t GetLong2() const { return RunTime.Long2; }
    virtual void SetLong2(int32_t v) { RunTime.Long2 = v; }
    virtual int32_t GetGroundObject() const { return RunTime.GroundObject; }
    virtual void SetGroundObject(int32_t v) { RunTime.GroundObject = v; }
    virtual int32_t GetLong4() const { return RunTime.Long4; }
    virtual void SetLong4(int32_t v) { RunTime.Long4 = v; }
    virtual int32_t GetLong5() const { return RunTime.Long5; }
    virtual void SetLong5(int32_t v) { RunTime.Long5 = v; }
    virtual int32_t GetLong6() const { return RunTime.Long6; }
    virtual void SetLong6(int32_t v) { RunTime.Long6 = v; }

    // ---- motion events
    virtual void DeleteLater();  ///< marks the object and posts one purge message
    virtual void SetDestination(float x, float y, float z);  // degrees, target of the rotation
    virtual void HitCeiling(const OMedia3DPolygon* polygon);  // the polygon that stopped it, or null
    virtual void HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon) { (void)normal; (void)polygon; }
    virtual void BounceOffWall(const OMedia3DVector& normal);
    virtual void Landed() {}

    // ---- conversions (run-time rotation, degrees)
    virtual OMedia3DVector LocalToWorldV(const OMedia3DVector& local) const { return LocalToWorld(local.x, local.y, local.z); }
    virtual OMedia3DVector LocalToWorld(float x, float y, float z) const;  ///< a point, w 1
    virtual OMedia3DVector LocalToWorldDirectionV(const OMedia3DVector& local) const { return LocalToWorldDirection(local.x, local.y, local.z); }
    virtual OMedia3DVector LocalToWorldDirection(float x, float y, float z) const;  ///< a direction, w 0
    virtual OMedia3DVector GetMotionDirection(float length) const;  ///< the point `length` ahead along the motion
    virtual OMedia3DVector RotateAboutPointV(const OMedia3DVector& pivot, const OMedia3DVector& angles) const
    {
        return RotateAboutPoint(pivot.x, pivot.y, pivot.z, angles.x, angles.y, angles.z);
    }
    virtual OMedia3DVector RotateAboutPointV(const OMedia3DVector& pivot, float ax, float ay, float az) const
    {
        return RotateAboutPoint(pivot.x, pivot.y, pivot.z, ax, ay, az);
    }
    /// The run-time position turned about the pivot by the given angles (degrees), w 1.
    virtual OMedia3DVector RotateAboutPoint(float px, float py, float pz, float ax, float ay, float az) const;

    // ---- collision control
    virtual bool CanCollideWith(CGameObject* other) { (void)other; return true; }
    virtual void DisableCollision() { SetCollisionEnabled(false); }
    virtual void DisableCollisionWith(CGameObject* other);  ///< mutual
    virtual void EnableCollision() { SetCollisionEnabled(true); }
    virtual void EnableCollisionWith(CGameObject* other);   ///< mutual
    virtual void DisableCollisionID(int32_t code);  ///< with every object of that type code
    virtual void EnableCollisionID(int32_t code);
    virtual void Simulate(bool flag) { (void)flag; }
    virtual void ScreenModeChanged(int width, int height, int depth, bool software)
    {
        (void)width; (void)height; (void)depth; (void)software;
    }

    // ---- per frame
    virtual void Update(float dt);  // s; touch sounds, then rotation toward the destination
    virtual void EditorUpdate(float dt) { (void)dt; }
    virtual void UpdateCamera(float dt) { (void)dt; }
    virtual void VehicleHook(float arg) { (void)arg; }  // the vehicle update calls it
    virtual void UpdateTouchSounds();
    virtual void UpdateRotationToDestination(float dt);
    virtual void PositionChanged() {}
    virtual void RotationChanged();  ///< converts to toolkit angles for SetElementAngles
    virtual void SetElementAngles(int ax, int ay, int az) { (void)ax; (void)ay; (void)az; }  // 1/16384 turn

    // ---- debug markers (nothing calls them)
    virtual void DebugMarker(float x, float y, float z) { (void)x; (void)y; (void)z; }
    virtual void DebugMarkerV(const OMedia3DVector& v) { DebugMarker(v.x, v.y, v.z); }
    virtual void DebugMarker2(float x, float y, float z) { (void)x; (void)y; (void)z; }
    virtual void DebugMarker2V(const OMedia3DVector& v) { DebugMarker2(v.x, v.y, v.z); }

    // ---- properties
    /// Formats into 260 bytes and hands the text to the trace sink.
    virtual void Debug(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Registers a field of `size` bytes under a name (cut to 63 characters). A field too small
    /// for its type is refused with a trace, so nothing is ever written past it.
    virtual void AddProperty(const char* name, void* data, int32_t type, int32_t extra, size_t size);
    virtual SObjectProperty* FindProperty(const char* name) const;  ///< first match, any case; null when none
    virtual void ApplyProperties() {}
    virtual void DeleteAllProperties();

    // ---- loading and pushing
    virtual void PostLoad() {}
    virtual void StopMotion() {}
    virtual void BumpResponse(CGameObject* other, float distance);
    virtual void PushOut(CGameObject* other, const OMedia3DVector& otherPosition, float otherRadius, float distance);

    /// Binds a field and takes its size from the field itself.
    template <class T>
    void AddProperty(const char* name, T& field, int32_t type, int32_t extra = 0)
    {
        static_assert(!std::is_pointer_v<T>, "bind the field itself, not a pointer to it");
        AddProperty(name, static_cast<void*>(&field), type, extra, sizeof field);
    }
    const SObjectProperty* FirstProperty() const { return mProperties; }
    const char* TypeName() const { return TypeNameChain; }

    // ---- fields
    uint8_t RotationAllowed = 1;     // UpdateRotationToDestination acts only while set
    uint8_t MarkedForDeletion = 0;   // deleted between frames
    uint8_t EditorOnly = 0;          // a marker of the level editor, hidden in play
    uint8_t Persistent = 0;          // single instance: a level record updates the existing object
    uint8_t RotateToDest = 0;        // rotation toward Destination runs
    uint8_t SavedInLevel = 1;        // the level saver writes it
    CObjectValues Design;            // edited and stored in level files
    int32_t CollisionKind = 1;       // 2 mesh, otherwise sphere; design only (set with SetCollisionKind)
    CObjectValues RunTime;           // what play uses and changes (Position and Radius through their setters)
    std::vector<CGameObject*> NoCollisionList;  // never collide with these (kept mutual)
    CTouchingList TouchingList;                 // in contact since their last UnTouch
    static constexpr size_t kTouchRoom = 8;     // contacts the list holds without growing
    OMedia3DVector Destination{0, 0, 0, 1};     // degrees
    float FrameTime = 0.0f;          // s, this frame
    float RotateRate = 1.0f;         // fraction of the remaining angle turned a second
    char TypeNameChain[256];         // "CGAMEOBJECT_C3DOBJECT_..."
    char ObjectTag[kTextFieldSize];  // the object's name, found by FindObjectByTag in any case
    int32_t ObjectID = 0;            // four-character type code
    int32_t TouchChannel = -1;       // sound channels of the current contact sounds, -1 none
    int32_t TouchingChannel = -1;
    int32_t UnTouchChannel = -1;
    OMedia3DShape* ObjectShape = nullptr;  // the element's shape, not owned
    int32_t NumProperties = 0;
    uint8_t PreciseCollision = 0;    // the collision world sweeps even tiny moves

protected:
    /// Formats into 260 bytes and hands the text to the trace sink (Debug and its relatives).
    static void TraceFormatted(const char* format, va_list args);
    static void setXYZ(OMedia3DVector& v, float x, float y, float z) { v.x = x; v.y = y; v.z = z; }
    static void addXYZ(OMedia3DVector& v, float x, float y, float z) { v.x += x; v.y += y; v.z += z; }
    void notePlaced()
    {
        if (sPlacementLogOn && !mPlaceListed)
            listPlaced();
    }

private:
    void listPlaced();

    static inline bool sPlacementLogOn = false;
    bool mPlaceListed = false;  // in the placement log
    SObjectProperty* mProperties = nullptr;  // registration order
    SObjectProperty* mLastProperty = nullptr;
};

/// Degrees to the sine-table index used by the conversions.
int DegreesToTableAngle(float degrees);

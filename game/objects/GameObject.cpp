/*
 * Implements the common game object: type names, edited properties, contacts, pushes, placement
 * and rotation. An object holds design values and run-time values, and ResetObject copies the
 * first over the second. Construction enters the object in the object list and registers its
 * properties; destruction undoes both and takes its address out of the other objects' lists. Per
 * frame, SetFrameTime leads to Update, which frees finished sound channels and turns the object
 * towards its destination. Bump leads through BumpResponse to PushOut, which changes velocity,
 * position and spin.
 */
#include "game/objects/GameObject.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/core/Application.h"
#include "game/core/DebugLog.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/objects/ObjectServices.h"
#include "toolkit/core/OMediaCosSinTable.h"
#include "toolkit/core/OMediaMemory.h"

namespace {
// Copies src into a field of `capacity` bytes in upper case, cut to fit.
void copyUpper(char* field, size_t capacity, const char* src)
{
    size_t i = 0;
    // Stops one byte early to leave room for the terminator: a capacity of 4 keeps "ABC" of
    // "abcd".
    for (; src[i] && i + 1 < capacity; ++i)
        field[i] = char(std::toupper(uint8_t(src[i])));
    field[i] = 0;
}

void removeAll(std::vector<CGameObject*>& list, const CGameObject* object)
{
    // Takes out every copy, since DisableCollisionWith may have entered the same pointer more than
    // once.
    std::erase(list, object);
}

// Brings an angle difference into [-180, 180] with one step.
float wrapHalfTurn(float d)
{
    // One step is enough for the difference of two angles within 0 to 360: 350 becomes -10 and
    // -270 becomes 90.
    if (d > 180.0f)
        return d - 360.0f;
    if (d < -180.0f)
        return d + 360.0f;
    return d;
}

// Rotation of (x, y, z) by three angles in degrees.
OMedia3DVector rotateDirection(float x, float y, float z, float ax, float ay, float az)
{
    return omt_RotateToWorld(x, y, z, DegreesToTableAngle(ax), DegreesToTableAngle(ay), DegreesToTableAngle(az));
}
}  // namespace

namespace {
// (long)(value) for any double: values a long cannot hold (and NaN) give 0 instead of undefined
// behaviour, so wild angles from a level file cannot hurt.
long truncateToLong(double value)
{
    // Written as a negated range test because both comparisons are false for NaN, which then takes
    // this path too.
    if (!(value > -9.0e18 && value < 9.0e18))
        return 0;
    return long(value);
}
}  // namespace

// 45.511112 is 16384 / 360, rounded. The mask drops whole turns: 450 degrees gives 20480 units,
// then 4096, the same as 90 degrees.
int DegreesToTableAngle(float degrees) { return int(truncateToLong(double(degrees) * 45.511112) & omc_AngleMask); }

// As this is noexcept, a null result makes the new expression yield null without running the
// constructor.
void* CGameObject::operator new(size_t size) noexcept { return omt_dll_allocate(size); }
void CGameObject::operator delete(void* p) noexcept { omt_dll_free(p); }

namespace {
// The placement log, and the list TakePlaced hands out; both keep their room.
struct SPlacementLog {
    std::vector<CGameObject*> placed, taken;
};
SPlacementLog& placementLog()
{
    // Built at first use, so it does not depend on the order in which static objects are
    // initialised.
    static SPlacementLog log;
    return log;
}
std::vector<CGameObject*>& placedObjects() { return placementLog().placed; }
std::vector<CGameObject*>& takenObjects() { return placementLog().taken; }
}  // namespace

void CGameObject::StartPlacementLog(size_t room)
{
    // Ends any earlier log first, so no object keeps mPlaceListed set for a list it is no longer
    // in.
    StopPlacementLog();
    // Both vectors need the room, because TakePlaced swaps their buffers and either may be the
    // next to fill.
    if (placedObjects().capacity() < room)
        placedObjects().reserve(room);
    if (takenObjects().capacity() < room)
        takenObjects().reserve(room);
    sPlacementLogOn = true;
}

void CGameObject::StopPlacementLog()
{
    for (CGameObject* o : placedObjects())
        o->mPlaceListed = false;
    placedObjects().clear();
    takenObjects().clear();
    sPlacementLogOn = false;
}

const std::vector<CGameObject*>& CGameObject::TakePlaced()
{
    std::vector<CGameObject*>& taken = takenObjects();
    taken.clear();
    // The emptied list goes in and the filled one comes out, so nothing is copied. The returned
    // list is valid until the next take, start or stop of the log.
    taken.swap(placedObjects());
    // With its flag off, an object deleted later is no longer erased from the taken list, so the
    // list must be used before such a deletion.
    for (CGameObject* o : taken)
        o->mPlaceListed = false;
    return taken;
}

void CGameObject::listPlaced()
{
    // Neither the log's state nor the flag is tested here; the caller must make sure that the
    // object is not listed yet.
    mPlaceListed = true;
    placedObjects().push_back(this);
}

CGameObject::CGameObject()
{
    // Room for the contacts an object has at once, taken with the level: a first contact in
    // play allocates nothing.
    TouchingList.reserve(kTouchRoom);
    std::strcpy(TypeNameChain, "CGAMEOBJECT");
    std::strcpy(ObjectTag, "CGAMEOBJECT");
    CObjectList::Add(this);
    // During construction this call and the next reach this class's versions, not a derived
    // override, which is why a derived constructor calls InitObject again.
    InitObject();
    ResetObject();
}

CGameObject::~CGameObject()
{
    DebugLog("~CGameObject(%s)", ObjectTag);
    // Otherwise TakePlaced would hand out a dead pointer and write to its flag.
    if (mPlaceListed)
        std::erase(placedObjects(), this);
    ObjectServices().StopSoundsOfObject(this);
    DeleteAllProperties();
    // Leaves the list before the loop below, which then visits only the other objects.
    CObjectList::Remove(this);
    ObjectServices().RemoveFromCollisionWorld(this);
    // A controlled object that goes mid-level must not leave the camera driving a dead object.
    if (CameraTarget == this)
        CameraTarget = nullptr;
    // Nobody may keep a pointer to us: a later object at the same address would inherit our
    // contacts and exclusions.
    CObjectList::ForEach([this](CGameObject* o) {
        removeAll(o->NoCollisionList, this);
        erase(o->TouchingList, this);
    });
}

// ---- life cycle

void CGameObject::NotifyTouched(CGameObject* other) { Touched(other); }

void CGameObject::SetFrameTime(float dt)
{
    FrameTime = dt;
    // A frame of zero length is stored in FrameTime but runs neither update.
    if (dt == 0.0f)
        return;
    if (ObjectServices().ShellInEditMode())
        EditorUpdate(dt);
    else
        Update(dt);
}

// Called by one constructor after another, so the chain grows from base to derived, as in
// CGAMEOBJECT_C3DOBJECT_C3DSPHERE. ObjectTag is replaced each time and holds the latest name
// alone.
void CGameObject::SetTypeName(const char* name)
{
    if (!name)
        return;
    char upper[kTextFieldSize];
    copyUpper(upper, sizeof upper, name);
    // The chain must stay below its field; a name that does not fit is cut.
    size_t used = std::strlen(TypeNameChain);
    if (used + 1 < sizeof TypeNameChain) {
        TypeNameChain[used++] = '_';
        // The underscore is already counted in `used`; one more byte is held back for the
        // terminator.
        size_t room = sizeof TypeNameChain - 1 - used;
        size_t n = std::min(std::strlen(upper), room);
        std::memcpy(TypeNameChain + used, upper, n);
        TypeNameChain[used + n] = 0;
    }
    std::strcpy(ObjectTag, upper);
}

// Looks for the name anywhere in the chain, so an object matches its base classes as well as
// itself. Part of a name matches too, and an empty name matches every object.
bool CGameObject::IsA(const char* name) const
{
    if (!name)
        return false;
    // Upper-casing leaves ASCII other than 'a' to 'z' as it is: such a name (the usual "C3D..."
    // literal) is looked for as it stands, without the copy.
    const char* c = name;
    while (*c && !(*c >= 'a' && *c <= 'z') && uint8_t(*c) < 0x80)
        ++c;
    if (!*c)
        return std::strstr(TypeNameChain, name) != nullptr;
    char upper[sizeof TypeNameChain];
    if (std::strlen(name) >= sizeof upper)
        return false;  // longer than the chain can be
    copyUpper(upper, sizeof upper, name);
    return std::strstr(TypeNameChain, upper) != nullptr;
}

void CGameObject::InitObject()
{
    // Starting from an empty list lets InitObject run again, as it does for C3DShadow, without
    // registering a property twice.
    DeleteAllProperties();
    AddProperty("ObjectTag", ObjectTag, EDIT_ALPHA);
    AddProperty("RotateToDest", RotateToDest, EDIT_BOOL);
    AddProperty("ObjectID", ObjectID, EDIT_LONG);
    AddProperty("PositionX", Design.Position.x, EDIT_FLOAT);
    AddProperty("PositionY", Design.Position.y, EDIT_FLOAT);
    AddProperty("PositionZ", Design.Position.z, EDIT_FLOAT);
    AddProperty("RotationX", Design.Rotation.x, EDIT_FLOAT);
    AddProperty("RotationY", Design.Rotation.y, EDIT_FLOAT);
    AddProperty("RotationZ", Design.Rotation.z, EDIT_FLOAT);
}

void CGameObject::ResetObject()
{
    // OnGround, Flag15 and Float2 are left as play has them.
    SetFlag1(GetDesignFlag1());
    SetFlag2(GetDesignFlag2());
    SetFlag3(GetDesignFlag3());
    SetIntangible(GetDesignIntangible());
    SetAlignToGround(GetDesignAlignToGround());
    SetLevelBound(GetDesignLevelBound());
    SetCanLeaveGround(GetDesignCanLeaveGround());
    SetCollidesWithWorld(GetDesignCollidesWithWorld());
    SetBouncesOffWalls(GetDesignBouncesOffWalls());
    SetFollowsGround(GetDesignFollowsGround());
    SetPhysicsActive(GetDesignPhysicsActive());
    SetCollisionEnabled(GetDesignCollisionEnabled());
    SetFlag14(GetDesignFlag14());

    SetRestFactor(GetDesignRestFactor());
    SetFloat3(GetDesignFloat3());
    SetFriction(GetDesignFriction());
    SetGroundOffsetFactor(GetDesignGroundOffsetFactor());
    SetFloat6(GetDesignFloat6());
    SetRadius(GetDesignRadius());
    SetFloat8(GetDesignFloat8());

    OMedia3DVector v;
    v = GetDesignAcceleration(), SetAcceleration4(v.x, v.y, v.z, v.w);
    v = GetDesignImpulse(), SetImpulse4(v.x, v.y, v.z, v.w);
    v = GetDesignVector3(), SetVector34(v.x, v.y, v.z, v.w);
    v = GetDesignAngularVelocity(), SetAngularVelocity4(v.x, v.y, v.z, v.w);
    v = GetDesignVelocity(), SetVelocity4(v.x, v.y, v.z, v.w);
    v = GetDesignVector6(), SetVector64(v.x, v.y, v.z, v.w);
    v = GetDesignGroundPoint(), SetGroundPoint4(v.x, v.y, v.z, v.w);
    v = GetDesignPreviousPosition(), SetPreviousPosition4(v.x, v.y, v.z, v.w);
    v = GetDesignVector11(), SetVector114(v.x, v.y, v.z, v.w);
    v = GetDesignPosition(), SetPosition4(v.x, v.y, v.z, v.w);
    v = GetDesignRotation(), SetRotation4(v.x, v.y, v.z, v.w);

    SetGroundPolygon(GetDesignGroundPolygon());
    SetLong2(GetDesignLong2());
    SetGroundObject(GetDesignGroundObject());
    SetLong4(GetDesignLong4());
    SetLong5(GetDesignLong5());
    SetLong6(GetDesignLong6());

    // Emptied without UnTouch, so no untouch sound is asked for and the other objects still list
    // this one.
    TouchingList.clear();
    Destination.x = Destination.y = Destination.z = 0.0f;
    RotationAllowed = 1;
    RotateToDest = 0;
    // Takes back the mark that DeleteLater sets.
    MarkedForDeletion = 0;
}

// ---- contacts

bool CGameObject::IsTouching(const CGameObject* other) const
{
    return std::find(TouchingList.begin(), TouchingList.end(), other) != TouchingList.end();
}

void CGameObject::Touched(CGameObject* other)
{
    // An object on its way out starts no new contacts.
    if (MarkedForDeletion || IsTouching(other))
        return;
    TouchingList.push_back(other);
    // The contact above is recorded in either case, but a sound is asked for only while the
    // channel is free, so contacts that come close together share one sound.
    if (TouchChannel == -1)
        TouchChannel = ObjectServices().TouchSound(TouchSoundKind::Touch, this, other);
}

void CGameObject::Touching(CGameObject* other)
{
    if (TouchingChannel == -1)
        TouchingChannel = ObjectServices().TouchSound(TouchSoundKind::Touching, this, other);
}

void CGameObject::UnTouch(CGameObject* other)
{
    // Physics that was switched off in play comes back when a contact ends, but an object designed
    // as inactive stays inactive.
    if (!GetPhysicsActive() && GetDesignPhysicsActive())
        SetPhysicsActive(true);
    erase(TouchingList, other);
    if (UnTouchChannel == -1)
        UnTouchChannel = ObjectServices().TouchSound(TouchSoundKind::UnTouch, this, other);
}

void CGameObject::UpdateTouchSounds()
{
    CObjectServices& s = ObjectServices();
    // Setting a finished channel to -1 is what allows the next contact to start a sound. The loop
    // goes over pointers so that it changes the fields themselves.
    for (int32_t* channel : {&TouchChannel, &TouchingChannel, &UnTouchChannel})
        if (*channel != -1 && !s.IsChannelPlaying(*channel))
            *channel = -1;
}

void CGameObject::Bump(CGameObject* other, float distance)
{
    if (!other || other == this || other->GetIntangible())
        return;
    // The push and the hook are independent: an object with inactive physics still gets BumpHook
    // when Flag2 is set.
    if (GetPhysicsActive())
        BumpResponse(other, distance);
    if (GetFlag2())
        BumpHook(other);
}

void CGameObject::ObjectEntered(CGameObject* object)
{
    if (object)
        object->Activate(this);
}

void CGameObject::BumpResponse(CGameObject* other, float distance)
{
    if (!other || other->IsA("C3DWHEEL"))
        return;
    PushOut(other, other->GetPosition(), other->GetRadius(), distance);
}

// The other side's position and radius are passed separately, so `other` may be null. The push is
// then halved as for a normal pair, and no spin is added.
void CGameObject::PushOut(CGameObject* other, const OMedia3DVector& otherPosition, float otherRadius, float distance)
{
    const float reach = GetRadius() + otherRadius;
    if (GetCollisionKind() == 2 || !(reach > distance) || !GetPhysicsActive())
        return;
    OMedia3DVector d = GetPosition() - otherPosition;
    d.w = 0;
    const float len = d.quick_magnitude();
    // Coinciding centres give no direction to push in, and the division below would be by zero.
    if (len == 0.0f)
        return;
    const OMedia3DVector n = d / len;
    float overlap = reach - distance;
    // A pair shares the overlap, but an object of collision kind 2 is not pushed, so the one that
    // meets it takes all. Radii 30 and 20 at distance 40 overlap by 10: the push is 5 * 5 = 25
    // when shared and 100 when not.
    if (!other || other->GetCollisionKind() != 2)
        overlap *= 0.5f;
    const float push = overlap * overlap;
    // Apart, and never down into the ground.
    AddVelocity(n.x * push, n.y > 0 ? n.y * push : 0.0f, n.z * push);

    OMedia3DVector p = GetPosition();
    // The slide corrects a copy of the position, without any step, and the result is written back
    // below.
    ObjectServices().SlideAgainstWorld(this, p, OMedia3DVector(0, 0, 0, 0), true);
    SetPosition4(p.x, p.y, p.z, p.w);

    // The null test has to stay ahead of other->GetVelocity().
    if (GetCanLeaveGround() || !other)
        return;
    // A moving object sets what it pushes spinning about y.
    const OMedia3DVector vo = other->GetVelocity();
    const float speed = vo.quick_magnitude();
    if (speed > 0.0f) {
        const OMedia3DVector u = vo / speed;
        // For level motion this is the direction turned a quarter turn about y, so a head-on push
        // adds no spin and a sideways one the most. At speed 100 a fully sideways push adds 100 *
        // 0.05 = 5.
        const OMedia3DVector side(-u.z, u.y, u.x, 0);
        AddAngularVelocity(0.0f, n.dot(side) * speed * 0.05f, 0.0f);
    }
}

// ---- design placement

void CGameObject::SetDesignPosition(float x, float y, float z)
{
    setXYZ(Design.Position, x, y, z);
    // The run-time position is set as well, so the object moves now and not only at the next
    // reset.
    SetPosition(x, y, z);
}

void CGameObject::SetDesignRotation(float x, float y, float z)
{
    setXYZ(Design.Rotation, x, y, z);
    SetRotation(x, y, z);
    RotationChanged();
}

// ---- placement

void CGameObject::SetPosition(float x, float y, float z)
{
    setXYZ(RunTime.Position, x, y, z);
    // The new position must be stored before PositionChanged runs, because an override such as the
    // sprite's reads it back.
    notePlaced();
    PositionChanged();
}

// Each angle is wrapped by one turn at most: 350 + 20 gives 10, 10 - 30 gives 340, and exactly 360
// stays 360. Larger turns than 360 at once can leave the range.
void CGameObject::RotateBy(float dx, float dy, float dz)
{
    auto turn = [](float angle, float delta) {
        float s = angle + delta;
        if (s < 0.0f)
            return 360.0f + s;
        if (s > 360.0f)
            return s - 360.0f;
        return s;
    };
    const OMedia3DVector r = GetRotation();
    SetRotation(turn(r.x, dx), turn(r.y, dy), turn(r.z, dz));
}

// ---- motion events

void CGameObject::DeleteLater()
{
    // Nothing is freed here, so the calling method can go on using the object. While the mark is
    // set, Touched accepts no new contacts.
    MarkedForDeletion = 1;
    PostPurgeObjects();
}

void CGameObject::SetDestination(float x, float y, float z) { setXYZ(Destination, x, y, z); }

void CGameObject::HitCeiling(const OMedia3DPolygon* polygon)
{
    (void)polygon;
    const OMedia3DVector v = GetVelocity();
    // Only upward speed and acceleration are stopped; falling and sideways motion go on.
    if (v.y > 0.0f)
        SetVelocity(v.x, 0.0f, v.z);
    const OMedia3DVector a = GetAcceleration();
    if (a.y > 0.0f)
        SetAcceleration(a.x, 0.0f, a.z);
}

void CGameObject::BounceOffWall(const OMedia3DVector& normal)
{
    const OMedia3DVector v = GetVelocity();
    // Only the level part of the motion bounces; the vertical speed is passed through unchanged.
    const OMedia3DVector h(v.x, 0.0f, v.z, 0.0f);
    const float speed = h.quick_magnitude();
    if (speed == 0.0f)
        return;
    const OMedia3DVector hn = h / speed;
    // Mirrors the heading at the wall; the normal must have unit length. A heading of (1,0,0)
    // against the normal (-1,0,0) has a dot product of -1 and comes back as (-1,0,0).
    const OMedia3DVector r = hn - normal * (2.0f * hn.dot(normal));
    // Friction takes its share of the speed: 0.25 at speed 200 keeps 150.
    const float keep = speed * (1.0f - GetFriction());
    SetVelocity(r.x * keep, v.y, r.z * keep);

    int pitch = 0, before = 0, after = 0;
    hn.angles(pitch, before);
    OMedia3DVector(r.x, 0.0f, r.z, 0.0f).angles(pitch, after);
    // The headings are in table units, 16384 to a turn. Wrapping picks the short way round, so a
    // difference of 350 degrees spins the object by -10 and not nearly a full turn.
    const float turn = wrapHalfTurn(float(before - after) * 0.02197265625f);
    AddAngularVelocity(0.0f, turn * speed * 0.001f, 0.0f);
}

// ---- conversions

OMedia3DVector CGameObject::LocalToWorldDirection(float x, float y, float z) const
{
    const OMedia3DVector r = GetRotation();
    return rotateDirection(x, y, z, r.x, r.y, r.z);
}

OMedia3DVector CGameObject::LocalToWorld(float x, float y, float z) const
{
    OMedia3DVector p = LocalToWorldDirection(x, y, z) + GetPosition();
    p.w = 1.0f;
    return p;
}

// Returns a point, not a direction: the position moved `length` units along the velocity, or along
// the object's own z axis when it is at rest. Velocity (30,0,40) has speed 50, so a length of 10
// moves the point by (6,0,8).
OMedia3DVector CGameObject::GetMotionDirection(float length) const
{
    const OMedia3DVector v = GetVelocity();
    const float speed = v.quick_magnitude();
    OMedia3DVector p = GetPosition();
    if (speed > 0.0f)
        p += v * (length / speed);
    else
        p += LocalToWorldDirection(0.0f, 0.0f, length);
    p.w = 1.0f;
    return p;
}

OMedia3DVector CGameObject::RotateAboutPoint(float px, float py, float pz, float ax, float ay, float az) const
{
    const OMedia3DVector pos = GetPosition();
    // The offset from the point is rotated and the point added back below. The object itself does
    // not move; the caller gets the new place.
    OMedia3DVector p = rotateDirection(pos.x - px, pos.y - py, pos.z - pz, ax, ay, az);
    p.x += px;
    p.y += py;
    p.z += pz;
    p.w = 1.0f;
    return p;
}

// ---- collision control

void CGameObject::DisableCollisionWith(CGameObject* other)
{
    if (!other)
        return;
    // Both objects record the exclusion, so EnableCollisionWith has to clear both lists.
    other->NoCollisionList.push_back(this);
    NoCollisionList.push_back(other);
}

void CGameObject::EnableCollisionWith(CGameObject* other)
{
    if (!other)
        return;
    removeAll(other->NoCollisionList, this);
    removeAll(NoCollisionList, other);
}

void CGameObject::DisableCollisionID(int32_t code)
{
    // Covers the objects that exist now; one created later with the same code is not excluded. The
    // search keeps repeated calls from adding a second entry.
    CObjectList::ForEach([this, code](CGameObject* o) {
        if (o->ObjectID == code &&
            std::find(NoCollisionList.begin(), NoCollisionList.end(), o) == NoCollisionList.end())
            DisableCollisionWith(o);
    });
}

void CGameObject::EnableCollisionID(int32_t code)
{
    CObjectList::ForEach([this, code](CGameObject* o) {
        if (o->ObjectID == code)
            EnableCollisionWith(o);
    });
}

// ---- per frame

void CGameObject::Update(float dt)
{
    UpdateTouchSounds();
    UpdateRotationToDestination(dt);
}

void CGameObject::UpdateRotationToDestination(float dt)
{
    if (!IsGameRunning() || !RotationAllowed || !RotateToDest)
        return;
    // Cleared first and set again by any axis still off its target, so the turning ends in the
    // frame that finds all three axes there.
    RotateToDest = 0;
    const float k = dt * RotateRate;
    const OMedia3DVector cur = GetRotation();
    auto step = [&](float current, float target) {
        if (current == target)
            return target;
        RotateToDest = 1;  // still on its way this frame; the frame that finds it there stops
        // Goes the short way and covers the fraction k of what is left. From 350 to 10 the
        // difference of -340 wraps to 20, so k = 0.1 moves the angle to 352.
        const float diff = wrapHalfTurn(target - current);
        // Less than a degree left: arrive exactly.
        return std::fabs(k * diff) >= k ? current + k * diff : target;
    };
    const float x = step(cur.x, Destination.x);
    const float y = step(cur.y, Destination.y);
    const float z = step(cur.z, Destination.z);
    SetRotation(x, y, z);
}

void CGameObject::RotationChanged()
{
    auto toolkitAngle = [](float degrees) {
        // Whole turns are removed before scaling, so 450 degrees is converted as 90. An infinite
        // angle becomes NaN in fmod and ends as 0.
        return int(truncateToLong(std::fmod(double(degrees), 360.0) * 45.51111111111111) & omc_AngleMask);
    };
    const OMedia3DVector r = GetRotation();
    SetElementAngles(toolkitAngle(r.x), toolkitAngle(r.y), toolkitAngle(r.z));
}

// ---- debug text

void CGameObject::TraceFormatted(const char* format, va_list args)
{
    char text[260];
    // Longer text is cut to 259 characters and still terminated.
    std::vsnprintf(text, sizeof text, format, args);
    // The finished text goes through "%s" because any percent sign in it would otherwise be read
    // as a format again.
    DebugLog("%s", text);
}

void CGameObject::Debug(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    TraceFormatted(format, args);
    va_end(args);
}

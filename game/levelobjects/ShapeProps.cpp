/*
 * Sets up props that show either one fixed shape from a database, through SetFixedShape, or a few
 * .ase sequences with a texture, through loadLooks. Each constructor calls InitObject, sets its
 * design values and ends with InitPhysics. C3DOmtObj leaves its shape to PostLoad, and the grill
 * loads its sequences in InitObject and opens when the player touches it.
 */
#include "game/levelobjects/ShapeProps.h"

#include <cstring>

#include "game/app/DebugLog.h"
#include "game/engine/DataBases.h"
#include "game/engine/Loaders.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace {
// Loads the sequences of an animated prop once, its texture from slot 0, and starts `first`.
void loadLooks(C3DAnimated& o, const std::initializer_list<std::pair<const char*, const char*>>& sequences,
               const char* texture, const char* first)
{
    // Sequences already loaded are kept, so a repeated InitObject neither loads them again nor
    // goes back to the first one.
    if (o.EntryCount > 0)
        return;
    o.InitDatabase();
    for (const auto& [sequence, file] : sequences)
        o.Anim3D_CreateAnim(sequence, file);
    o.Anim3D_CreateTexture(texture, 0);
    if (o.HighShape) {
        o.ApplyTexture(o.HighShape.get(), 0);
        o.SetShape(o.HighShape.get());
    }
    o.SetSequence(first, 1);
}
}  // namespace

// Returns true when the shape was found and set. On failure the object ends up with no shape, not
// with the one it had before, and its animation is off either way.
bool SetFixedShape(C3DAnimated& object, const char* database, int32_t id)
{
    object.AnimEnabled = 0;
    OMediaDataBase* db = OpenDatabase(database);
    OMedia3DShape* shape = db ? Load3DShape(db, id) : nullptr;
    if (!shape) {
        DebugLog("ERROR: %s has no shape %d in %s", object.ObjectTag, int(id), database);
        object.HighShape.reset();
        object.SetShape(nullptr);
        return false;
    }
    MakeShapeUnLit(shape);
    object.HighShape = shape;  // kept while the level's database may close
    object.SetShape(shape);
    return true;
}

// ---- trash can

C3DTrashCan::C3DTrashCan()
{
    SetTypeName("C3DTrashCan");
    DebugLog("C3DTRASHCAN()");
    InitObject();
    SetObjectID(kTrashCanCode);
    // Comes before the radius is set, so that the 10 below stands whatever the shape brings with
    // it.
    SetFixedShape(*this, "objects.omt", 4);
    SetDesignRadius(10.0f);
    SetDesignCollisionEnabled(true);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DTrashCan::~C3DTrashCan() = default;

// ---- shape from a named database

C3DOmtObj::C3DOmtObj()
{
    std::strcpy(OmtDatabase, "objects.omt");
    SetTypeName("C3DOmtObj");
    DebugLog("C3DOMTOBJ()");
    InitObject();
    AddProperty("OmtDatabase", OmtDatabase, EDIT_ALPHA);
    AddProperty("OmtIndex", OmtIndex, EDIT_LONG);
    // Bound to the design value itself, so a radius edited in the level is the one PostLoad reads.
    AddProperty("Radius", Design.Radius, EDIT_FLOAT);
    SetObjectID(kOmtObjCode);
    AnimEnabled = 0;
    SetDesignRadius(5.0f);
    SetDesignCollisionEnabled(true);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DOmtObj::~C3DOmtObj() = default;

// The shape is chosen here and not in the constructor, which knows only the default database name
// and not what the properties will say.
void C3DOmtObj::PostLoad()
{
    // The radius is the level record's, not the shape's.
    const float radius = GetDesignRadius();
    if (SetFixedShape(*this, OmtDatabase, OmtIndex))
        SetDesignRadius(radius);
    if (SecondPass == 1)
        SetNormalBlend();
    // Switching off collision alone would leave ground following and physics at work on the prop,
    // so these go too.
    if (HasCollision == 0) {
        SetCollisionEnabled(false);
        SetDesignCollidesWithWorld(false);
        SetDesignFollowsGround(false);
        SetPhysicsActive(false);
    }
    C3DAnimated::PostLoad();
}

// ---- drill

C3DDigger::C3DDigger()
{
    SetTypeName("C3DDigger");
    DebugLog("C3DDIGGER()");
    InitObject();
    SetObjectID(kDiggerCode);
    loadLooks(*this, {{"HIDRILL", "drill.ase"}}, "drill.png", "DRILL");
    SetCollisionKind(2);
    SetDesignGroundOffsetFactor(0.05f);
    SetDesignFloat6(1000.0f);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(true);
    InitPhysics();
}

C3DDigger::~C3DDigger() = default;

// ---- flag

C3DFlag::C3DFlag()
{
    SetTypeName("C3DFlag");
    InitObject();
    SetObjectID(kFlagCode);
    loadLooks(*this, {{"HIDEFAULT", "flag.ase"}}, "flag.png", "DEFAULT");
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(false);
    InitPhysics();
}

C3DFlag::~C3DFlag() = default;

// ---- grill

C3DGrill::C3DGrill()
{
    SetTypeName("C3DGrill");
    DebugLog("C3DGRILL");
    InitObject();
    SetObjectID(kGrillCode);
    SetSavedInLevel(true);
    SetDesignCollisionEnabled(true);
    SetDesignFriction(3.9f);
    SetDesignBouncesOffWalls(false);
    InitPhysics();
}

C3DGrill::~C3DGrill() = default;

// During the constructor the call already reaches this override. In a later call loadLooks returns
// early, so it does not close an opened grill, while the radius is set to 40 again.
void C3DGrill::InitObject()
{
    C3DAnimated::InitObject();
    loadLooks(*this,
              {{"HIOPEN", "grillopen.ase"}, {"HIEMPTY", "grillnoburger.ase"}, {"HICLOSED", "grillclosed.ase"}},
              "grill.png", "CLOSED");
    SetDesignRadius(40.0f);
}

// The base class handles each touch first; only the player then opens the grill, and nothing here
// closes it again.
void C3DGrill::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    if (other && other->IsA("C3DTOBIN"))
        SetSequence("OPEN", 1);
}

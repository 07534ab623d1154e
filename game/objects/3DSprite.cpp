/*
 * Gives a canvas element its image, size and blending, and ties it to a game object's properties
 * and placement. The constructor registers the edited fields; PostLoad and ApplyProperties later
 * send them through LoadSpriteImage, which opens a database and ends in InitSprite and
 * InitSpriteProperties. Position and rotation changes in the game part are passed on to the
 * element by the two Changed methods.
 */
#include "game/objects/3DSprite.h"

#include <cstring>

#include "game/core/BuildDefaults.h"
#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/engine/Loaders.h"
#include "game/physics/Physics.h"
#include "toolkit/assets/OMediaCanvas.h"

namespace {
// A full turn is 16384 units, so 4096 units become 90 degrees.
constexpr float kDegreesPerAngleUnit = 0.02197265625f;  // 360 / 16384
constexpr int32_t kFallbackImage = 3;
}  // namespace

void SetCanvasObjectID(OMediaCanvasElement& element, CGameObject& object, int32_t code)
{
    element.id = omt_FourCC(code);
    object.ObjectID = code;
}

C3DSprite::C3DSprite()
{
    std::strcpy(SpriteDatabase, "icons.omt");
    SetTypeName("C3DSprite");
    InitObject();
    SetObjectID(k3DSpriteCode);
    SpriteSize = 100;
    SpriteIndex = 4;
}

C3DSprite::~C3DSprite() = default;

// ---- element operations

void C3DSprite::SetObjectID(int32_t code) { SetCanvasObjectID(*this, *this, code); }

void C3DSprite::SetSpriteCanvas(OMediaDataBase* database, const char* name, float size)
{
    set_canvas(LoadCanvasNamed(database, name));
    InitSpriteProperties(size);
}

void C3DSprite::InitSprite(OMediaDataBase* database, int32_t imageId, float size)
{
    set_canvas(LoadCanvasID(database, imageId));
    InitSpriteProperties(size);
}

void C3DSprite::InitSprite(const char* path, float size)
{
    // Null and "" both skip the load and change only size and settings.
    if (path && *path) {
        omt_Ref<OMediaCanvas> canvas = LoadCanvasFile(path);
        set_canvas(canvas.get());
    }
    InitSpriteProperties(size);
}

void C3DSprite::InitSpriteProperties(float size)
{
    set_flags(0x248);
    set_draw_mode(1);
    set_size(size, size);
    set_blend(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
    set_mode_values(3, 3);
    // The software build dims sprites slightly.
    if (SoftwareRendering)
        set_color({1.0f, 0.9f, 0.9f, 0.9f});
}

// ---- game operations

void C3DSprite::InitObject()
{
    CTaskObject::InitObject();
    link(GameWorld);
    link_layer(WorldLayer);
    AddProperty("SpriteSize", SpriteSize, EDIT_LONG);
    AddProperty("SpriteDatabase", SpriteDatabase, EDIT_ALPHA);
    AddProperty("SpriteIndex", SpriteIndex, EDIT_LONG);
}

void C3DSprite::UnInitObject()
{
    CTaskObject::UnInitObject();
    set_canvas(nullptr);
}

void C3DSprite::InitPhysics()
{
    CTaskObject::InitPhysics();
    // The element's current place becomes the design place, so a later reset brings the sprite
    // back here.
    SetDesignPosition(x, y, z);
    SetDesignRotation(float(anglex) * kDegreesPerAngleUnit, float(angley) * kDegreesPerAngleUnit,
                      float(anglez) * kDegreesPerAngleUnit);
    CPhysics::Add3DObject(this);
}

void C3DSprite::PositionChanged()
{
    const OMedia3DVector p = GetPosition();
    place(p.x, p.y, p.z);
}

void C3DSprite::RotationChanged()
{
    CTaskObject::RotationChanged();
    const OMedia3DVector r = GetRotation();
    set_angles(DegreesToTableAngle(r.x), DegreesToTableAngle(r.y), DegreesToTableAngle(r.z));
}

void C3DSprite::ApplyProperties()
{
    CTaskObject::ApplyProperties();
    LoadSpriteImage(&OpenDatabase, "icons.omt");
}

void C3DSprite::PostLoad() { LoadSpriteImage(&OpenDatabase, "icons.omt"); }

void C3DSprite::LoadSpriteImage(OpenFunction open, const char* fallback)
{
    // A database that opens ends the search even if it lacks the image: the canvas is then null
    // and no fallback is tried.
    if (OMediaDataBase* db = open(SpriteDatabase)) {
        InitSprite(db, SpriteIndex, float(SpriteSize));
        if (OMediaCanvas* canvas = get_canvas()) {
            canvas->set_display_switch1(true);
            canvas->set_display_switch2(true);
            canvas->changed();
        }
        return;
    }
    // Reached only when the named database did not open. The display switches are not touched on
    // this path.
    if (OMediaDataBase* db = open(fallback))
        InitSprite(db, kFallbackImage, float(SpriteSize));
}

/*
 * Builds four kinds of animated scenery, each from one mesh file and one or more pictures, with
 * collision and physics switched off in the design values. The constructors load the look through
 * InitObject or directly, then set the design values and finish with InitPhysics. The lab screen
 * and the hydrant also run a timer in Update and change pictures through showSlot, while the
 * translucent mesh can swap its files after a level load.
 */
#include "game/levelobjects/AnimatedEffects.h"

#include <cstdio>
#include <cstring>

#include "game/core/DebugLog.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace {
constexpr float kLabScreenCycle = 10.0f;  // s
constexpr float kHydrantFrameTime = 0.2f;  // s
constexpr float kHydrantFade = 0.3f;
constexpr const char* kDefaultASE = "doorverl.ase";
constexpr const char* kDefaultPNG = "doorverl.png";

// Shows a slot's picture through the material already on the shape: the renderer rebuilds a
// shape's buffers when its polygons change material, not when a material changes picture.
void showSlot(C3DAnimated& a, int slot)
{
    OMedia3DMaterial* shown = a.Textures[0].Material.get();
    OMediaCanvas* picture = a.Textures[slot].Canvas.get();
    if (shown && picture && a.HighShape && !a.HighShape->polygons().empty() &&
        a.HighShape->polygons().front().get_material() == shown) {
        // Skips the call when the picture is already up, which is the usual case for the lab
        // screen, as it asks on each update.
        if (shown->get_texture() != picture)
            shown->set_texture(picture);
        return;
    }
    a.ApplyTexture(a.HighShape.get(), slot);
}

// Null becomes an empty string, and text too long for the field is cut to fit with its terminator.
void copyField(char (&field)[kTextFieldSize], const char* text)
{
    std::snprintf(field, sizeof field, "%s", text ? text : "");
}
}  // namespace

// ---- teleport effect

C3DTeleportFX::C3DTeleportFX()
{
    SetTypeName("C3DTeleportFX");
    DebugLog("C3DTeleportFX()");
    InitObject();
    SetObjectID(kTeleportFXCode);
    InitDatabase();
    Anim3D_CreateAnim("HITEL", "sfxteleport.ase");
    Anim3D_CreateTexture("sfxteleport.png", 0);
    SetSequence("TEL", 1);
    SetFade(0.5f);
    ApplyTexture(HighShape.get(), 0);
    SetDesignGroundOffsetFactor(0.05f);
    SetDesignFloat6(100.0f);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(false);
    InitPhysics();
}

C3DTeleportFX::~C3DTeleportFX() = default;

// ---- translucent mesh

C3DTranslucent::C3DTranslucent()
{
    // The file names must be in place before InitObject, which hands them to LoadLook.
    copyField(ASEFile, kDefaultASE);
    copyField(PNGFile, kDefaultPNG);
    LoadedASE[0] = LoadedPNG[0] = 0;
    SetTypeName("C3DTransRepl");
    DebugLog("C3DTransRepl()");
    C3DTranslucent::InitObject();
    std::snprintf(ObjectTag, sizeof ObjectTag, "%s", "C3DTRANSREPL");
    SetObjectID(kTranslucentCode);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetDesignPhysicsActive(false);
    SetDesignIntangible(false);
    SetSavedInLevel(false);
    SetDesignCollisionEnabled(false);
    InitPhysics();
}

C3DTranslucent::~C3DTranslucent() = default;

void C3DTranslucent::InitObject()
{
    C3DAnimated::InitObject();
    AddProperty("ASEFile", ASEFile, EDIT_ALPHA);
    AddProperty("PNGFile", PNGFile, EDIT_ALPHA);
    InitDatabase();
    LoadLook(ASEFile, PNGFile);
    SetDesignRadius(40.0f);
}

// Success is judged by what the two create calls leave behind: the mesh counts as loaded if the
// entry count grew, the picture if slot 0 holds a canvas it did not hold before. Each name is
// recorded only when its own file loaded, and the result is true only when both did.
bool C3DTranslucent::LoadLook(const char* ase, const char* png)
{
    const long entries = EntryCount;
    Anim3D_CreateAnim("HIRAY", ase);
    const bool shapeLoaded = EntryCount > entries;
    const bool hadTexture = bool(Textures[0].Canvas);
    OMediaCanvas* before = Textures[0].Canvas.get();
    Anim3D_CreateTexture(png, 0);
    const bool textureLoaded = Textures[0].Canvas && (!hadTexture || Textures[0].Canvas.get() != before);
    ApplyTexture(HighShape.get(), 0);
    SetSequence("RAY", 1);
    if (shapeLoaded)
        copyField(LoadedASE, ase);
    if (textureLoaded)
        copyField(LoadedPNG, png);
    return shapeLoaded && textureLoaded;
}

// The constructor has already loaded the default look, so work is needed only if the level's
// properties name other files. The comparison is case-sensitive.
void C3DTranslucent::PostLoad()
{
    C3DAnimated::PostLoad();
    if (std::strcmp(ASEFile, LoadedASE) == 0 && std::strcmp(PNGFile, LoadedPNG) == 0)
        return;
    // The list starts again, so the new file's geometry becomes the shape's.
    FreeAnimList();
    if (!LoadLook(ASEFile, PNGFile)) {
        DebugLog("C3DTransRepl %s: look %s / %s does not load, using %s / %s", ObjectTag, ASEFile, PNGFile,
                 kDefaultASE, kDefaultPNG);
        // The failed attempt may have added its mesh before the picture failed, so the list is
        // emptied again before the defaults go in.
        FreeAnimList();
        // This records the default names as loaded; the copies below replace them with the
        // requested ones.
        LoadLook(kDefaultASE, kDefaultPNG);
        // Remember what was asked for, so the next load does not try and trace again.
        copyField(LoadedASE, ASEFile);
        copyField(LoadedPNG, PNGFile);
    }
}

// ---- lab screen

C3DLabScreen::C3DLabScreen()
{
    SetTypeName("C3DLabScreen");
    DebugLog("C3DLabScreen()");
    C3DLabScreen::InitObject();
    SetObjectID(kLabScreenCode);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(false);
    InitPhysics();
}

C3DLabScreen::~C3DLabScreen() = default;

void C3DLabScreen::InitObject()
{
    C3DAnimated::InitObject();
    InitDatabase();
    Anim3D_CreateAnim("HIDEFAULT", "screen.ase");
    // Slot order is not file order: slot 0 holds screen1.png and slot 1 holds screen0.png.
    const char* const pictures[kLabScreenPictures] = {"screen1.png", "screen0.png", "screen2.png", "screen3.png",
                                                      "screen4.png"};
    for (int i = 0; i < kLabScreenPictures; ++i)
        Anim3D_CreateTexture(pictures[i], i);
    SetDesignRadius(20.0f);
    SetSequence("DEFAULT", 1);
    ApplyTexture(HighShape.get(), 0);
}

// Slot 0 shows for the first second, slots 1 to 3 for two seconds each and slot 4 from 7 to 10;
// from 10 on it is slot 0 again.
int C3DLabScreen::PictureAt(float t)
{
    if (t < 1.0f)
        return 0;
    if (t < 3.0f)
        return 1;
    if (t < 5.0f)
        return 2;
    if (t < 7.0f)
        return 3;
    if (t < kLabScreenCycle)
        return 4;
    return 0;
}

void C3DLabScreen::Update(float dt)
{
    C3DAnimated::Update(dt);
    ScreenTimer += dt;
    showSlot(*this, PictureAt(ScreenTimer));
    // The picture is chosen before the timer restarts, and the excess is dropped: 9.99 plus 0.03
    // shows slot 0 at 10.02, then counts from 0.
    if (ScreenTimer >= kLabScreenCycle)
        ScreenTimer = 0.0f;
}

// ---- hydrant

C3DHydrant::C3DHydrant()
{
    SetTypeName("C3DHydrant");
    DebugLog("C3DHydrant()");
    C3DHydrant::InitObject();
    SetObjectID(kHydrantCode);
    SetDesignGroundOffsetFactor(0.3f);
    SetDesignCollisionEnabled(false);
    // With its collision off nothing holds it up: it would fall out of the level.
    SetDesignPhysicsActive(false);
    InitPhysics();
}

C3DHydrant::~C3DHydrant() = default;

void C3DHydrant::InitObject()
{
    C3DAnimated::InitObject();
    InitDatabase();
    Anim3D_CreateAnim("HIDEFAULT", "waterhydrant.ase");
    for (int i = 0; i < kHydrantFrames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "whydrant%04d.png", i);
        Anim3D_CreateTexture(name, i);
        SetEffectSlot(i, 6, 1);
    }
    SetFade(kHydrantFade);
    SetDesignRadius(20.0f);
    SetSequence("DEFAULT", 1);
    ApplyTexture(HighShape.get(), 0);
}

// Moves on by at most one picture per update, however long dt is, because the timer restarts at 0
// and keeps no remainder.
void C3DHydrant::Update(float dt)
{
    C3DAnimated::Update(dt);
    FrameTimer += dt;
    if (FrameTimer <= kHydrantFrameTime)
        return;
    FrameTimer = 0.0f;
    // Frame indexes the texture slots, so a value out of range goes back to 0 before it is used.
    if (Frame < 0 || Frame >= kHydrantFrames)
        Frame = 0;
    showSlot(*this, int(Frame));
    SetFade(kHydrantFade);
    // Advances after showing, so Frame names the next picture and wraps from the last slot to 0.
    Frame = Frame + 1 >= kHydrantFrames ? 0 : Frame + 1;
}

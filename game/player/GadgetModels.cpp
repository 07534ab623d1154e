/*
 * Builds the player's flame, rope, beam and arrow from model and texture files and animates the
 * two that change by themselves. Each constructor names its type, runs its own InitObject to load
 * the assets, then applies the shared helper settings. The flame reads its owner's state every
 * running frame and burns down BurnTime, the beam cycles its textures on a clock, and the rope
 * hands out stretched vertices when it is drawn. The arrow has no update of its own.
 */
#include "game/player/GadgetModels.h"

#include "game/core/DebugLog.h"
#include "game/levels/GameType.h"
#include "game/player/3DPlayer.h"
#include "game/player/PlayerScore.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace {
// What every gadget model shares: helpers of the player, never in a level file, never bumped into.
void helperDefaults(C3DAnimated& o, int32_t code)
{
    o.SetDesignGroundOffsetFactor(0.3f);
    o.SetObjectID(code);
    o.SetSavedInLevel(false);
    o.SetDesignLevelBound(false);
    o.SetDesignCollisionEnabled(false);
}

// Without a loaded HighShape this does nothing, so a gadget whose model is absent keeps its other
// settings.
void applySlot0(C3DAnimated& o)
{
    if (!o.HighShape)
        return;
    o.ApplyTexture(o.HighShape.get(), 0);
    o.SetShape(o.HighShape.get());
}
}  // namespace

// ---- jetpack flame

C3DJetpackFire::C3DJetpackFire(C3DPlayer* owner)
{
    SetTypeName("C3DJetpackFire");
    C3DJetpackFire::InitObject();
    helperDefaults(*this, kJetpackFireCode);
    Owner = owner;
    hide();
}

C3DJetpackFire::~C3DJetpackFire()
{
    // The player also holds a pointer to the flame and is told here, before the flame is gone.
    if (Owner)
        Owner->ForgetFlame(this);
}

void C3DJetpackFire::InitObject()
{
    C3DAnimated::InitObject();
    InitDatabase();
    Anim3D_CreateAnim("HIDEFAULT", "fire.ase");
    Anim3D_CreateAnim("HINONE", "fire2.ase");
    Anim3D_CreateTexture("fire.png", 0);
    applySlot0(*this);
    SetSequence("DEFAULT", 1);
    SetDesignRadius(20.0f);  // after the shape, which gives its own
}

void C3DJetpackFire::Update(float dt)
{
    if (!IsGameRunning())
        return;
    C3DAnimated::Update(dt);
    if (!Owner)
        return;
    // Zeroed first and then reduced by dt, so BurnTime is below zero on the ground and the flame
    // hides in that same frame.
    if (Owner->GetOnGround())
        BurnTime = 0.0f;
    BurnTime -= dt;
    if (BurnTime > 0.0f) {
        if (hidden())
            show();
        AddEnergy(-0.5f * dt);
    } else {
        hide();
    }
    const OMedia3DVector p = Owner->GetPosition();
    const OMedia3DVector r = Owner->GetRotation();
    SetPosition(p.x, p.y, p.z);
    SetRotation(r.x, r.y, r.z);
}

// ---- grappling hook's rope

C3DGraplingHook::C3DGraplingHook()
{
    SetTypeName("C3DGraplingHook");
    C3DGraplingHook::InitObject();
    helperDefaults(*this, kGraplingHookCode);
    hide();
    InitPhysics();
}

void C3DGraplingHook::InitObject()
{
    C3DAnimated::InitObject();
    InitDatabase();
    Anim3D_CreateAnim("HIROPE", "rope01.ase");
    Anim3D_CreateTexture("tobiarvo.png", 0);
    applySlot0(*this);
    SetSequence("ROPE", 1);
    SetDesignRadius(10.0f);
    const OMedia3DVector r = GetDesignRotation();
    SetDesignRotation(r.x, r.y, r.z + 180.0f);
}

const std::vector<OMedia3DVector>* C3DGraplingHook::get_draw_vertices()
{
    const std::vector<OMedia3DVector>* v = C3DAnimated::get_draw_vertices();
    // At scale 1 the base's vertices are passed on uncopied.
    if (!v || LengthScale == 1.0f)
        return v;
    mStretched.resize(v->size());  // grows once to the model's size
    for (size_t i = 0; i < v->size(); ++i) {
        // The scaling goes into a copy, so the base's vertices keep their own length and the
        // factor never builds up. At a scale of 0.5 a vertex at z 600 is drawn at 300.
        mStretched[i] = (*v)[i];
        mStretched[i].z *= LengthScale;
    }
    return &mStretched;
}

// ---- shrink ray's beam

C3DShrinkRay::C3DShrinkRay()
{
    SetTypeName("C3DShrinkRay");
    DebugLog("C3DShringRay()");
    C3DShrinkRay::InitObject();
    helperDefaults(*this, kShrinkRayCode);
}

C3DShrinkRay::~C3DShrinkRay() { DebugLog("Deleting the shrinkray"); }

void C3DShrinkRay::InitObject()
{
    DebugLog("C3DShrinkRay::InitObject()");
    if (!mLoaded) {
        mLoaded = 1;
        C3DAnimated::InitObject();
        InitDatabase();
        Anim3D_CreateAnim("HIRAY", "ray.ase");
        Anim3D_CreateTexture("ray0000.png", 0);
        Anim3D_CreateTexture("ray0001.png", 1);
        Anim3D_CreateTexture("ray0002.png", 2);
    }
    for (int slot = 0; slot < 3; ++slot) {
        SetEffectSlot(slot, omblendfc_SrcAlpha, omblendfc_One);
        if (Textures[slot].Material)
            Textures[slot].Material->set_color({0.5f, 1.0f, 1.0f, 1.0f});
    }
    applySlot0(*this);
    SetFade(0.5f);
    SetSequence("RAY", 1);
    SetDesignRadius(40.0f);
    Clock = 0.0f;
}

void C3DShrinkRay::Update(float dt)
{
    C3DAnimated::Update(dt);
    // The repeated set-up zeroes Clock before dt is added, so the first texture's time counts from
    // this frame.
    if (!Initialised) {
        Initialised = 1;
        InitObject();
    }
    Clock += dt;
    if (Clock > 0.1f) {
        TextureIndex = int16_t(TextureIndex >= 2 ? 0 : TextureIndex + 1);
        SetFade(0.5f);
        if (HighShape)
            ApplyTexture(HighShape.get(), TextureIndex);
        // Set to zero, not reduced by 0.1, so one long frame makes one step only. At 0.03 s a
        // frame the texture changes on the fourth, when Clock reaches 0.12.
        Clock = 0.0f;
    }
}

// ---- point cursor

C3DPointCursor::C3DPointCursor()
{
    SetTypeName("C3DPointCursor");
    C3DPointCursor::InitObject();
    helperDefaults(*this, kPointCursorCode);
    InitPhysics();
}

void C3DPointCursor::InitObject()
{
    C3DAnimated::InitObject();
    InitDatabase();
    Anim3D_CreateAnim("HIARROW", "pointarrow.ase");
    Anim3D_CreateTexture("3darrow.png", 0);
    SetEffectSlot(0, omblendfc_SrcAlpha, omblendfc_One);
    applySlot0(*this);
    SetSequence("ARROW", 1);
    SetDesignRadius(40.0f);
}

/*
 * Keeps visibility, texture cycling and the looping hum in step with one flag, Active. ResetObject
 * copies the flag from the stored ItemActive, PostLoad starts or stops the hum to match, and
 * NextState later changes everything together through SwitchOn and SwitchOff. HumChannel is -1
 * while no hum is held, which makes repeated starts and stops harmless. The power line inherits
 * this behaviour and replaces only the look.
 */
#include "game/levelobjects/Tesla.h"

#include <cstdio>

#include "game/core/DebugLog.h"
#include "game/levelobjects/PickupServices.h"
#include "game/player/PlayerInterface.h"

// ---- tesla coil

C3DTesla::C3DTesla()
{
    SetTypeName("C3DTesla");
    DebugLog("C3DTesla()");
    // Named with its class because a virtual call in a constructor stops at this class anyway. For
    // a power line the coil's look is therefore loaded first.
    C3DTesla::InitObject();
    SetObjectID(kTeslaCode);
    SetDesignCollisionEnabled(true);
    SetDesignPhysicsActive(false);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DTesla::~C3DTesla() = default;

void C3DTesla::InitObject()
{
    C3DAnimated::InitObject();
    AddProperty("ItemActive", ItemActive, EDIT_LONG);
    InitDatabase();
    Anim3D_CreateAnim("HIDEFAULT", "tesla.ase");
    for (int i = 0; i < kTeslaFrames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "tesla%04d.png", i);
        Anim3D_CreateTexture(name, i);
        SetEffectSlot(i, 6, 1);
    }
    ApplyTexture(HighShape.get(), Frame);
    SetSequence("DEFAULT", 1);
    SetDesignRadius(80.0f);  // after the shape, which brings its own
}

// Sets flag and visibility only; the hum of an active coil is started by PostLoad or SwitchOn.
void C3DTesla::ResetObject()
{
    C3DAnimated::ResetObject();
    SetDesignIntangible(true);
    Active = ItemActive;
    if (Active) {
        if (hidden())
            show();
    } else {
        hide();
        // An edit that switches a humming coil off must silence it too.
        StopHum();
    }
}

void C3DTesla::PostLoad()
{
    C3DAnimated::PostLoad();
    if (Active)
        StartHum();
    else
        StopHum();
}

void C3DTesla::Update(float dt)
{
    C3DAnimated::Update(dt);
    if (!Active)
        return;
    FrameTimer += dt;
    // The timer restarts at 0 and drops the remainder, so a step waits for the first update past
    // 0.1 s. With updates of 0.0625 s that is every second one, and a long update still advances a
    // single frame.
    if (FrameTimer <= kTeslaFrameTime)
        return;
    FrameTimer = 0.0f;
    Frame = Frame >= kTeslaFrames - 1 ? 0 : Frame + 1;
    ApplyTexture(HighShape.get(), Frame);
    SetFade(kTeslaFade);
}

void C3DTesla::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    if (!Active || !other || !other->IsA("C3DTOBIN"))
        return;
    OMedia3DVector d = other->GetPosition() - GetPosition();
    d.w = 0.0f;
    const float length = d.quick_magnitude();
    // Closer than one unit there is no useful direction to push in. Written as a negation, the
    // test also rejects a length that is not a number.
    if (!(length > 1.0f))
        return;
    d = OMedia3DVector(d.x / length, d.y / length, d.z / length, 0.0f);
    if (auto* player = dynamic_cast<CPlayerInterface*>(other))
        player->KnockBack(d);
}

void C3DTesla::SwitchOn()
{
    Active = 1;
    if (hidden())
        show();
    StartHum();
}

void C3DTesla::SwitchOff()
{
    Active = 0;
    hide();
    StopHum();
}

void C3DTesla::NextState(int32_t value)
{
    if (value == 0)
        SwitchOff();
    else if (value == 1)
        SwitchOn();
    else if (Active)
        SwitchOff();
    else
        SwitchOn();
}

void C3DTesla::StartHum()
{
    // The guard keeps a second loop from starting over the first, whose channel number would then
    // be lost.
    if (HumChannel == -1)
        HumChannel = PickupServices().PlaySound3D(this, -1, kTeslaHumSound, true);
}

void C3DTesla::StopHum()
{
    if (HumChannel == -1)
        return;
    PickupServices().StopSound(HumChannel, false);
    HumChannel = -1;
}

void C3DTesla::Pause()
{
    C3DAnimated::Pause();
    if (HumChannel != -1)
        PickupServices().StopSound(HumChannel, false);
}

void C3DTesla::Resume()
{
    C3DAnimated::Resume();
    // Starts a fresh sound and stores its channel, since the old one may have gone to another
    // sound during the pause.
    if (HumChannel != -1)
        HumChannel = PickupServices().PlaySound3D(this, -1, kTeslaHumSound, true);
}

// ---- power line

C3DSparkWire::C3DSparkWire()
{
    SetTypeName("C3DSparkWire");
    DebugLog("C3DSparkWire()");
    C3DSparkWire::InitObject();
    SetObjectID(kSparkWireCode);
    InitPhysics();
}

C3DSparkWire::~C3DSparkWire() = default;

void C3DSparkWire::InitObject()
{
    C3DAnimated::InitObject();
    AddProperty("ItemActive", ItemActive, EDIT_LONG);
    InitDatabase();
    FreeAnimList();  // the coil's look, loaded by its constructor, is not the line's
    OwnsDatabase = false;  // its database stays open past UnInitDatabases
    Anim3D_CreateAnim("HIWALK", "powerline.ase");
    Anim3D_CreateAnim("HISTOP", "powerlinestop.ase");
    // Two pictures fill all four slots in turn, so the inherited Update can cycle through
    // kTeslaFrames unchanged.
    Anim3D_CreateTexture("powerline01.png", 0);
    Anim3D_CreateTexture("powerline02.png", 1);
    Anim3D_CreateTexture("powerline01.png", 2);
    Anim3D_CreateTexture("powerline02.png", 3);
    ApplyTexture(HighShape.get(), Frame);
    SetSequence("WALK", 1);
    SetDesignRadius(60.0f);
}

void C3DSparkWire::ResetObject() { C3DTesla::ResetObject(); }

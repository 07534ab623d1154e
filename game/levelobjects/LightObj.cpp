#include "game/levelobjects/LightObj.h"

#include <cstring>

#include "game/core/DebugLog.h"
#include "game/levelobjects/PickupServices.h"

namespace {
constexpr float kToggleGuard = 1.0f;  // s between two accepted toggles
}

C3DLightObj::C3DLightObj()
{
    SetTypeName("C3DLightObj");
    DebugLog("C3DLightObj()");
    C3DLightObj::InitObject();
    SetObjectID(kLightObjCode);
    std::strcpy(SpriteDatabase, "sprites.omt");
    SpriteIndex = 36;
    SpriteSize = 100;
    SetDesignRadius(10.0f);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetDesignCollisionEnabled(false);
    SetDesignPhysicsActive(false);
    SwitchTimer = kToggleGuard;
    InitPhysics();
}

C3DLightObj::~C3DLightObj() = default;

void C3DLightObj::InitObject()
{
    C3DSpriteObject::InitObject();
    AddProperty("Alpha", Alpha, EDIT_FLOAT);
    AddProperty("Red", Red, EDIT_FLOAT);
    AddProperty("Green", Green, EDIT_FLOAT);
    AddProperty("Blue", Blue, EDIT_FLOAT);
    AddProperty("Activated", Activated, EDIT_LONG);
    AddProperty("Pulsate", Pulsate, EDIT_LONG);
    AddProperty("Period", Period, EDIT_FLOAT);
    AddProperty("OffsetTime", OffsetTime, EDIT_FLOAT);
    AddProperty("OnSoundIndex", OnSoundIndex, EDIT_LONG);
    AddProperty("OffSoundIndex", OffSoundIndex, EDIT_LONG);
}

void C3DLightObj::PostLoad()
{
    C3DSpriteObject::PostLoad();
    set_blend(6, 1);
    PulseTime = OffsetTime;
    // A script that switches the light as the level starts is not swallowed by the guard.
    SwitchTimer = kToggleGuard;
    if (Activated) {
        set_color({Alpha, Red, Green, Blue});
        show();
    } else {
        hide();
    }
}

void C3DLightObj::Update(float dt)
{
    C3DSpriteObject::Update(dt);
    PulseTime += dt;
    SwitchTimer += dt;
    if (!Activated || !Pulsate)
        return;
    // Without a period there is no pulse: the light stays at its Alpha.
    if (!(Period > 0.0f)) {
        set_color({Alpha, Red, Green, Blue});
        return;
    }
    const float half = Period * 0.5f;
    PulseAlpha = PulseTime < half ? PulseTime / half : (Period - PulseTime) / half;
    if (PulseTime > Period) {
        PulseTime = 0.0f;
        set_color({0.0f, Red, Green, Blue});
    } else {
        set_color({PulseAlpha, Red, Green, Blue});
    }
}

void C3DLightObj::TurnOn()
{
    if (OnSoundIndex != -1)
        PickupServices().PlaySound(-1, OnSoundIndex, false);
    Activated = 1;
    if (hidden())
        show();
}

void C3DLightObj::TurnOff()
{
    if (OffSoundIndex != -1)
        PickupServices().PlaySound(-1, OffSoundIndex, false);
    Activated = 0;
    hide();
}

void C3DLightObj::NextState(int32_t value)
{
    switch (value) {
    case 1: TurnOn(); break;
    case 0: TurnOff(); break;
    case -1:
        if (SwitchTimer < kToggleGuard)
            return;
        SwitchTimer = 0.0f;
        if (Activated)
            TurnOff();
        else
            TurnOn();
        break;
    default: break;
    }
}

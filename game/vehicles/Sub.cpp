/*
 * Runs the C3DSub craft: it sets up the model, flight limits and a ring of smoke puffs, then on
 * each update moves through the base class, colours the shared sky and world layers by height,
 * feeds the trail and carries the pilot along. The sub owns its puffs but not its pilot, and
 * ForgetObject drops pointers to either when they go.
 */
#include "game/vehicles/Sub.h"

#include <algorithm>

#include "game/core/DebugLog.h"
#include "game/engine/Gfx.h"
#include "game/levelobjects/ChildOwners.h"
#include "game/levelobjects/Smoke.h"
#include "game/objects/ObjectList.h"
#include "toolkit/scene/OMediaLayer.h"

namespace {
constexpr float kDepthFactor = 0.00025f;
constexpr float kFogStart = 100.0f;
constexpr float kFogRange = 1000.0f;
// Deep down the fog would close to nothing and then turn inside out.
constexpr float kFogEndFloor = 150.0f;
constexpr float kSmokeSpeed = 20.0f;
using SubOwners = CChildOwners<C3DSub>;
}  // namespace

SSubTint SubTintAt(float y)
{
    // At y = 600, d is 0.15 and the fog ends at 1150. Going down, the floor of 150 takes over at y
    // = -3400, keeping the end beyond the start of 100.
    const float d = kDepthFactor * y;
    return {std::clamp(d, 0.0f, 0.2f), std::clamp(d, 0.1f, 0.4f), 1.0f, 0.0f, kFogStart,
            std::max(kFogRange * (1.0f + d), kFogEndFloor)};
}

C3DSub::C3DSub() : C3DFlyingObject(SNoInit{})
{
    SetTypeName("C3DSUB");
    DebugLog("C3DSUB()");
    C3DSub::InitObject();
    // Set after InitObject, which uses a radius of 20; the 150 below replaces it.
    MaxHeight = 4000.0f;
    MaxSpeed = 200.0f;
    AccelRate = 50.0f;
    DecelRate = 20.0f;
    UpRate = 80.0f;
    DownRate = -80.0f;
    MaxVertVelocity = 110.0f;
    AccelLean = 10.0f;
    DecelLean = -10.0f;
    AttitudeGains = {1.5f, 4.0f, 0.9f, 0.0f};
    SetDesignGroundOffsetFactor(0.3f);
    SetDesignCanLeaveGround(true);
    SetDesignRadius(150.0f);
    SetDesignBouncesOffWalls(false);
    SetDesignAlignToGround(false);
    for (C3DSmokePuff*& puff : SmokePuffs) {
        puff = new C3DSmokePuff;
        puff->set_blend(2, 0);
        puff->Active = 0;
        puff->hide();
    }
    SubOwners::Add(this);
    InitPhysics();
}

C3DSub::~C3DSub()
{
    // Leaves the owner list before its puffs are deleted.
    SubOwners::Remove(this);
    for (C3DSmokePuff* puff : SmokePuffs)
        DeleteIfListed(puff);
}

void C3DSub::InitObject()
{
    C3DFlyingObject::InitObject();
    InitDatabase();
    Anim3D_CreateAnim("HIDEFAULT", "Vantor.ase");
    Anim3D_CreateTexture("vantor.png", 0);
    if (HighShape)
        ApplyTexture(HighShape.get(), 0);
    SetDesignRadius(20.0f);
    SetSequence("DEFAULT", 1);
    SetDesignPosition(0.0f, 600.0f, 100.0f);
    SetObjectID(kSubCode);
}

void C3DSub::ForgetObject(CGameObject* gone)
{
    ForgetChild(SmokePuffs, gone);
    if (Pilot == gone)
        Pilot = nullptr;
}

void C3DSub::Update(float dt)
{
    // Must come first, so that tint, trail and pilot all use this frame's position.
    C3DFlyingObject::Update(dt);
    const SSubTint t = SubTintAt(GetPosition().y);
    const OMediaRGBColor c{t.red, t.green, t.blue, t.alpha};
    if (SkyLayer)
        SkyLayer->background = c;
    if (WorldLayer) {
        WorldLayer->background = c;
        WorldLayer->fog_start = t.fogStart;
        WorldLayer->fog_end = t.fogEnd;
    }

    StepSmokeTrail(SmokePuffs, SmokeIndex, Speed > kSmokeSpeed, LocalToWorld(0.0f, 0.0f, -150.0f));

    if (Pilot) {
        const OMedia3DVector p = GetPosition(), r = GetRotation();
        Pilot->SetPosition(p.x, p.y, p.z);
        Pilot->SetRotation(r.x, r.y, r.z);
        Pilot->RotationChanged();
    }
}

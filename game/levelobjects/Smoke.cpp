/*
 * Makes and animates smoke from three kinds of sprite object. An emitter creates its puffs hidden
 * and inactive, then restarts a free one at its own position each time its timer passes a random
 * wait; from there the puff rises, grows and fades in its own Update. The growing puff works
 * without an emitter: Emit starts it and its Update switches it off. Live emitters stand in one
 * shared list, through which a removed object is reported to them, so that none keeps a pointer to
 * a deleted puff.
 */
#include "game/levelobjects/Smoke.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/core/DebugLog.h"
#include "game/engine/Gfx.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"

namespace {
constexpr float kPuffRise = 25.0f;        // units/s², net of gravity
constexpr float kPuffDrift = 0.2f;        // units/s added a frame at most, either way
constexpr int32_t kPuffWrapSize = 400;
constexpr int32_t kPuffRestartSize = 40;
constexpr float kEmitPause = 0.6f;        // s, added to the random delay

// Every live emitter, so that a puff deleted before its emitter is forgotten.
std::vector<C3DSmoke*>& emitters()
{
    // Built on first use, so it exists before the first emitter looks at it.
    static std::vector<C3DSmoke*> list;
    return list;
}

// Called for any object that is removed, not just puffs; only the address is compared, so nothing
// is read from an object on its way out.
void forgetObject(CGameObject* gone)
{
    for (C3DSmoke* s : emitters())
        s->ForgetObject(gone);
}

// The look and physics every puff kind shares.
template <class Puff>
void setUpPuff(Puff& puff, int32_t code, bool physics)
{
    puff.SetObjectID(code);
    std::strcpy(puff.SpriteDatabase, "sprites.omt");
    puff.SpriteIndex = 37;
    puff.SpriteSize = 40;
    puff.SetSavedInLevel(false);
    puff.SetDesignLevelBound(true);
    puff.SetDesignCollisionEnabled(false);
    // True only for the rising puff, which moves by acceleration and velocity; the growing one
    // sets neither and is placed by Emit.
    puff.SetDesignPhysicsActive(physics);
    puff.SetDesignCollidesWithWorld(false);
    puff.SetDesignFollowsGround(false);
    puff.InitPhysics();
}
}  // namespace

// ---- smoke puff

C3DSmokePuff::C3DSmokePuff()
{
    SetTypeName("C3DSmokePuff");
    DebugLog("C3DSmokePuff()");
    InitObject();
    setUpPuff(*this, kSmokePuffCode, true);
}

C3DSmokePuff::~C3DSmokePuff() = default;

void C3DSmokePuff::PostLoad()
{
    C3DSpriteObject::PostLoad();
    set_blend(6, 1);
}

void C3DSmokePuff::Update(float dt)
{
    C3DSpriteObject::Update(dt);
    if (!Active)
        return;
    Age += dt;
    const OMedia3DVector a = GetAcceleration();
    // Taking gravity away leaves the net rise: with gravity at -800 this sets 25 + 800 = 825. It
    // is set anew each frame, so a change of gravity is followed.
    SetAcceleration(a.x, kPuffRise - CPhysics::Gravity.y, a.z);
    const float jx = RandomUnit();
    (void)NextRandom();
    const float jz = RandomUnit();
    // Each draw runs from 0 to 1, so taking off 0.5 gives -0.1 to 0.1 units/s a frame on each
    // axis.
    AddVelocity((jx - 0.5f) * kPuffDrift, 0.0f, (jz - 0.5f) * kPuffDrift);
    SpriteSize = int32_t(float(SpriteSize) + Growth * dt);
    if (SpriteSize > kPuffWrapSize)
        SpriteSize = kPuffRestartSize;
    set_size(float(SpriteSize), float(SpriteSize));
    // A Lifetime of 0 goes straight to hiding, so it never divides. Active stays 1 and Age runs on
    // past Lifetime, which is how the emitter knows the puff is free.
    if (Age < Lifetime)
        set_color({1.0f - Age / Lifetime, Red, Green, Blue});
    else
        hide();
}

// ---- growing puff

C3DNewSmokePuff::C3DNewSmokePuff()
{
    SetTypeName("C3DNewSmokePuff");
    DebugLog("C3DNewSmokePuff()");
    InitObject();
    setUpPuff(*this, kNewSmokePuffCode, false);
}

C3DNewSmokePuff::~C3DNewSmokePuff() = default;

void C3DNewSmokePuff::PostLoad()
{
    C3DSpriteObject::PostLoad();
    set_blend(6, 1);
}

void C3DNewSmokePuff::Emit(float x, float y, float z, float w)
{
    Active = 1;
    Age = 0.0f;
    // Growth runs in Size and leaves SpriteSize alone, so each Emit begins from the same size.
    Size = float(SpriteSize);
    SetPosition4(x, y, z, w);
    show();
}

void C3DNewSmokePuff::Update(float dt)
{
    C3DSpriteObject::Update(dt);
    if (!Active)
        return;
    Age += dt;
    Size += Growth * dt;
    set_size(Size, Size);
    if (Age < Lifetime) {
        set_color({1.0f - Age / Lifetime, Red, Green, Blue});
    } else {
        hide();
        // Stops the ageing and growth until the next Emit.
        Active = 0;
    }
}

// ---- emitter

C3DSmoke::C3DSmoke()
{
    SetTypeName("C3DSmoke");
    DebugLog("C3DSmoke()");
    InitObject();
    SetObjectID(kSmokeCode);
    std::strcpy(SpriteDatabase, "sprites.omt");
    SpriteIndex = 37;
    SpriteSize = 40;
    // A random first wait keeps emitters created together from puffing in step.
    NextDelay = RandomUnit();
    SetDesignLevelBound(true);
    SetDesignCollisionEnabled(false);
    SetDesignPhysicsActive(false);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    hide();
    for (C3DSmokePuff*& puff : Puffs) {
        puff = new C3DSmokePuff;
        if (!puff)
            continue;
        puff->hide();
        // Inactive counts as free in Update, so a new puff can be sent up at once whatever its
        // Age.
        puff->Active = 0;
    }
    if (emitters().empty())
        AddObjectRemovedListener(&forgetObject);
    emitters().push_back(this);
    InitPhysics();
}

// Leaves the list so that forgetObject never calls a deleted emitter. The puffs are not deleted
// here.
C3DSmoke::~C3DSmoke() { std::erase(emitters(), this); }

// The emptied slot is not filled again: the emitter goes on with one puff fewer, and Update skips
// the null.
void C3DSmoke::ForgetObject(CGameObject* gone)
{
    for (C3DSmokePuff*& puff : Puffs)
        if (puff && static_cast<CGameObject*>(puff) == gone)
            puff = nullptr;
}

void C3DSmoke::Update(float dt)
{
    CGameObject::Update(dt);
    if (!Enabled)
        return;
    EmitTimer += dt;
    // With NextDelay at 0.3 the wait is 0.9 s. The timer is not reset while no puff is free, so
    // the next one goes up in the first frame that finds one.
    if (EmitTimer <= NextDelay + kEmitPause)
        return;
    for (C3DSmokePuff* puff : Puffs) {
        // A puff never sent up is as free as one whose life is over.
        if (!puff || (puff->Active && puff->Age <= puff->Lifetime))
            continue;
        NextDelay = RandomUnit();
        puff->Origin = GetPosition();
        puff->SetPosition4(puff->Origin.x, puff->Origin.y, puff->Origin.z, puff->Origin.w);
        puff->SetVelocity(0.0f, 0.0f, 0.0f);
        puff->Active = 1;
        puff->Age = 0.0f;
        puff->show();
        EmitTimer = 0.0f;
        return;
    }
}

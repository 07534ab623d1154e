/*
 * Runs the leaves as a cycle of resting and falling, driven by two countdowns in Update. At rest
 * IdleCountdown runs towards a fall, and Touched can start one sooner; both go through StartFall.
 * While FallTimer is above 0 the leaves sink, and when it runs out Update puts them back at their
 * design position, ready to be touched again.
 */
#include "game/levelobjects/Leaves.h"

#include <cstring>

#include "game/core/DebugLog.h"
#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/engine/Loaders.h"
#include "game/levelobjects/PickupServices.h"
#include "game/physics/Physics.h"
#include "game/player/GadgetSprites.h"

namespace {
// Image numbers in playing order, so frame 0, the picture at rest, is image 49.
constexpr int32_t kFrameImages[kLeavesFrames] = {49, 46, 47, 48, 45};
constexpr float kLeavesSize = 200.0f;
constexpr float kFallTime = 7.0f;     // s
constexpr float kFallSpeed = 150.0f;  // units/s
constexpr float kIdleMax = 30.0f;     // s
constexpr float kFrameTime = 0.07f;   // s
constexpr int32_t kLeavesSound = 177;
}  // namespace

C3DLeaves::C3DLeaves()
{
    SetTypeName("C3DLeaves");
    DebugLog("C3DLeaves()");
    InitObject();
    SetObjectID(kLeavesCode);
    // Has to be set before LoadFrames, which opens the database by this name.
    std::strcpy(SpriteDatabase, "sprites.omt");
    LoadFrames();
    ShowFrame(0);
    IdleCountdown = RandomUnit() * kIdleMax;
    SetDesignRadius(250.0f);
    SetDesignCollidesWithWorld(true);
    SetDesignFollowsGround(true);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(true);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DLeaves::~C3DLeaves() = default;

void C3DLeaves::LoadFrames()
{
    OMediaDataBase* db = OpenDatabase(SpriteDatabase);
    for (int i = 0; i < kLeavesFrames; ++i) {
        Frames[i] = LoadCanvasID(db, kFrameImages[i]);
        if (OMediaCanvas* c = Frames[i].get()) {
            c->set_display_switch1(true);
            c->set_display_switch2(true);
            c->changed();
        }
    }
}

void C3DLeaves::ShowFrame(int frame)
{
    if (frame < 0 || frame >= kLeavesFrames)
        return;
    set_canvas(Frames[frame].get());
    InitSpriteProperties(kLeavesSize);
}

void C3DLeaves::PostLoad()
{
    // The pictures are the level's: a level change closed the database they came from.
    LoadFrames();
    ShowFrame(0);
}

void C3DLeaves::StartFall()
{
    FallTimer = kFallTime;
    Blowing = 1;
    SetPhysicsActive(true);
    SetIntangible(true);
    SetCollisionEnabled(false);
    SetAcceleration(0.0f, 0.0f, 0.0f);
    SetVelocity(0.0f, 0.0f, 0.0f);
}

void C3DLeaves::Touched(CGameObject* other)
{
    C3DSpriteObject::Touched(other);
    if (!other || Blowing)
        return;
    // The thrown ball itself: the baseball pickup's class name holds "C3DBASEBALL" too.
    if (!other->IsA("C3DTOBIN") && !dynamic_cast<C3DBaseball*>(other))
        return;
    StartFall();
    // The sound is played here and not in StartFall, so a fall that starts by itself stays silent.
    SoundChannel = PickupServices().PlaySound(-1, kLeavesSound, false);
}

void C3DLeaves::Update(float dt)
{
    C3DSpriteObject::Update(dt);
    FrameTimer += dt;
    // This runs on during a fall but is tested only at rest; the end of a fall gives it a fresh
    // value.
    IdleCountdown -= dt;
    if (FallTimer > 0.0f) {
        FallTimer -= dt;
        const OMedia3DVector a = GetAcceleration();
        // Cancels gravity: with Gravity.y at -800 the leaves get +800. Together with the velocity
        // set below, this keeps the sinking steady at 150 instead of speeding up.
        SetAcceleration(a.x, -CPhysics::Gravity.y, a.z);
        SetVelocity(0.0f, -kFallSpeed, 0.0f);
        if (FallTimer <= 0.0f) {
            IdleCountdown = RandomUnit() * kIdleMax;
            const OMedia3DVector p = GetDesignPosition();
            SetPosition4(p.x, p.y, p.z, p.w);
            Blowing = 0;
            Landed = 0;
            FallTimer = 0.0f;
            SetCollisionEnabled(true);
            SetPhysicsActive(false);
            Frame = 0;
            FrameTimer = 0.0f;
        }
    } else if (IdleCountdown < 0.0f) {
        StartFall();
    }
    if (!Landed && GetOnGround())
        Landed = 1;
    if (FrameTimer > kFrameTime && Blowing) {
        // Setting the timer to 0 drops any excess, so a long frame of 0.5 s still moves on by one
        // picture only.
        FrameTimer = 0.0f;
        Frame = Frame + 1 >= kLeavesFrames ? 0 : Frame + 1;
        ShowFrame(int(Frame));
    }
}

#include "game/levelobjects/Mine.h"

#include <cstring>

#include "game/core/DebugLog.h"
#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/engine/Loaders.h"

namespace {
constexpr float kBlastAlpha = 0.5f;
}  // namespace

C3DMine::C3DMine()
{
    SetTypeName("C3DMine");
    DebugLog("C3DMine()");
    InitObject();
    SetObjectID(kMineCode);
    std::strcpy(SpriteDatabase, "sprites.omt");
    SpriteIndex = 44;
    SpriteSize = 300;
    BlinkTimer = RandomUnit();  // mines made together blink out of step
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetDesignCollisionEnabled(false);
    SetDesignPhysicsActive(false);
    SetDesignIntangible(true);
    SetDesignRadius(200.0f);
    SetSavedInLevel(false);
    InitPhysics();
}

C3DMine::~C3DMine() = default;

void C3DMine::PostLoad()
{
    C3DSpriteObject::PostLoad();
    OMediaDataBase* db = OpenDatabase(SpriteDatabase);
    if (!db) {
        DebugLog("C3DMine %s: no %s, no blink frames", ObjectTag, SpriteDatabase);
        return;
    }
    for (int i = 0; i < kMineFrames; ++i) {
        Frames[i] = LoadCanvasID(db, kMineFirstImage + i);
        if (OMediaCanvas* c = Frames[i].get()) {
            c->set_display_switch1(true);
            c->set_display_switch2(true);
        }
    }
}

void C3DMine::ShowFrame(int32_t frame)
{
    if (frame < 0 || frame >= kMineFrames)
        return;
    if (OMediaCanvas* c = Frames[frame].get())
        set_canvas(c);
}

void C3DMine::Update(float dt)
{
    C3DSpriteObject::Update(dt);
    BlinkTimer += dt;
    switch (State) {
    case kMineIdle:
        if (BlinkTimer > kMineBlinkTime) {
            State = kMineLit;
            ShowFrame(kMineFrames - 1);
            BlinkTimer = 0.0f;
        }
        break;
    case kMineLit:
        if (BlinkTimer > kMineBlinkTime) {
            State = kMineIdle;
            ShowFrame(0);
            BlinkTimer = 0.0f;
        }
        break;
    case kMineExploding:
        if (BlinkTimer > kMineBlastStep) {
            BlinkTimer = 0.0f;
            ShowFrame(FrameIndex);
            if (FrameIndex < kMineFrames - 1)
                ++FrameIndex;
            if (FrameIndex >= 2)
                set_color({kBlastAlpha, 1.0f, 1.0f, 1.0f});
            if (FrameIndex >= 9) {
                hide();
                // A gone mine must not be met, or hurt anyone, again.
                DisableCollision();
                State = kMineGone;
            }
        }
        break;
    default:
        break;
    }
}

void C3DMine::EditorUpdate(float dt)
{
    if (!WaitingInPool)
        C3DSpriteObject::EditorUpdate(dt);
}

void C3DMine::Explode()
{
    if (State == kMineIdle || State == kMineLit)
        State = kMineExploding;
}

void C3DMine::MakeLive()
{
    WaitingInPool = false;
    State = kMineIdle;
    FrameIndex = 0;
    BlinkTimer = 0.0f;
    set_color({1.0f, 1.0f, 1.0f, 1.0f});
    ShowFrame(0);
    show();
    SetCollisionEnabled(true);
}

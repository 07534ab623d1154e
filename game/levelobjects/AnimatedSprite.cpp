/*
 * Runs a flip-book on one sprite. PostLoad counts the images and sets the first, Update puts up
 * the next one whenever a frame period has passed, and NextState switches the show on or off.
 * Update needs both Activated, the switch, and Playing, which a book that has played once clears
 * by itself. Such a book is still Activated, so a toggle turns it off, while state 1 starts it
 * again.
 */
#include "game/levelobjects/AnimatedSprite.h"

#include <cstdio>
#include <cstring>

#include "game/core/DebugLog.h"
#include "game/engine/DataBases.h"
#include "game/levelobjects/PickupServices.h"

namespace {
constexpr float kToggleCooldown = 1.0f;  // s
}

C3DAnimatedSprite::C3DAnimatedSprite()
{
    SetTypeName("C3DAnimatedSprite");
    DebugLog("C3DAnimatedSprite()");
    C3DAnimatedSprite::InitObject();
    SetObjectID(kAnimatedSpriteCode);
    std::strcpy(SpriteDatabase, "sprites.omt");
    SpriteIndex = Sprite[0];
    SpriteSize = 100;
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(false);
    SetSavedInLevel(true);
    FrameDatabase = OpenDatabase(SpriteDatabase);
    InitPhysics();
}

C3DAnimatedSprite::~C3DAnimatedSprite() = default;

void C3DAnimatedSprite::InitObject()
{
    CPickup::InitObject();
    AddProperty("Alpha", Alpha, EDIT_FLOAT);
    AddProperty("Red", Red, EDIT_FLOAT);
    AddProperty("Green", Green, EDIT_FLOAT);
    AddProperty("Blue", Blue, EDIT_FLOAT);
    AddProperty("Activated", Activated, EDIT_LONG);
    AddProperty("OnSoundIndex", OnSoundIndex, EDIT_LONG);
    AddProperty("OffSoundIndex", OffSoundIndex, EDIT_LONG);
    AddProperty("FPS", FPS, EDIT_FLOAT);
    AddProperty("Loop", Loop, EDIT_LONG);
    for (int i = 0; i < kFlipBookFrames; ++i) {
        // Exactly room for "Sprite9" and its terminator. A tenth frame would be cut to "Sprite1"
        // and share the first one's name.
        char name[8];
        std::snprintf(name, sizeof name, "Sprite%d", i + 1);
        AddProperty(name, Sprite[i], EDIT_LONG);
    }
    AddProperty("InitallyVisible", InitallyVisible, EDIT_LONG);
}

void C3DAnimatedSprite::Tint() { set_color({Alpha, Red, Green, Blue}); }

void C3DAnimatedSprite::PostLoad()
{
    CPickup::PostLoad();
    // The database is the level's: a level change closes it, so it is looked up at every load.
    FrameDatabase = OpenDatabase(SpriteDatabase);
    // The book ends at the first -1, and entries behind it are ignored: 60, 61, 62, -1 gives three
    // frames. With -1 in front the count is 0 and Update shows nothing.
    FrameCount = kFlipBookFrames;
    for (int i = 0; i < kFlipBookFrames; ++i)
        if (Sprite[i] == -1) {
            FrameCount = i;
            break;
        }
    SpriteIndex = Sprite[0];
    if (FrameDatabase && SpriteIndex != -1)
        InitSprite(FrameDatabase, SpriteIndex, float(SpriteSize));
    if (Activated) {
        Tint();
        show();
        Playing = 1;
    } else {
        hide();
    }
    // Has the last word on visibility, but leaves Activated and Playing as they are.
    if (InitallyVisible == 1) {
        Tint();
        show();
    } else if (InitallyVisible == 0) {
        hide();
    }
    SetDesignCollisionEnabled(false);
}

void C3DAnimatedSprite::Update(float dt)
{
    CPickup::Update(dt);
    FrameTimer += dt;
    SwitchTimer += dt;
    // FPS is tested before the division, so zero or a negative rate holds the image.
    if (!Playing || !Activated || FPS <= 0.0f || FrameTimer < 1.0f / FPS)
        return;
    // The remainder is dropped, so an update moves on by one image at most. At 10 FPS with steps
    // of 0.06 s the image changes every 0.12 s.
    FrameTimer = 0.0f;
    if (FrameCount <= 0)
        return;
    // PostLoad may lower FrameCount without touching CurrentFrame, so the index is checked before
    // it is used.
    if (CurrentFrame < 0 || CurrentFrame >= FrameCount)
        CurrentFrame = 0;
    if (FrameDatabase) {
        InitSprite(FrameDatabase, Sprite[CurrentFrame], float(SpriteSize));
        Tint();
    }
    // CurrentFrame now names the image to show next; with three frames the book is through when it
    // reaches 3.
    if (++CurrentFrame < FrameCount)
        return;
    CurrentFrame = 0;
    if (Loop == 0) {
        Playing = 0;
    } else if (Loop == 2) {
        hide();
        Playing = 0;
    }
}

void C3DAnimatedSprite::TurnOff()
{
    if (OffSoundIndex != -1)
        PickupServices().PlaySound(-1, OffSoundIndex, false);
    Activated = 0;
    hide();
}

void C3DAnimatedSprite::TurnOn()
{
    CurrentFrame = 0;
    if (OnSoundIndex != -1)
        PickupServices().PlaySound(-1, OnSoundIndex, false);
    Activated = 1;
    FrameTimer = 0.0f;
    Playing = 1;
    show();
}

void C3DAnimatedSprite::NextState(int32_t value)
{
    switch (value) {
    case -1:
        // Only toggles test and restart this timer; states 0 and 1 act at once. It starts at 0, so
        // a toggle in the sprite's first second is ignored as well.
        if (SwitchTimer < kToggleCooldown)
            return;
        SwitchTimer = 0.0f;
        if (Activated)
            TurnOff();
        else
            TurnOn();
        break;
    case 0: TurnOff(); break;
    case 1: TurnOn(); break;
    default: break;
    }
}

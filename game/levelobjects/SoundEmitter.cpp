/*
 * Plays a level object's sound in one of two modes chosen by IsAmbient: Touched serves the
 * one-shot and Update the loop, and each leaves early in the other's mode. Both need a sound index
 * and a high enough task value before they play. AmbientChannel holds the loop's channel, and -1
 * there lets Update start one.
 */
#include "game/levelobjects/SoundEmitter.h"

#include "game/core/DebugLog.h"
#include "game/engine/Sound.h"
#include "game/levelobjects/TriggerType.h"
#include "game/levels/GameType.h"
#include "game/tasks/TaskList.h"

C3DSoundEffect::C3DSoundEffect()
{
    SetTypeName("C3DSoundEffect");
    DebugLog("C3DSoundEffect()");
    C3DSoundEffect::InitObject();
    SetObjectID(kSoundEffectCode);
    SpriteIndex = 8;
    SpriteSize = 50;
    EditorOnly = 1;
    SetDesignRadius(250.0f);
    SetDesignPhysicsActive(false);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetDesignCollisionEnabled(true);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DSoundEffect::~C3DSoundEffect() = default;

void C3DSoundEffect::InitObject()
{
    C3DSpriteObject::InitObject();
    AddProperty("SoundIndex", SoundIndex, EDIT_LONG);
    AddProperty("TimesToTrigger", TimesToTrigger, EDIT_LONG);
    AddProperty("Radius", Design.Radius, EDIT_FLOAT);
    AddProperty("IsAmbient", IsAmbient, EDIT_LONG);
    AddProperty("RequiredLevel", RequiredLevel, EDIT_LONG);
}

bool C3DSoundEffect::TaskReached() const { return GetTask(TaskName) >= RequiredLevel; }

void C3DSoundEffect::Touched(CGameObject* other)
{
    CGameObject::Touched(other);
    if (!other || other != CameraTarget || IsAmbient != 0)
        return;
    // With a limit of 2, the third contact leaves here and PlayCount stays at 2.
    if (TimesToTrigger != -1 && PlayCount >= TimesToTrigger)
        return;
    // A contact counts even when the task value has not come yet.
    ++PlayCount;
    if (SoundIndex != -1 && TaskReached())
        PlaySound(-1, SoundIndex, false);
}

void C3DSoundEffect::Update(float dt)
{
    C3DSpriteObject::Update(dt);
    if (IsAmbient == 0)
        return;
    if (!SoundEffectsLoaded) {
        // The effects are swapped out: the loop goes, and comes back with them.
        if (AmbientChannel != -1) {
            StopChannel(AmbientChannel, false);
            // Without this the loop would not start again once the effects are back.
            AmbientChannel = -1;
        }
        return;
    }
    // The task value is asked only when starting; a loop already running goes on if the value
    // falls.
    if (AmbientChannel == -1 && SoundIndex != -1 && TaskReached())
        AmbientChannel = PlaySound3D(this, -1, SoundIndex, true);
}

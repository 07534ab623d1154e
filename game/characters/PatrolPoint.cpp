/*
 * Makes an inert marker that holds the names and times of a patrol chain: the constructor gives
 * each text field a value, switches physics and collision off and registers the fields as
 * properties. A touch adds a log line and moves no AI along.
 */
#include "game/characters/PatrolPoint.h"

#include <cstdio>

#include "game/characters/AI.h"
#include "game/core/DebugLog.h"

namespace {
template <size_t N>
void setName(char (&field)[N], const char* name)
{
    // A name longer than the field is cut to N - 1 characters and still ends in a zero.
    std::snprintf(field, N, "%s", name);
}
}  // namespace

C3DPatrolPoint::C3DPatrolPoint()
{
    // The text fields have no initialisers in the class, so they hold no valid string until these
    // lines have run.
    setName(CallObjectTag, "none");
    setName(ActivateAnim, "none");
    setName(SoundDatabase, "none");
    setName(NextPatrolPoint, "none");
    setName(WaitAnim, "none");
    SetTypeName("C3DPatrolPoint");
    DebugLog("C3DPatrolPoint()");
    SetObjectID(kPatrolPointCode);
    SpriteIndex = 6;
    SpriteSize = 50;
    SetDesignRadius(250.0f);
    SetDesignPhysicsActive(false);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetDesignCollisionEnabled(false);
    EditorOnly = 1;  // a marker: the level reset hides it in play
    AddProperty("CallObjectTag", CallObjectTag, EDIT_ALPHA);
    AddProperty("ActivateAnim", ActivateAnim, EDIT_ALPHA);
    AddProperty("SoundDatabase", SoundDatabase, EDIT_ALPHA);
    AddProperty("SoundIndex", SoundIndex, EDIT_LONG);
    AddProperty("NextPatrolPoint", NextPatrolPoint, EDIT_ALPHA);
    AddProperty("WaitAnim", WaitAnim, EDIT_ALPHA);
    AddProperty("WaitTime", WaitTime, EDIT_FLOAT);
}

C3DPatrolPoint::~C3DPatrolPoint() = default;

void C3DPatrolPoint::Touched(CGameObject* other)
{
    C3DSprite::Touched(other);
    if (auto* ai = dynamic_cast<C3DAI*>(other); ai && ai->CurrentState == AI_PATROL_LOOKOUT)
        DebugLog("PatrolPoint %s hit", ObjectTag);
}

// A null object gives false.
bool IsPatrolPoint(const CGameObject* object) { return dynamic_cast<const C3DPatrolPoint*>(object) != nullptr; }

#include "game/characters/Friend.h"

#include <cstdio>

#include "game/characters/AIServices.h"
#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
#include "game/levels/GameType.h"
#include "game/objects/3DSpriteObject.h"
#include "game/objects/ObjectList.h"
#include "game/player/PlayerScore.h"

C3DFriend::C3DFriend()
{
    for (auto& trigger : TalkTrigger)
        std::snprintf(trigger, sizeof trigger, "none");
    C3DFriend::InitObject();
    SetDesignGroundOffsetFactor(0.05f);
    Flying = 0;
    Pinnable = 1;
    EditorOnly = 1;  // hidden at every play reset until its story window shows it
    if (!SoftwareRendering) {
        Shadow = new C3DShadow;
        if (Shadow) {
            Shadow->SetDesignLevelBound(true);
            Shadow->SetShadowSize(90, 30);
        }
    }
}

C3DFriend::~C3DFriend() = default;  // the shadow is the level's: the swap deletes it

void C3DFriend::ForgetObject(CGameObject* gone)
{
    C3DAI::ForgetObject(gone);
    if (Shadow && static_cast<CGameObject*>(Shadow) == gone)
        Shadow = nullptr;
}

void C3DFriend::InitObject()
{
    C3DAI::InitObject();
    static const char* const kStateNames[kTalkPairs] = {"TalkState0", "TalkState1", "TalkState2", "TalkState3",
                                                         "TalkState4"};
    static const char* const kTriggerNames[kTalkPairs] = {"TalkTrigger0", "TalkTrigger1", "TalkTrigger2",
                                                           "TalkTrigger3", "TalkTrigger4"};
    for (int i = 0; i < kTalkPairs; ++i) {
        AddProperty(kStateNames[i], TalkState[i], EDIT_LONG);
        AddProperty(kTriggerNames[i], TalkTrigger[i], EDIT_ALPHA);
    }
}

void C3DFriend::ResetObject()
{
    C3DAI::ResetObject();
    TalkCount = 0;
    TalkTime = 100.0f;
}

CGameObject* C3DFriend::GetActivatedObject()
{
    DebugLog("GetActivatedObject TaskState is %d", int(TaskState));
    for (int i = 0; i < kTalkPairs; ++i) {
        if (TalkState[i] == kTalkNever || (TalkState[i] != TaskState && TalkState[i] != kTalkAlways))
            continue;
        if (CGameObject* trigger = FindObjectByTag(TalkTrigger[i]))
            return trigger;
    }
    return nullptr;
}

void C3DFriend::OnTalked()
{
    AddScore(100);
    StopMotion();
}

void C3DFriend::FacingTarget()
{
    // Out of its story window (hidden) or switched off, a character keeps out of the story.
    if (hidden() || CurrentState == AI_DISABLED)
        return;
    CGameObject* trigger = GetActivatedObject();
    if (!trigger)
        return;
    // The story moves on before the trigger starts, so its scene already sees the new value.
    OnTalked();
    ++TalkCount;
    TalkTime = 0.0f;
    // Talking before the trigger starts: a scene that cannot play ends at once with EndTalk, and
    // that must not leave the character talking for ever.
    CurrentState = AI_TALK;
    trigger->Activate(trigger);
    FaceTargetObject();
}

void C3DFriend::EndTalk() { CurrentState = AI_PATROL; }

void C3DFriend::Update(float dt)
{
    if (!IsGameRunning())
        return;
    C3DAI::Update(dt);
    TalkTime += dt;
    if (CurrentState == AI_ATTACK)
        FacingTarget();
    UpdateShadow();
}

void C3DFriend::UpdateShadow()
{
    if (!Shadow)
        return;
    if (!GetPhysicsActive()) {
        Shadow->hide();
        return;
    }
    const OMedia3DVector p = GetPosition();
    OMedia3DVector hit;
    if (AIServices().ProbeWorld(p, OMedia3DVector(p.x, p.y - 500.0f, p.z, 1), &hit)) {
        Shadow->SetPosition(p.x, hit.y + 10.0f, p.z);
        Shadow->show();
    }
}

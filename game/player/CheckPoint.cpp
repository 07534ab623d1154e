/*
 * Runs a lap race over linked checkpoints between the player on a scooter and a rival AI.
 * Touched() sorts contacts by type: the rival only moves his lap count, while the player must hit
 * an open gate, which closes, scores and opens the one named in Next. Both counts are reached
 * through the gate tagged FINISHLINE, going odd at the start line and even at the finish. Whoever
 * passes the winning count ends the race, and the SCENE task moves on according to who was first.
 */
#include "game/player/CheckPoint.h"

#include <cstdio>
#include <cstring>

#include "game/characters/AI.h"
#include "game/core/DebugLog.h"
#include "game/engine/Alpha.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerScore.h"
#include "game/player/RaceServices.h"
#include "game/tasks/TaskList.h"

namespace {
constexpr const char* kScene = "SCENE";
constexpr int32_t kPassSound = 174;
constexpr int32_t kLapSound = 163;
constexpr int32_t kRivalLapSound = 102;
// Each lap adds one at the start line and one at the finish, so the counts run 1, 2, 3, 4, 5, 6
// and the sixth closes lap three.
constexpr int32_t kWinningCount = 5;  // a count above it is three laps

bool TagIs(const CGameObject& o, const char* tag) { return strcasecmp(o.ObjectTag, tag) == 0; }

void HideAllCheckPoints()
{
    CObjectList::ForEach([](CGameObject* o) {
        if (o->ObjectID == kCheckPointCode)
            if (auto* c = dynamic_cast<C3DCheckPoint*>(o))
                c->MakeUnavailable();
    });
}

/// The rival after his race: he walks off to his post.
void SendRivalAway(C3DAI& rival)
{
    // Leaving AI_PATROL also ends his lap counting, since RivalTouched() ignores a rival in any
    // other state.
    rival.CurrentState = AI_PATROL_LOOKOUT;
    rival.SetAnimName(kMoveAnimSlot, "WALK");
    std::snprintf(rival.PatrolPoint, sizeof rival.PatrolPoint, "EMILWALK0");
    rival.CurrentPatrolPoint = nullptr;
    rival.Speed = 170.0f;
}

// Null when the tag is missing or belongs to another type, so callers must test the result.
C3DAI* FindRival(const char* tag)
{
    CGameObject* o = FindObjectByTag(tag);
    return o && o->IsA("C3DEMIL") ? dynamic_cast<C3DAI*>(o) : nullptr;
}

// Moves the scene only from the exact step given, so a story at any other step is left alone.
void StepScene(int32_t from, int32_t to)
{
    if (GetTask(kScene) == from)
        SetTask(kScene, to);
}
}  // namespace

void StartRaceTimer() { RaceStopwatch = 0.0f; }

C3DCheckPoint* FindCheckPoint(const char* tag)
{
    CGameObject* o = FindObjectByTag(tag);
    return o && o->IsA("C3DCHECKPOINT") ? dynamic_cast<C3DCheckPoint*>(o) : nullptr;
}

C3DCheckPoint::C3DCheckPoint()
{
    SetTypeName("C3DCheckPoint");
    DebugLog("C3DCheckPoint()");
    C3DCheckPoint::InitObject();
    SetObjectID(kCheckPointCode);
    std::snprintf(SpriteDatabase, sizeof SpriteDatabase, "sprites.omt");
    SpriteIndex = 42;
    SpriteSize = 100;
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetDesignCollisionEnabled(true);
    SetSavedInLevel(true);
    SetDesignIntangible(true);
    SetDesignPhysicsActive(false);
    // Made outside a level (the editor's list, tests) there is no level to ask.
    const bool wideLevel = CurrentGame && CurrentGame->ObjectID == omt_FourCCFrom("LV2B");
    SetDesignRadius(wideLevel ? 400.0f : 350.0f);
    InitPhysics();
}

C3DCheckPoint::~C3DCheckPoint() = default;

void C3DCheckPoint::InitObject()
{
    C3DSpriteObject::InitObject();
    std::snprintf(Next, sizeof Next, "none");
    AddProperty("CheckAvail", CheckAvail, EDIT_LONG);
    AddProperty("Next", Next, EDIT_ALPHA);
}

void C3DCheckPoint::MakeAvailable()
{
    CheckAvail = 1;
    if (hidden())
        show();
}

void C3DCheckPoint::MakeUnavailable()
{
    CheckAvail = 0;
    hide();
}

// The loaded CheckAvail sets visibility first, but the closing sweep then shuts the listed
// checkpoints, so a gate has to be opened again with MakeAvailable() before the player can use it.
void C3DCheckPoint::PostLoad()
{
    C3DSpriteObject::PostLoad();
    if (CheckAvail)
        show();
    else
        hide();
    ResetLaps();
    HideAllCheckPoints();
}

void C3DCheckPoint::Update(float dt)
{
    if (!IsGameRunning())
        return;
    C3DSpriteObject::Update(dt);
    // One gate draws the panel for the whole race; the others stop here.
    if (!TagIs(*this, "FINISHLINE"))
        return;
    CRaceServices& s = RaceServices();
    if (RaceStopwatch > 0.0f) {
        s.ShowRacePicture(true);
        // Halving drops the lap under way: a count of 3 shows 1 finished lap.
        s.PrintNumber(530, 57, kFontMedium, "%d", RivalCount / 2);
        s.PrintNumber(530, 88, kFontMedium, "%d", PlayerCount / 2);
    } else {
        s.ShowRacePicture(false);
    }
}

void C3DCheckPoint::Touched(CGameObject* other)
{
    DebugLog("Enter cp Touch");
    CGameObject::Touched(other);
    if (!other)
        return;
    if (other->IsA("C3DEMIL")) {
        RivalTouched(other);
        return;
    }
    // CheckAvail binds the player alone; the rival's touches count at closed gates too.
    if (other->IsA("C3DJEEP") && CheckAvail)
        ScooterTouched();
}

void C3DCheckPoint::RivalTouched(CGameObject* other)
{
    auto* rival = dynamic_cast<C3DAI*>(other);
    if (!rival || rival->CurrentState != AI_PATROL)
        return;
    if (TagIs(*this, "STARTLINE")) {
        // A lap starts from an even count only: lingering on the line is no half lap.
        C3DCheckPoint* finish = FindCheckPoint("FINISHLINE");
        if (finish && finish->RivalCount % 2 == 0)
            ++finish->RivalCount;
        return;
    }
    // An even count means no lap is open, so repeated contact with the finish adds nothing.
    if (!TagIs(*this, "FINISHLINE") || GetTask(kScene) > 161 || RivalCount % 2 == 0)
        return;
    ++RivalCount;
    if (GetTask(kScene) < 130)
        RaceServices().PlaySound(kRivalLapSound);
    if (RivalCount <= kWinningCount)
        return;
    SendRivalAway(*rival);
    // The player already has his three laps, so the rival's finish must not change the scene.
    if (PlayerCount > kWinningCount)
        return;
    // The rival won.
    CGameObject* post = FindObjectByTag("PUTEMILHERE");
    CGameObject* player = FindObjectByTag("TOB1");
    if (post && player) {
        RaceServices().LeaveGadget(player);
        const OMedia3DVector p = post->GetPosition();
        player->SetPosition(p.x, p.y, p.z);
        ResetLaps();
        HideAllCheckPoints();
    }
    StepScene(120, 125);
    StepScene(145, 150);
}

void C3DCheckPoint::ScooterTouched()
{
    CRaceServices& s = RaceServices();
    if (TagIs(*this, "STARTLINE")) {
        // The old time must be saved before StartRaceTimer() zeroes it; a lap is timed from start
        // line to start line.
        if (RaceStopwatch > 0.0f)
            LastLapTime = RaceStopwatch;
        // No parity test is needed as for the rival, because this gate closes below and a second
        // touch is not passed on.
        if (C3DCheckPoint* finish = FindCheckPoint("FINISHLINE"))
            ++finish->PlayerCount;
        StartRaceTimer();
    } else if (TagIs(*this, "FINISHLINE") && PlayerCount % 2 == 1) {
        s.PlaySound(kLapSound);
        ++PlayerCount;
        if (PlayerCount > kWinningCount) {
            // The player finished.
            const bool rivalFinished = RivalCount > kWinningCount;
            MakeUnavailable();
            if (CGameObject* player = FindObjectByTag("TOB1"))
                s.LeaveGadget(player);
            ResetLaps();
            HideAllCheckPoints();
            if (rivalFinished)
                return;
            C3DAI* rival = FindRival("Emil1");
            if (!rival)
                rival = FindRival("Emil2");
            if (rival) {
                if (CGameObject* post = FindObjectByTag("PUTEMILHERE")) {
                    const OMedia3DVector p = post->GetPosition();
                    rival->SetPosition(p.x, p.y, p.z);
                }
                SendRivalAway(*rival);
            }
            StepScene(120, 130);
            // Covers a rival who won earlier and moved 120 to 125. After 120 becomes 130 this call
            // does nothing, so at most one of the three steps applies.
            StepScene(125, 130);
            StepScene(145, 160);
            // The final touch skips the score, the pass sound and the opening of Next, leaving the
            // course closed.
            return;
        }
    }
    MakeUnavailable();
    AddScore(10);
    s.PlaySound(kPassSound);
    // A Next that names no checkpoint, as the default "none" normally does, ends the chain here.
    if (C3DCheckPoint* next = FindCheckPoint(Next))
        next->MakeAvailable();
}

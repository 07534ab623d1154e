/*
 * Turns doors by a timer: StartSwing arms it, and each Update spends part of it as rotation until
 * it runs out. Finishing flips SwungOpen, which sets the direction of the next swing, so swings
 * alternate between out and back. The two door classes share this motion and differ in their
 * conditions for calling StartSwing. The swing door takes its time and speed from editable fields,
 * while the school door uses constants and also moves the SCENE task on.
 */
#include "game/levelobjects/SwingDoors.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "game/core/DebugLog.h"
#include "game/levelobjects/PickupServices.h"
#include "game/levels/GameType.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

namespace {
void setText(char* field, const char* text) { std::snprintf(field, kTextFieldSize, "%s", text); }

constexpr int32_t kShowMeCounter = 27;  // the pickup counter the "SHOWMEDOOR" waits for
constexpr int32_t kSchoolFirstCode = omt_FourCCFrom("LV1C");
constexpr int32_t kSchoolLateCode = omt_FourCCFrom("LEV3");

// Gives 0 when there is no current game, which matches neither school level.
int32_t levelCode() { return CurrentGame ? CurrentGame->ObjectID : 0; }
}  // namespace

// ---- the swing

C3DSwingingDoor::C3DSwingingDoor()
{
    setText(ASEFile, "doorverl.ase");
    setText(PNGFile, "doorverl.png");
    SetDesignCollisionEnabled(true);
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetCollisionKind(2);
    SetDesignPhysicsActive(false);
}

C3DSwingingDoor::~C3DSwingingDoor() = default;

void C3DSwingingDoor::StartSwing()
{
    if (Swinging)
        return;
    Swinging = 1;
    // Time times speed is the whole turn: 1.8 s at 50 degrees a second makes 90.
    SwingTimer = SwingTime();
    PickupServices().PlaySoundByName(-1, "squeak", false);
}

void C3DSwingingDoor::Update(float dt)
{
    // Not the animated object's update: the door's animation stays where it is.
    if (!Swinging)
        return;
    // The last step turns only what is left, so every swing is the same quarter turn.
    const float step = std::max(0.0f, std::min(dt, SwingTimer)) * SwingSpeed();
    // The timer loses the whole dt, but only after the step was taken from its old value. With 0.3
    // s left and a dt of 0.5, the door turns 15 degrees, the timer falls to -0.2 and the swing
    // ends.
    SwingTimer -= dt;
    RotateBy(0.0f, SwungOpen ? -step : step, 0.0f);
    if (SwingTimer <= 0.0f) {
        Swinging = 0;
        SwungOpen = !SwungOpen;
        SwingTimer = 0.0f;
    }
}

void C3DSwingingDoor::PostLoad()
{
    C3DAnimated::PostLoad();
    InitDatabase();
    Anim3D_CreateAnim("HIRAY", ASEFile);
    Anim3D_CreateTexture(PNGFile, 0);
    if (HighShape)
        ApplyTexture(HighShape.get(), 0);
    SetDesignRadius(40.0f);
    SetSequence("RAY", 1);
}

// ---- swing door

C3DSwingDoor::C3DSwingDoor()
{
    SetTypeName("C3DDoorSwing");
    DebugLog("C3DDoorSwing()");
    C3DSwingDoor::InitObject();
    SetObjectID(kSwingDoorCode);
    InitPhysics();
}

C3DSwingDoor::~C3DSwingDoor() = default;

void C3DSwingDoor::InitObject()
{
    C3DAnimated::InitObject();
    AddProperty("ASEFile", ASEFile, EDIT_ALPHA);
    AddProperty("PNGFile", PNGFile, EDIT_ALPHA);
    AddProperty("TimeToOpen", TimeToOpen, EDIT_FLOAT);
    AddProperty("OpenSpeed", OpenSpeed, EDIT_FLOAT);
    AddProperty("TouchActivated", TouchActivated, EDIT_LONG);
}

void C3DSwingDoor::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    if (other && other->IsA("C3DTOBIN") && TouchActivated != 0)
        NextState(1);
}

void C3DSwingDoor::NextState(int32_t value)
{
    (void)value;
    // The value is ignored, so two requests in a row do not open twice: the second is dropped
    // mid-swing, or swings the door back.
    StartSwing();
}

void C3DSwingDoor::PostLoad()
{
    C3DSwingingDoor::PostLoad();
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
}

// ---- school door

C3DSchoolDoor::C3DSchoolDoor()
{
    SetTypeName("C3DSchoolDoor");
    DebugLog("C3DSchoolDoor()");
    C3DSchoolDoor::InitObject();
    SetObjectID(kSchoolDoorCode);
    InitPhysics();
}

C3DSchoolDoor::~C3DSchoolDoor() = default;

void C3DSchoolDoor::InitObject()
{
    C3DAnimated::InitObject();
    AddProperty("ASEFile", ASEFile, EDIT_ALPHA);
    AddProperty("PNGFile", PNGFile, EDIT_ALPHA);
}

void C3DSchoolDoor::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    if (!other || !other->IsA("C3DTOBIN") || Swinging)
        return;
    // There is no return here, so a touch on this level still reaches the SCENE step below.
    if (levelCode() == kSchoolFirstCode)
        StartSwing();
    const int32_t scene = GetTask("SCENE");
    if (scene >= 420) {
        // Already swinging from the step above: a second squeak, still one swing.
        if (Swinging)
            PickupServices().PlaySoundByName(-1, "squeak", false);
        StartSwing();
        // Only exactly 420 moves on; a later scene opens the door and keeps its value.
        if (scene == 420)
            SetTask("SCENE", 430);
        return;
    }
    // This tag, in either case, takes the door out of the SCENE 330 rule below, so with a count
    // under 2 it stays put even there.
    if (strcasecmp(ObjectTag, "SHOWMEDOOR") == 0) {
        if (GetPickupCount(kShowMeCounter) >= 2)
            StartSwing();
    } else if (scene >= 330 && levelCode() == kSchoolLateCode) {
        StartSwing();
    }
}

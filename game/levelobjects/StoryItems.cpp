/*
 * Runs the story items and a guide arrow, which depend on task values such as "SCENE". The items
 * share one look and act in Touched only for an object of type C3DTOBIN, hiding themselves and
 * switching off their design collision; the pass card and the fuel also move the scene on and
 * change the item lists. The arrow compares a task with its design levels in SetTaskState to show
 * or hide itself.
 */
#include "game/levelobjects/StoryItems.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/core/DebugLog.h"
#include "game/levelobjects/PickupServices.h"
#include "game/player/PlayerScore.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

namespace {
// A null object counts as not him, so callers need no check of their own.
bool IsTobin(const CGameObject* o) { return o && o->IsA("C3DTOBIN"); }

// Sets design values, so the constructors call it before InitPhysics.
void Look(C3DSpriteObject& o, int32_t image, int32_t size)
{
    std::strcpy(o.SpriteDatabase, "sprites.omt");
    o.SpriteIndex = image;
    o.SpriteSize = size;
    o.SetDesignRadius(150.0f);
    o.SetDesignPhysicsActive(false);
}

void Taken(C3DSpriteObject& o)
{
    o.hide();
    o.SetDesignCollisionEnabled(false);
}
}  // namespace

// ---- helmet

C3DHelmet::C3DHelmet()
{
    SetTypeName("C3DHelmet");
    DebugLog("C3DHelmet()");
    InitObject();
    SetObjectID(kHelmetCode);
    Look(*this, 39, 50);
    InitPhysics();
}

C3DHelmet::~C3DHelmet() = default;

void C3DHelmet::Touched(CGameObject* other)
{
    C3DSpriteObject::Touched(other);
    if (IsTobin(other))
        Taken(*this);
}

void C3DHelmet::RestoreState()
{
    // The task decides, not the helmet's own state: 0 brings it back, any other value keeps it
    // away.
    if (GetTask("HELMET") != 0) {
        hide();
        DisableCollision();
    } else {
        show();
        EnableCollision();
    }
    SetPhysicsActive(false);
}

// ---- pass card

C3DPasscard::C3DPasscard()
{
    SetTypeName("C3DPasscard");
    DebugLog("C3DPasscard()");
    InitObject();
    SetObjectID(kPasscardCode);
    Look(*this, 38, 50);
    InitPhysics();
}

C3DPasscard::~C3DPasscard() = default;

void C3DPasscard::Touched(CGameObject* other)
{
    C3DSpriteObject::Touched(other);
    // The card can be taken in scene 430 alone. Taking it sets the scene to 460, so another touch
    // does nothing until the scene is 430 again.
    if (!IsTobin(other) || GetTask("SCENE") != 430)
        return;
    hide();
    SetTask("SCENE", 460);
    ActivateItem(1, 5, 1);
    ActivateItem(2, 25, 1);
    CollectPickup(25, 0);
    SetDesignCollisionEnabled(false);
}

// ---- rocket fuel

C3DRocketFuel::C3DRocketFuel()
{
    SetTypeName("C3DRocketFuel");
    DebugLog("C3DRocketFuel()");
    InitObject();
    SetObjectID(kRocketFuelCode);
    Look(*this, 40, 50);
    InitPhysics();
}

C3DRocketFuel::~C3DRocketFuel() = default;

void C3DRocketFuel::Touched(CGameObject* other)
{
    C3DSpriteObject::Touched(other);
    if (!IsTobin(other))
        return;
    // The fuel can be taken in any scene; the scene read here only decides whether the story step
    // below is made.
    const int32_t scene = GetTask("SCENE");
    hide();
    ActivateItem(2, 26, 1);
    CollectPickup(26, 0);
    AddScore(100);
    if (scene == 470) {
        SetTask("SCENE", 480);
        // Uses up one of item 25, which the pass card gave. A count of 1 falls to 0 and the item
        // is deactivated; a count of 2 falls to 1 and it stays.
        AddPickupCount(25, -1);
        if (GetPickupCount(25) <= 0)
            DeactivateItem(2, 25);
    }
    SetDesignCollisionEnabled(false);
}

void C3DRocketFuel::RestoreState()
{
    show();
    EnableCollision();
    SetPhysicsActive(false);
}

// ---- arrow

C3DArrow::C3DArrow()
{
    std::strcpy(RequiredTask, "none");
    SetTypeName("C3DArrow");
    DebugLog("C3DArrow()");
    // Named in full because a virtual call in a constructor reaches no further than this class.
    C3DArrow::InitObject();
    SetObjectID(kArrowCode);
    Look(*this, 33, 200);
    SetDesignIntangible(true);
    EditorOnly = 1;
    InitPhysics();
}

C3DArrow::~C3DArrow() = default;

void C3DArrow::InitObject()
{
    C3DSpriteObject::InitObject();
    AddProperty("RequiredTask", RequiredTask, EDIT_ALPHA);
    AddProperty("RequiredLevel", RequiredLevel, EDIT_LONG);
    AddProperty("ExactLevel", ExactLevel, EDIT_LONG);
}

void C3DArrow::Update(float dt)
{
    Clock += dt;
    const float t = Clock;
    // The second size swings between 150 and 250, about once every 0.63 s.
    set_size(200.0f, 200.0f + 50.0f * std::sin(10.0f * t));
    // The sine is negative for half of its period; the clamp holds the third component at 0 then,
    // and it peaks at 0.7.
    set_color({0.5f, 1.0f, std::clamp(0.7f * std::sin(7.0f * t), 0.0f, 1.0f), 0.0f});
}

void C3DArrow::SetTaskState(int32_t value)
{
    C3DSpriteObject::SetTaskState(value);
    const int32_t v = GetTask(RequiredTask);
    // An ExactLevel of -1 means none is set, and the arrow shows from RequiredLevel upwards. With
    // RequiredLevel 3 a task value of 4 shows it; with ExactLevel 3 the same value hides it.
    const bool shown = ExactLevel != -1 ? v == ExactLevel : v >= RequiredLevel;
    if (shown)
        show();
    else
        hide();
}

// The task keeps its value, as it is written back just as it was read.
void C3DArrow::RestoreState() { SetTask(TaskName, GetTask(TaskName)); }

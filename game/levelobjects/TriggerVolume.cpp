/*
 * Decides whether an activation is accepted, then applies its effects in a fixed order: control
 * and camera, the activator's animation, the notification, and last either a voice clip or the
 * state-selected object. Touched filters contacts and feeds them to Activate, which other objects
 * also call directly. A clip makes Activate return early; ClipRunning and ClipChannel then carry
 * the firing over to Update, which hands on to NextTrigger once the channel falls silent.
 */
#include "game/levelobjects/TriggerVolume.h"

#include <cstdio>

#include "game/core/DebugLog.h"
#include "game/levelobjects/TriggerServices.h"
#include "game/objects/3DAnimated.h"
#include "game/objects/ObjectList.h"

namespace {
void copyName(char (&field)[kTextFieldSize], const char* name)
{
    // A null name is stored as empty text; a longer one is cut to fit and still terminated.
    std::snprintf(field, sizeof field, "%s", name ? name : "");
}
}  // namespace

C3DTrigger::C3DTrigger()
{
    // These arrays have no initialisers, so they need text before InitObject registers them as
    // properties.
    for (auto* f : {&ActivateAnim, &ActivateBy, &SoundDatabase, &NextTrigger, &PlayerControlled})
        copyName(*f, "none");
    SetTypeName("C3DTrigger");
    DebugLog("C3DTrigger created");
    C3DTrigger::InitObject();
    SetObjectID(kTriggerVolumeCode);
    SpriteIndex = 0;
    SpriteSize = 50;
    EditorOnly = 1;
    SetDesignRadius(250.0f);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(true);
    SetDesignFlag3(true);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DTrigger::~C3DTrigger() = default;

void C3DTrigger::InitObject()
{
    C3DSprite::InitObject();
    Pairs.Register(*this);
    AddProperty("ActivateAnim", ActivateAnim, EDIT_ALPHA);
    AddProperty("ActivateBy", ActivateBy, EDIT_ALPHA);
    AddProperty("SoundDatabase", SoundDatabase, EDIT_ALPHA);
    AddProperty("SoundIndex", SoundIndex, EDIT_LONG);
    AddProperty("NextTrigger", NextTrigger, EDIT_ALPHA);
    AddProperty("PlayerControlled", PlayerControlled, EDIT_ALPHA);
    AddProperty("TimesToTrigger", TimesToTrigger, EDIT_LONG);
    AddProperty("TouchActivated", TouchActivated, EDIT_LONG);
}

CGameObject* C3DTrigger::GetActivatedObject() { return Pairs.Select(TaskState); }

void C3DTrigger::Touched(CGameObject* other)
{
    C3DSprite::Touched(other);
    // Activate accepts triggers and cut-scene cameras whatever ActivateBy says, so without this
    // filter a volume overlapping another would set it off by mere contact.
    if (TouchActivated && other && !other->IsA("C3DTRIGGER") && !other->IsA("C3DCUTSCENECAMERA"))
        Activate(other);
}

void C3DTrigger::Activate(CGameObject* by)
{
    if (!by)
        return;
    // With ActivateBy left at "none", the player TOB1 is refused but a cut-scene camera passes.
    if (!SameName(by->ObjectTag, ActivateBy) && !by->IsA("C3DTRIGGER") && !by->IsA("C3DCUTSCENECAMERA"))
        return;
    // The object notified is the activator itself, so a volume activating a volume would be
    // activated back at once, and volumes naming each other in a ring would go round for ever:
    // a volume that is still firing refuses to fire again.
    if (Firing) {
        DebugLog("C3DTrigger %s: activated by %s while it fires; ignored", ObjectTag, by->ObjectTag);
        return;
    }
    CChainStep step(ObjectTag);
    if (!step.Entered())
        return;
    // Clears Firing on each way out, including the early returns for a spent volume and for a
    // started clip.
    struct SFiring {
        uint8_t& flag;
        explicit SFiring(uint8_t& f) : flag(f) { flag = 1; }
        ~SFiring() { flag = 0; }
    } firing(Firing);
    // With TimesToTrigger at 1, the first firing sees 0 >= 1 and goes on, the second sees 1 >= 1
    // and stops; -1 lifts the limit.
    if (TimesToTrigger != -1 && FireCount >= TimesToTrigger)
        return;
    ++FireCount;

    CTriggerServices& s = TriggerServices();
    CGameObject* notify = by;
    if (SameName(PlayerControlled, "NULL")) {
        if (CGameObject* c = s.ControlledObject())
            c->StopMotion();
        s.SetCameraTarget(nullptr);
    } else if (!SameName(PlayerControlled, "none")) {
        if (CGameObject* o = FindObjectByTag(PlayerControlled)) {
            s.SetCameraTarget(o);
            notify = o;
        } else {
            // Taking control away on a misspelt name would leave nobody steering.
            DebugLog("C3DTrigger %s: PlayerControlled %s names no object; control stays", ObjectTag,
                     PlayerControlled);
        }
    }
    if (by->IsA("C3DANIMATED") && !SameName(ActivateAnim, "none"))
        if (C3DAnimated* a = dynamic_cast<C3DAnimated*>(by)) {
            a->StopMotion();
            a->SetSequence(ActivateAnim, 1);
        }
    notify->Activate(this);

    if (!SameName(SoundDatabase, "none")) {
        if (s.OpenSoundDatabase(SoundDatabase)) {
            ClipChannel = s.PlaySound(SoundIndex);
            // Set even when PlaySound gave -1, so that Update still hands on.
            ClipRunning = 1;
            return;
        }
        DebugLog("C3DTrigger %s: sound database %s does not open", ObjectTag, SoundDatabase);
    }
    if (CGameObject* selected = GetActivatedObject())
        ActivateLink(selected);
}

void C3DTrigger::ActivateLink(CGameObject* link)
{
    if (!link)
        return;
    if (link->IsA("C3DTRIGGER")) {
        C3DTrigger* volume = dynamic_cast<C3DTrigger*>(link);
        CGameObject* own = volume ? volume->GetActivatedObject() : nullptr;
        // The volume's own selection is passed so that its ActivateBy can match that name; a null
        // one falls back to this volume, accepted as a trigger.
        link->Activate(own ? own : this);
        return;
    }
    link->Activate(this);
}

void C3DTrigger::Update(float dt)
{
    C3DSprite::Update(dt);
    CTriggerServices& s = TriggerServices();
    if (!ClipRunning || s.IsChannelPlaying(ClipChannel))
        return;
    s.StopSound(ClipChannel, true);
    // Cleared before the link is activated: if the chain leads back here and starts a new clip,
    // its channel must not be wiped.
    ClipChannel = -1;
    ClipRunning = 0;
    s.CloseDatabase(SoundDatabase);
    ReopenSoundEffects();
    ActivateLink(FindObjectByTag(NextTrigger));
}

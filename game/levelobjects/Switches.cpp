/*
 * Runs three props that answer a press by changing their look and passing a state to another
 * object found by tag. IsPress decides which touches count, and a CChainStep opened on the prop's
 * own tag stops props that name each other from looping. Switches and floor buttons also hold a
 * pointer to a corona or light cone they create; they enrol in lists here so that a removal notice
 * can clear that pointer. Update repaints the material, so colours set elsewhere may last only
 * until the next frame.
 */
#include "game/levelobjects/Switches.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/core/DebugLog.h"
#include "game/levelobjects/LightCone.h"
#include "game/levelobjects/TriggerServices.h"
#include "game/levelobjects/TriggerType.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/GadgetSprites.h"
#include "game/player/PlayerScore.h"
#include "game/ui/HudFunctions.h"

namespace {
constexpr float kButtonRadius = 150.0f;
constexpr float kButtonEditRadius = 300.0f;
constexpr float kSwitchRadius = 140.0f;
constexpr float kFloorButtonRadius = 100.0f;
constexpr int32_t kReactorLevel = omt_FourCCFrom("LV4B");
constexpr int32_t kShipLevel = omt_FourCCFrom("LEV6");
// Where the floor button's light cone stands, in the button's own frame.
constexpr float kConeX = 0.0f, kConeY = 127.0f, kConeZ = -16.0f;

// No file is named for these two looks; the demo data writes them.
constexpr const char* kSwitchAse = "leverswitch.ase";
constexpr const char* kFloorUpAse = "floorbuttonup.ase";
constexpr const char* kFloorDownAse = "floorbuttondown.ase";
constexpr const char* kFloorPng = "floorbutton.png";

// The look's material colour; kept beside it, since a prop without its texture has no material.
void paint(C3DAnimated& o, OMediaFARGBColor& kept, const OMediaFARGBColor& c)
{
    kept = c;
    if (o.Textures[0].Material)
        o.Textures[0].Material->set_color(c);
}

void setName(char* field, const char* text) { std::snprintf(field, kTextFieldSize, "%s", text); }

void playOnce(int32_t sound)
{
    // A sound number of -1 means silence, the default for the sound properties.
    if (sound != -1)
        TriggerServices().PlaySound(sound);
}

void prepare(C3DAnimated& o)
{
    o.SetDesignGroundOffsetFactor(0.05f);
    o.SetDesignFloat6(1000.0f);
    o.SetDesignPhysicsActive(false);
    o.SetDesignCollisionEnabled(true);
    o.InitPhysics();
    o.SetDesignIntangible(true);
}

CGameObject* named(const char* name)
{
    // Callers have to expect null, since "none" is the default target name.
    if (SameName(name, "none"))
        return nullptr;
    return FindObjectByTag(name);
}

// A corona or light cone the editor deletes before its owner is forgotten.
std::vector<C3DSwitch*>& switches()
{
    // Being local to the function, the list is built on first use, before the first switch can be
    // added. It holds plain pointers and owns nothing.
    static std::vector<C3DSwitch*> list;
    return list;
}
std::vector<C3DSteamVent*>& vents()
{
    static std::vector<C3DSteamVent*> list;
    return list;
}
void forgetGone(CGameObject* gone)
{
    // The notice does not say whose helper was removed, so every enrolled prop is asked.
    // ForgetObject must not add to or remove from these lists, as that would upset the loop.
    for (C3DSwitch* s : switches())
        s->ForgetObject(gone);
    for (C3DSteamVent* v : vents())
        v->ForgetObject(gone);
}
template <class T>
void enrol(std::vector<T*>& list, T* o)
{
    // The same function is passed for each prop. Running it again for one removal changes nothing,
    // because a cleared pointer no longer matches.
    AddObjectRemovedListener(&forgetGone);
    list.push_back(o);
}
template <class T>
void leave(std::vector<T*>& list, T* o)
{
    // Takes out every entry for this prop, so no later notice can reach it after its destructor; a
    // prop that is not listed is no problem.
    list.erase(std::remove(list.begin(), list.end(), o), list.end());
}
}  // namespace

bool IsPress(const CGameObject* other)
{
    const CGameObject* controlled = TriggerServices().ControlledObject();
    // Without this test, a null toucher would equal a null controlled object and count as a press.
    if (!controlled || !other)
        return false;
    // The real ball class: the baseball pickup's type name holds "C3DBASEBALL" too.
    return other == controlled || dynamic_cast<const C3DBaseball*>(other) != nullptr;
}

// ---- push button

C3DButton::C3DButton()
{
    setName(ActivateButton, "none");
    // The look is chosen once, from the level current at construction; without a game the ordinary
    // files are used. The names must be in place before InitObject, which loads them.
    const bool ship = CurrentGame && CurrentGame->ObjectID == kShipLevel;
    setName(DownAse, ship ? "buttondownship.ase" : "buttondown.ase");
    setName(UpAse, ship ? "buttonupship.ase" : "buttonup.ase");
    setName(UpDownPng, "switch.png");
    SetTypeName("C3DButton");
    DebugLog("C3DButton()");
    C3DButton::InitObject();
    SetObjectID(kButtonCode);
    prepare(*this);
}

C3DButton::~C3DButton() = default;

void C3DButton::InitObject()
{
    C3DAnimated::InitObject();
    AddProperty("Red", Red, EDIT_FLOAT);
    AddProperty("Green", Green, EDIT_FLOAT);
    AddProperty("Blue", Blue, EDIT_FLOAT);
    AddProperty("ButtonAvailable", ButtonAvailable, EDIT_LONG);
    AddProperty("NASound", NASound, EDIT_LONG);
    AddProperty("AvailSound", AvailSound, EDIT_LONG);
    AddProperty("ActivateButton", ActivateButton, EDIT_ALPHA);
    AddProperty("NewTaskState", NewTaskState, EDIT_LONG);
    AddProperty("Toggle", Toggle, EDIT_LONG);
    AddProperty("Down.ase", DownAse, EDIT_ALPHA);
    AddProperty("Up.ase", UpAse, EDIT_ALPHA);
    AddProperty("UpDown.Png", UpDownPng, EDIT_ALPHA);
    InitDatabase();
    Anim3D_CreateAnim("HIUP", UpAse);
    Anim3D_CreateAnim("HIDOWN", DownAse);
    Anim3D_CreateTexture(UpDownPng, 0);
    if (HighShape)
        ApplyTexture(HighShape.get(), 0);
    SetSequence("UP", 1);
}

void C3DButton::ResetObject()
{
    C3DAnimated::ResetObject();
    // The run-time flag returns to the design value, dropping any availability gained from or lost
    // to a partner. An available button stands up in full colour; otherwise it is down at half, so
    // a Red of 1.0 shows as 0.5.
    Available = ButtonAvailable;
    if (Available) {
        SetSequence("UP", 1);
        paint(*this, Colour, OMediaFARGBColor(1.0f, Red, Green, Blue));
    } else {
        paint(*this, Colour, OMediaFARGBColor(1.0f, Red * 0.5f, Green * 0.5f, Blue * 0.5f));
        SetSequence("DOWN", 0);
    }
    // Brings the radius back to 150 after ApplyProperties has widened it to 300.
    SetDesignRadius(kButtonRadius);
    SetRadius(kButtonRadius);
}

void C3DButton::MakeAvailable()
{
    // Only the run-time flag changes, so the next ResetObject puts ButtonAvailable back in charge.
    Available = 1;
    SetSequence("UP", 1);
    paint(*this, Colour, OMediaFARGBColor(1.0f, Red, Green, Blue));
}

void C3DButton::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    if (!IsPress(other) || !Available || PressLock > 0.0f)
        return;
    // A button that is available but down is only raised by this press. It sends Toggle on, with
    // no score, sound or lock.
    if (!IsUp()) {
        SetSequence("UP", 1);
        paint(*this, Colour, OMediaFARGBColor(1.0f, Red, Green, Blue));
        CChainStep step(ObjectTag);
        if (step.Entered())
            SendNextState(ActivateButton, Toggle);
        return;
    }
    // Update counts this down and calls ResetObject at the end, so a button designed as available
    // can be pressed again after 4 s even if it gave its availability away below.
    PressLock = kButtonPressLock;
    if (CurrentGame && CurrentGame->ObjectID == kReactorLevel && SameName(ObjectTag, "REACTOR"))
        AddScore(kReactorPoints);
    playOnce(AvailSound);
    SetSequence("DOWN", 0);
    paint(*this, Colour, OMediaFARGBColor(1.0f, 0.2f, 0.2f, 0.2f));
    // Buttons naming each other hand on through the chain guard, so a loop stops.
    CChainStep step(ObjectTag);
    if (!step.Entered())
        return;
    CGameObject* target = named(ActivateButton);
    if (!target)
        return;
    if (auto* t = dynamic_cast<CTaskObject*>(target))
        t->NextState(Toggle);
    // A separate test rather than an else: a partner button gets NextState first and is then made
    // available, so it ends up raised whatever NextState did to it.
    if (auto* partner = dynamic_cast<C3DButton*>(target)) {
        partner->MakeAvailable();
        // A button that names itself keeps the availability it was just given.
        if (partner != this)
            Available = 0;
    }
}

void C3DButton::Update(float dt)
{
    C3DAnimated::Update(dt);
    const OMedia3DVector d = GetDesignPosition();
    // Set after the base update, so any movement made there is undone and the button stays at its
    // design position.
    SetPosition(d.x, d.y, d.z);
    if (PressLock > 0.0f) {
        PressLock -= dt;
        if (PressLock <= 0.0f) {
            ResetObject();
            PressLock = 0.0f;
        }
    }
    // This replaces the Red, Green and Blue colour on each frame the button is up. A pulse of 0
    // gives a red of 0.5, and a pulse of 1 gives 1.0.
    if (IsUp())
        paint(*this, Colour, OMediaFARGBColor(1.0f, 0.5f + 0.5f * GetPulse(), 0.2f, 0.3f));
}

void C3DButton::ApplyProperties()
{
    // Calls CTaskObject directly, passing over the animated base's version.
    CTaskObject::ApplyProperties();
    SetDesignRadius(kButtonEditRadius);
    SetRadius(kButtonEditRadius);
}

// ---- two-state switch

C3DSwitch::C3DSwitch()
{
    setName(SwitchObject, "none");
    SetTypeName("C3DSwitch");
    DebugLog("C3DSwitch()");
    C3DSwitch::InitObject();
    SetObjectID(kSwitchCode);
    prepare(*this);
    // The switch does not delete the corona in its destructor. It keeps a plain pointer that
    // ForgetObject clears, so each use checks for null.
    Corona = new C3DCorona;
    if (Corona) {
        Corona->Red = 0.1f;
        Corona->Green = 1.0f;
        Corona->Blue = 0.1f;
        Corona->set_color(OMediaFARGBColor(1.0f, 0.2f, 1.0f, 0.2f));
    }
    enrol(switches(), this);
}

C3DSwitch::~C3DSwitch() { leave(switches(), this); }

void C3DSwitch::ForgetObject(CGameObject* gone)
{
    // The removed object is only compared by address and never used, so it does not matter how far
    // its destruction has gone.
    if (Corona && static_cast<CGameObject*>(Corona) == gone)
        Corona = nullptr;
}

void C3DSwitch::InitObject()
{
    C3DAnimated::InitObject();
    AddProperty("MyState", MyState, EDIT_LONG);
    AddProperty("SwitchObject", SwitchObject, EDIT_ALPHA);
    AddProperty("Toggle", Toggle, EDIT_LONG);
    InitDatabase();
    Anim3D_CreateAnim("HIDEFAULT", kSwitchAse);
    Anim3D_CreateTexture("switch.png", 0);
    if (HighShape)
        ApplyTexture(HighShape.get(), 0);
    SetSequence("DEFAULT", 1);
}

void C3DSwitch::ResetObject()
{
    C3DAnimated::ResetObject();
    SetDesignRadius(kSwitchRadius);
}

void C3DSwitch::Update(float dt)
{
    C3DAnimated::Update(dt);
    if (Corona) {
        const OMedia3DVector p = GetPosition();
        // Placed afresh each frame, so the corona follows a switch that moves.
        Corona->SetPosition(p.x, p.y + kSwitchCoronaHeight, p.z);
    }
    Clock += dt;
    paint(*this, Colour, OMediaFARGBColor(1.0f, 0.5f + 0.5f * GetPulse(), 0.2f, 0.2f));
}

void C3DSwitch::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    if (!IsPress(other))
        return;
    // With -1 each press flips the state, so 1 becomes 0 and 0 becomes 1. Any other Toggle is sent
    // as it is on every press, whatever the state.
    if (Toggle == -1) {
        NextState(MyState == 1 ? 0 : 1);
        playOnce(kSwitchSound);
        return;
    }
    // Points depend on the state before the press, so this must come before NextState overwrites
    // MyState.
    if (MyState == 1) {
        AddScore(kSwitchPoints);
        playOnce(kSwitchSound);
    }
    NextState(Toggle);
    playOnce(kSwitchSound);
}

void C3DSwitch::NextState(int32_t value)
{
    // Any value but 0 counts as on, so a 7 is stored, and passed to the target, as 1.
    MyState = value == 0 ? 0 : 1;
    // A switch naming itself, or switches naming each other, stop at the chain guard.
    {
        // The braces close this step before the switch shows or hides itself. If the guard refuses
        // entry, only the sending is skipped; the switch still takes on the new state.
        CChainStep step(ObjectTag);
        if (step.Entered())
            SendNextState(SwitchObject, MyState);
    }
    CGameObject* target = named(SwitchObject);
    if (value == 0) {
        if (Corona)
            Corona->hide();
        hide();
        // Only a fan gets these sounds; for another target, or none, the change makes no sound
        // here.
        if (target && target->IsA("C3DFAN"))
            playOnce(kFanOffSound);
        return;
    }
    if (Corona) {
        Corona->set_color(OMediaFARGBColor(1.0f, 0.2f, 1.0f, 0.2f));
        Corona->show();
    }
    // Switched on again it shows: a hidden switch that takes presses would be a trap.
    if (hidden())
        show();
    if (target && target->IsA("C3DFAN"))
        playOnce(kFanOnSound);
}

// ---- coloured floor button

C3DSteamVent::C3DSteamVent()
{
    setName(NextButton, "none");
    SetTypeName("C3DSteamVent");
    DebugLog("C3DSteamVent()");
    C3DSteamVent::InitObject();
    SetObjectID(kSteamVentCode);
    prepare(*this);
    Cone = new C3DLightCone;
    if (Cone)
        Cone->SetSavedInLevel(false);
    enrol(vents(), this);
}

C3DSteamVent::~C3DSteamVent() { leave(vents(), this); }

void C3DSteamVent::ForgetObject(CGameObject* gone)
{
    if (Cone && static_cast<CGameObject*>(Cone) == gone)
        Cone = nullptr;
}

void C3DSteamVent::InitObject()
{
    C3DAnimated::InitObject();
    AddProperty("Red", Red, EDIT_FLOAT);
    AddProperty("Green", Green, EDIT_FLOAT);
    AddProperty("Blue", Blue, EDIT_FLOAT);
    AddProperty("ButtonAvailable", ButtonAvailable, EDIT_LONG);
    AddProperty("NASound", NASound, EDIT_LONG);
    AddProperty("AvailSound", AvailSound, EDIT_LONG);
    AddProperty("NextButton", NextButton, EDIT_ALPHA);
    InitDatabase();
    Anim3D_CreateAnim("HIUP", kFloorUpAse);
    Anim3D_CreateAnim("HIDOWN", kFloorDownAse);
    Anim3D_CreateTexture(kFloorPng, 0);
    if (HighShape)
        ApplyTexture(HighShape.get(), 0);
    SetSequence("UP", 1);
}

void C3DSteamVent::Enable()
{
    // The button is not raised here. One left down by an earlier press needs a press to come up
    // and another to fire.
    ButtonAvailable = 1;
    if (Cone) {
        Cone->ConeHidden = 0;
        Cone->show();
    }
    paint(*this, Colour, OMediaFARGBColor(1.0f, Red, Green, Blue));
}

void C3DSteamVent::Touched(CGameObject* other)
{
    C3DAnimated::Touched(other);
    if (!IsPress(other))
        return;
    if (!ButtonAvailable) {
        playOnce(NASound);
        return;
    }
    // Raising the button uses up this press and leaves it available, so the next one scores and
    // passes the turn on.
    if (!IsUp()) {
        SetSequence("UP", 1);
        paint(*this, Colour, OMediaFARGBColor(1.0f, Red, Green, Blue));
        return;
    }
    AddScore(kFloorButtonPoints);
    SetSequence("DOWN", 0);
    playOnce(AvailSound);
    paint(*this, Colour, OMediaFARGBColor(1.0f, Red * 0.5f, Green * 0.5f, Blue * 0.5f));
    // The property doubles as the live state, so the button stays off until Enable or a new
    // property value sets it again.
    ButtonAvailable = 0;
    if (Cone) {
        Cone->hide();
        Cone->ConeHidden = 1;
    }
    CChainStep step(ObjectTag);
    if (!step.Entered())
        return;
    CGameObject* next = named(NextButton);
    // A floor button is a CTaskObject too, so it has to be tested first, or it would get
    // NextState(0) instead of Enable. With no target both casts give null and nothing is sent.
    if (auto* vent = dynamic_cast<C3DSteamVent*>(next))
        vent->Enable();
    else if (auto* t = dynamic_cast<CTaskObject*>(next))
        t->NextState(0);
}

void C3DSteamVent::Update(float dt)
{
    C3DAnimated::Update(dt);
    if (ButtonAvailable) {
        if (Cone) {
            Cone->ConeHidden = 0;
            Cone->Red = 0.1f, Cone->Green = 1.0f, Cone->Blue = 0.1f;
        }
        paint(*this, Colour, OMediaFARGBColor(1.0f, 0.5f + 0.5f * GetPulse(), 0.2f, 0.2f));
    } else {
        // The cone shows the state, green while the button can be pressed and red otherwise,
        // replacing the property colours that ApplyProperties gives it.
        if (Cone)
            Cone->Red = 1.0f, Cone->Green = 0.1f, Cone->Blue = 0.1f;
        paint(*this, Colour, OMediaFARGBColor(1.0f, 0.2f, 0.2f, 0.2f));
    }
    if (Cone) {
        // The offset is converted from the button's own frame each time, so the cone keeps its
        // place when the button is moved or turned.
        const OMedia3DVector p = LocalToWorld(kConeX, kConeY, kConeZ);
        Cone->SetPosition(p.x, p.y, p.z);
    }
}

void C3DSteamVent::ApplyProperties()
{
    CTaskObject::ApplyProperties();
    if (Cone) {
        Cone->Red = Red, Cone->Green = Green, Cone->Blue = Blue;
    }
    if (IsUp()) {
        paint(*this, Colour, ButtonAvailable ? OMediaFARGBColor(1.0f, Red, Green, Blue) : OMediaFARGBColor(1.0f, 0.2f, 0.0f, 0.0f));
    } else if (IsSequence("DOWN")) {
        // A button that is down is raised at half colour, while one in any other sequence leaves
        // early and its cone's hidden flag is not touched.
        SetSequence("UP", 1);
        paint(*this, Colour, OMediaFARGBColor(1.0f, Red * 0.5f, Green * 0.5f, Blue * 0.5f));
    } else {
        return;
    }
    if (Cone)
        Cone->ConeHidden = 0;
}

void C3DSteamVent::PostLoad()
{
    C3DAnimated::PostLoad();
    // Run after the base has loaded, so that the cone and material take the loaded colours rather
    // than the constructor's defaults.
    ApplyProperties();
    SetDesignRadius(kFloorButtonRadius);
}

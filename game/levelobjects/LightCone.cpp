/*
 * Turns a cone and steers a separate glow sprite by where the camera stands. A cone creates its
 * corona in the constructor and keeps a bare pointer to it, through which Update sets its place,
 * colour and visibility. The corona can leave the object list before its cone does, so living
 * cones are kept in a list here and a removal listener tells them what has gone.
 */
#include "game/levelobjects/LightCone.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "game/core/DebugLog.h"
#include "game/levelobjects/TriggerServices.h"
#include "game/objects/ObjectList.h"

namespace {
constexpr float kCoronaThreshold = 0.8f;  // |cos| of about 37 degrees off the axis
// This is 1 / (1 - 0.8), so it has to change together with the threshold.
constexpr float kCoronaRamp = 5.0f;       // from 0 at the threshold to 1 on the axis

std::vector<C3DLightCone*>& cones()
{
    static std::vector<C3DLightCone*> list;
    return list;
}

void forgetObject(CGameObject* gone)
{
    for (C3DLightCone* c : cones())
        c->ForgetObject(gone);
}
}  // namespace

// ---- corona

C3DCorona::C3DCorona()
{
    SetTypeName("C3DCorona");
    DebugLog("C3DCorona()");
    InitObject();
    SetObjectID(kCoronaCode);
    std::strcpy(SpriteDatabase, "sprites.omt");
    SpriteIndex = 36;
    SpriteSize = 100;
    SetDesignCollidesWithWorld(false);
    SetDesignFollowsGround(false);
    SetDesignCollisionEnabled(false);
    SetSavedInLevel(false);
    SetDesignPhysicsActive(false);
    InitPhysics();
}

C3DCorona::~C3DCorona() = default;

void C3DCorona::PostLoad()
{
    C3DSpriteObject::PostLoad();
    set_blend(6, 1);
    set_color({1.0f, Red, Green, Blue});
}

// ---- light cone

C3DLightCone::C3DLightCone()
{
    SetTypeName("C3DLightCone");
    DebugLog("C3DLightCone()");
    C3DLightCone::InitObject();
    SetObjectID(kLightConeCode);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(false);
    Corona = new C3DCorona;
    if (cones().empty())
        AddObjectRemovedListener(&forgetObject);
    cones().push_back(this);
    InitPhysics();
}

// Taking itself off the list keeps forgetObject from calling a cone that no longer exists.
C3DLightCone::~C3DLightCone() { std::erase(cones(), this); }

void C3DLightCone::ForgetObject(CGameObject* gone)
{
    // The removed object is only compared, not read, so it does not matter how far its destruction
    // has got.
    if (Corona && static_cast<CGameObject*>(Corona) == gone)
        Corona = nullptr;
}

void C3DLightCone::InitObject()
{
    C3DAnimated::InitObject();
    AddProperty("RotSpeed", RotSpeed, EDIT_FLOAT);
    AddProperty("Red", Red, EDIT_FLOAT);
    AddProperty("Green", Green, EDIT_FLOAT);
    AddProperty("Blue", Blue, EDIT_FLOAT);
    InitDatabase();
    Anim3D_CreateAnim("HIDEFAULT", "lightcone.ase");
    Anim3D_CreateTexture("lightcone.png", 0);
    SetEffectSlot(0, 6, 1);
    SetFade(0.5f);
    SetDesignRadius(100.0f);
    SetSequence("DEFAULT", 1);
    ApplyTexture(HighShape.get(), 0);
}

void C3DLightCone::SetConeColour(float alpha)
{
    // Without a material in the first texture slot there is nothing to colour, and the call does
    // nothing.
    if (Textures[0].Material)
        Textures[0].Material->set_color({alpha, Red, Green, Blue});
}

void C3DLightCone::ApplyProperties()
{
    CTaskObject::ApplyProperties();
    SetConeColour(1.0f);
    if (!Corona)
        return;
    // The fields are copied as well as the colour set, because the corona's own PostLoad colours
    // it from them and would otherwise bring back its reddish default.
    Corona->Red = Red;
    Corona->Green = Green;
    Corona->Blue = Blue;
    Corona->set_color({1.0f, Red, Green, Blue});
}

void C3DLightCone::PostLoad()
{
    C3DAnimated::PostLoad();
    ApplyProperties();
}

void C3DLightCone::Update(float dt)
{
    C3DAnimated::Update(dt);
    // The flag is read on each update, so the owner only has to set or clear it. The early return
    // also stops the turning while the cone is hidden.
    if (ConeHidden) {
        hide();
        if (Corona)
            Corona->hide();
        return;
    }
    if (hidden())
        show();
    if (Corona && Corona->hidden())
        Corona->show();

    const OMedia3DVector r = GetRotation();
    SetRotation(r.x, r.y + RotSpeed * dt, r.z);

    // No camera, or the camera standing in the cone, gives no direction: no glow that frame.
    float c = 0.0f;
    OMedia3DVector camera;
    if (TriggerServices().CameraPosition(camera)) {
        const OMedia3DVector p = GetPosition();
        OMedia3DVector v{camera.x - p.x, camera.y - p.y, camera.z - p.z, 0};
        // The axis is local z, so turning about y sweeps it round: at 80 degrees a second one turn
        // takes 4.5 s.
        OMedia3DVector a = LocalToWorldDirection(0.0f, 0.0f, 1.0f);
        const float lv = v.quick_magnitude(), la = a.quick_magnitude();
        // Dividing by both lengths leaves the cosine, independent of distance. Its absolute value
        // makes both ends of the cone count alike: 1 on the axis, 0 seen from the side.
        if (lv > 0.0f && la > 0.0f && std::isfinite(lv) && std::isfinite(la))
            c = std::fabs((v.x * a.x + v.y * a.y + v.z * a.z) / (lv * la));
    }
    if (c > kCoronaThreshold) {
        if (Corona) {
            if (Corona->hidden())
                Corona->show();
            const OMedia3DVector p = GetPosition();
            // The corona follows the cone only while it glows; a stale position does not show
            // while it is hidden.
            Corona->SetPosition4(p.x, p.y, p.z, p.w);
            // The alpha starts from 0 at the threshold, so the glow fades in without a jump; c =
            // 0.9 gives 0.5.
            Corona->set_color({(c - kCoronaThreshold) * kCoronaRamp, Red, Green, Blue});
        }
        return;
    }
    if (Corona)
        Corona->hide();
    SetConeColour(1.0f);
}

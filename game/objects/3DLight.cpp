/*
 * Joins a toolkit light to a game object. InitObject registers the design fields as properties and
 * puts the light into the world; ApplyProperties copies the fields into the toolkit light, so a
 * changed field shows only after that call. PositionChanged and RotationChanged carry the game
 * placement over.
 */
#include "game/objects/3DLight.h"

#include "game/engine/Gfx.h"

int ToolkitLightType(int32_t lightType)
{
    switch (lightType) {
    case 0: return omlt_Point;
    case 1: return omlt_Directional;
    case 2: return omlt_Spot;
    default: return -1;
    }
}

C3DLight::C3DLight()
{
    SetTypeName("C3DLight");
    C3DLight::InitObject();
}

C3DLight::~C3DLight() = default;

void C3DLight::SetObjectID(int32_t code)
{
    id = omt_FourCC(code);
    ObjectID = code;
}

// The Dif fields stay as they were, so the next ApplyProperties replaces this colour, alpha
// included, with theirs.
void C3DLight::InitLight(float a, float r, float g, float b) { set_diffuse({a, r, g, b}); }

void C3DLight::InitObject()
{
    CTaskObject::InitObject();
    SetObjectID(k3DLightCode);
    link(GameWorld);
    link_layer(WorldLayer);
    AddProperty("LightType", LightType, EDIT_SPECIFIC);
    AddProperty("LightRange", LightRange, EDIT_FLOAT);
    AddProperty("CAttenuation", CAttenuation, EDIT_FLOAT);
    AddProperty("DifRed", DifRed, EDIT_FLOAT);
    AddProperty("DifGreen", DifGreen, EDIT_FLOAT);
    AddProperty("DifBlue", DifBlue, EDIT_FLOAT);
    AddProperty("SpecRed", SpecRed, EDIT_FLOAT);
    AddProperty("SpecGreen", SpecGreen, EDIT_FLOAT);
    AddProperty("SpecBlue", SpecBlue, EDIT_FLOAT);
    AddProperty("AmbRed", AmbRed, EDIT_FLOAT);
    AddProperty("AmbGreen", AmbGreen, EDIT_FLOAT);
    AddProperty("AmbBlue", AmbBlue, EDIT_FLOAT);
    // Runs the base class's step, not C3DLight::ApplyProperties, which is the one that writes the
    // toolkit light.
    CGameObject::ApplyProperties();
}

void C3DLight::PositionChanged()
{
    const OMedia3DVector p = GetPosition();
    place(p.x, p.y, p.z);
}

void C3DLight::RotationChanged()
{
    CTaskObject::RotationChanged();
    const OMedia3DVector r = GetRotation();
    // The toolkit counts 16384 units to a turn, so 180 degrees becomes 8192.
    set_angles(DegreesToTableAngle(r.x), DegreesToTableAngle(r.y), DegreesToTableAngle(r.z));
}

void C3DLight::ApplyProperties()
{
    CTaskObject::ApplyProperties();
    // LightType 3 gives -1 here, and the light keeps its present type.
    if (const int type = ToolkitLightType(LightType); type >= 0)
        set_type(type);
    // The fourth component of each colour is 0, alpha first in the toolkit's order.
    set_diffuse({0.0f, DifRed, DifGreen, DifBlue});
    set_specular({0.0f, SpecRed, SpecGreen, SpecBlue});
    set_ambient({0.0f, AmbRed, AmbGreen, AmbBlue});
    set_range(LightRange);
    set_constant_attenuation(CAttenuation);
}

/*
 * Ties a toolkit shape element to the game object's design values and physics. A new shape passes
 * through ShapeChanged, which derives radius and bounds from it. InitPhysics takes the element's
 * placement over as the design placement, and PositionChanged carries the game position back to
 * the element. Update handles contact with the ground before the base class's update runs.
 */
#include "game/objects/3DObject.h"

#include <cmath>

#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levels/GameType.h"
#include "game/objects/SceneServices.h"
#include "game/physics/Physics.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace {
// Turns the element's angle units into degrees: 4096 units are 90 degrees.
constexpr float kDegreesPerAngleUnit = 0.02197265625f;  // 360 / 16384
}

C3DObject::C3DObject()
{
    SetTypeName("C3DObject");
    SetObjectID(k3DObjectCode);
}

C3DObject::~C3DObject() = default;

// ---- element operations

void C3DObject::SetShape(OMedia3DShape* shape)
{
    OMedia3DShapeElement::set_shape(shape);
    if (shape)
        ShapeChanged();
    else
        ObjectShape = nullptr;  // the element no longer keeps the old shape alive
}

void C3DObject::SetObjectID(int32_t code)
{
    id = omt_FourCC(code);
    ObjectID = code;
}

void C3DObject::ShapeChanged()
{
    OMedia3DShape* shape = get_shape();
    // Also records a null shape, but the radius and bounds then keep their last values.
    ObjectShape = shape;
    if (!shape)
        return;
    SetDesignRadius(shape->get_radius());
    const OMedia3DBox& box = shape->get_bounding_box();
    // Box values 0 to 2 are the low corner and 3 to 5 the high one. A cube of edge 75 gives -37.5
    // and 37.5 on each axis.
    SetBoundsCorner24(box.value(0), box.value(1), box.value(2), 1.0f);
    SetBoundsCorner14(box.value(3), box.value(4), box.value(5), 1.0f);
}

void C3DObject::ComputeGroundOffset()
{
    // With no shape, or a radius that is zero or NaN, the factor keeps its old value and nothing
    // is divided.
    OMedia3DShape* shape = get_shape();
    // A shape without extent has no base to stand on.
    if (!shape || !(shape->get_radius() > 0.0f))
        return;
    // The factor is a share of the radius: a low y of -3 with radius 5 gives 0.6.
    SetDesignGroundOffsetFactor(std::fabs(shape->get_bounding_box().value(1)) / shape->get_radius());
}

void C3DObject::SetMaterialFlags() { SetMaterialSwitches(true); }

void C3DObject::ClearMaterialFlags() { SetMaterialSwitches(false); }

void C3DObject::SetMaterialSwitches(bool on)
{
    // The software renderer has no use for the display switches.
    if (SoftwareRendering)
        return;
    OMedia3DShape* shape = get_shape();
    if (!shape)
        return;
    for (const OMedia3DPolygon& p : shape->polygons()) {
        OMedia3DMaterial* m = p.get_material();
        OMediaCanvas* canvas = m ? m->get_texture() : nullptr;
        if (!canvas)
            continue;
        // The switches sit on the canvas, so whatever else draws with the same canvas gets them
        // too.
        canvas->set_display_switch1(on);
        canvas->set_display_switch2(on);
        canvas->changed();
    }
}

// ---- game operations

void C3DObject::InitObject()
{
    CTaskObject::InitObject();
    link(GameWorld);
    link_layer(WorldLayer);
}

void C3DObject::UnInitObject()
{
    CTaskObject::UnInitObject();
    // Going through SetShape lets the element release its shape as well as clearing ObjectShape.
    SetShape(nullptr);
    ObjectShape = nullptr;
}

void C3DObject::InitPhysics()
{
    CTaskObject::InitPhysics();
    // Whatever place and angles the element was given beforehand become the design values; anglex
    // 8192 is stored as 180 degrees.
    SetDesignPosition(x, y, z);
    SetDesignRotation(float(anglex) * kDegreesPerAngleUnit, float(angley) * kDegreesPerAngleUnit,
                      float(anglez) * kDegreesPerAngleUnit);
    CPhysics::Add3DObject(this);
}

void C3DObject::Update(float dt)
{
    if (IsGameRunning() && GetPhysicsActive() && GetGroundPolygon() != 0) {
        // A handle from before the last terrain reset resolves to nothing.
        if (OMedia3DPolygon* ground = CPhysics::GroundPolygonOf(GetGroundPolygon())) {
            OMedia3DMaterial* material = ground->get_material();
            // Ground without a material is still reported, with null for both material and
            // texture.
            SceneServices().GroundContact(this, material, material ? material->get_texture() : nullptr, dt);
            if (GetAlignToGround()) {
                const OMedia3DVector r = GetRotation();
                float ax = 0.0f, heading = r.y, az = 0.0f;
                // The heading found here is thrown away. Only the tilt about x and z follows the
                // ground, and r.y goes back unchanged so that the object keeps facing the same
                // way.
                VectorToAngles(ground->get_normal(), ax, heading, az);
                SetRotation(ax, r.y, az);
            }
        }
    }
    CTaskObject::Update(dt);
}

void C3DObject::UpdateCamera(float dt)
{
    (void)dt;
    if (!GameViewPort)
        return;
    const float r = GetRadius();
    // The eye sits one radius up and two radii back in the object's own axes: radius 50 gives (0,
    // 50, -100), which turns with the object.
    const OMedia3DVector eye = LocalToWorld(0.0f, r, -2.0f * r);
    const OMedia3DVector rot = GetRotation();
    GameViewPort->place(eye.x, eye.y, eye.z);
    // Roll is fixed at 0, so the view stays level when the object leans sideways.
    GameViewPort->set_angles(DegreesToTableAngle(rot.x), DegreesToTableAngle(rot.y), 0);
}

void C3DObject::PositionChanged()
{
    const OMedia3DVector p = GetPosition();
    place(p.x, p.y, p.z);
}

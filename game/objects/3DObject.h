// A 3-D object: one toolkit shape element with morph animation and the task-aware game part
// inside it. The element is what is drawn; the game part is what the object list, the
// properties, the physics and the level files see. Most visible objects of a level derive from it.
#pragma once
#include <cstdint>

#include "game/objects/TaskObject.h"
#include "toolkit/scene/OMedia3DMorphAnim.h"

inline constexpr int32_t k3DObjectCode = omt_FourCCFrom("3OBJ");

class C3DObject : public OMedia3DMorphAnim, public CTaskObject {
public:
    C3DObject();
    ~C3DObject() override;

    // ---- the element's operations
    /// The toolkit's set-shape, then ShapeChanged for a real shape. Null clears the element's
    /// shape (and the object's) and leaves radius and bounds alone.
    virtual void SetShape(OMedia3DShape* shape);
    void set_shape(OMedia3DShape* shape) override { SetShape(shape); }
    /// The type code into the element's id and into ObjectID.
    virtual void SetObjectID(int32_t code);
    /// The element's shape becomes the object's: design radius and run-time bounds from it.
    virtual void ShapeChanged();
    /// Display switches on every textured material of the shape (hardware build only).
    virtual void SetMaterialFlags();
    virtual void ClearMaterialFlags();
    /// The design ground-offset factor: how far the model's base lies below its origin, in radii.
    virtual void ComputeGroundOffset();

    // ---- game operations
    void InitObject() override;     ///< task object's, then into the game world's 3-D layer
    void UnInitObject() override;   ///< task object's, then no shape
    /// Task object's set-up once; then the element's placement becomes the design placement and
    /// the object joins the collision world (again after every level change that reset it).
    void InitPhysics() override;
    void UnInitPhysics() override { CTaskObject::UnInitPhysics(); }
    /// Reports the ground to the game type and, with AlignToGround, takes the slope's pitch and
    /// roll while keeping the heading.
    void Update(float dt) override;
    /// The camera sits above and behind the object, looking its way.
    void UpdateCamera(float dt) override;
    void PositionChanged() override;
    void RotationChanged() override { CGameObject::RotationChanged(); }
    void SetElementAngles(int ax, int ay, int az) override { set_angles(ax, ay, az); }

private:
    void SetMaterialSwitches(bool on);
};

/*
 * Builds boxes that own their shape and material. An InitCube overload makes or loads a material
 * and hands it to Build, which turns the cube's shape into a box, puts the material on it and
 * calls ShapeChanged so that radius and bounds follow. Later builds reuse the shape from
 * InitObject until UnInitObject drops it.
 */
#include "game/objects/3DCube.h"

#include "game/engine/Loaders.h"
#include "toolkit/assets/OMedia3DShape.h"

C3DProbeCube* ProbeCube = nullptr;

omt_Ref<OMedia3DMaterial> BuiltShapeMaterial(const char* path)
{
    if (path && *path)
        return Load3DMaterial(path);
    auto m = omt_MakeRef<OMedia3DMaterial>();
    m->set_mode_setting(1);
    m->set_light_mode(om3dlm_Smooth);
    return m;
}

omt_Ref<OMedia3DMaterial> BuiltShapeMaterial(float a, float r, float g, float b)
{
    auto m = omt_MakeRef<OMedia3DMaterial>();
    m->set_color({a, r, g, b});
    m->set_light_mode(om3dlm_Smooth);
    return m;
}

void ReleaseBuiltShape(C3DObject& object, omt_Ref<OMedia3DShape>& shape, omt_Ref<OMedia3DMaterial>& material)
{
    // The qualified call goes past C3DObject::SetShape, so ObjectShape stays set here;
    // C3DObject::UnInitObject clears it afterwards.
    object.OMedia3DShapeElement::set_shape(nullptr);
    shape.reset();
    material.reset();
}

// ---- cube

C3DCube::C3DCube()
{
    SetTypeName("C3DCube");
    InitObject();
    SetObjectID(k3DCubeCode);
    SetSavedInLevel(false);
}

C3DCube::~C3DCube() = default;

void C3DCube::InitObject()
{
    C3DObject::InitObject();
    OwnShape = omt_MakeRef<OMedia3DShape>();
    SetShape(OwnShape.get());
}

void C3DCube::UnInitObject()
{
    ReleaseBuiltShape(*this, OwnShape, OwnMaterial);
    C3DObject::UnInitObject();
}

void C3DCube::Build(float size, omt_Ref<OMedia3DMaterial> material)
{
    // A cube asked for after UnInitObject still gets a shape of its own.
    if (!OwnShape) {
        OwnShape = omt_MakeRef<OMedia3DShape>();
        // ShapeChanged is left to the end of Build, when the box has its real extent.
        OMedia3DShapeElement::set_shape(OwnShape.get());
    }
    OwnShape->make_cube(size, 0);
    OwnMaterial = std::move(material);
    // A null material is passed on as well and leaves the box bare.
    OwnShape->set_material(OwnMaterial.get());
    ShapeChanged();
}

void C3DCube::InitCube(OMediaDataBase* database, int32_t materialId, float size)
{
    Build(size, Load3DMaterial(database, materialId));
}

void C3DCube::InitCube(float a, float r, float g, float b, float size) { Build(size, BuiltShapeMaterial(a, r, g, b)); }

void C3DCube::InitCube(const char* path, float size) { Build(size, BuiltShapeMaterial(path)); }

// ---- probe cube

C3DProbeCube::C3DProbeCube()
{
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(false);
    InitCube(1.0f, 1.0f, 1.0f, 1.0f, 75.0f);
    hide();
    SetSavedInLevel(false);
    ProbeCube = this;
}

C3DProbeCube::~C3DProbeCube()
{
    // With probes A and then B built, ProbeCube is B, and destroying A must not clear it.
    if (ProbeCube == this)
        ProbeCube = nullptr;
}

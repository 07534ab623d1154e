/*
 * Builds a sphere into a shape the object holds itself. Both InitSphere forms make a material and
 * hand it to Build, which refills the same shape and then calls ShapeChanged, so radius and bounds
 * follow the new size.
 */
#include "game/objects/3DSphere.h"

#include "game/objects/3DCube.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace {
constexpr int kRings = 8;
constexpr int kSegments = 12;
}  // namespace

C3DSphere::C3DSphere()
{
    SetTypeName("C3DSphere");
    InitObject();
    SetObjectID(k3DSphereCode);
}

C3DSphere::~C3DSphere() = default;

void C3DSphere::InitObject()
{
    C3DObject::InitObject();
    OwnShape = omt_MakeRef<OMedia3DShape>();
    SetShape(OwnShape.get());
}

void C3DSphere::UnInitObject()
{
    ReleaseBuiltShape(*this, OwnShape, OwnMaterial);
    C3DObject::UnInitObject();
}

void C3DSphere::Build(float size, omt_Ref<OMedia3DMaterial> material)
{
    if (!OwnShape) {
        OwnShape = omt_MakeRef<OMedia3DShape>();
        // The toolkit's version is called directly, so ShapeChanged does not run on the still
        // empty shape.
        OMedia3DShapeElement::set_shape(OwnShape.get());
    }
    OwnShape->make_sphere(size, kRings, kSegments);
    OwnMaterial = std::move(material);
    OwnShape->set_material(OwnMaterial.get());
    ShapeChanged();
}

void C3DSphere::InitSphere(float a, float r, float g, float b, float size) { Build(size, BuiltShapeMaterial(a, r, g, b)); }

void C3DSphere::InitSphere(const char* path, float size) { Build(size, BuiltShapeMaterial(path)); }

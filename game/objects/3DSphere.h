// A sphere the game builds itself, plain, coloured or textured; saved in level files. The
// waypoint marker is one.
#pragma once
#include <cstdint>

#include "game/objects/3DObject.h"
#include "toolkit/assets/OMedia3DMaterial.h"

inline constexpr int32_t k3DSphereCode = omt_FourCCFrom("3SPH");

class C3DSphere : public C3DObject {
public:
    C3DSphere();
    ~C3DSphere() override;

    // ---- the element's operations: each makes the shape a sphere of radius `size`
    virtual void InitSphere(float a, float r, float g, float b, float size);
    /// Textured with the image file; untextured when the path is empty.
    virtual void InitSphere(const char* path, float size);

    // ---- game operations
    void InitObject() override;    ///< 3-D object's, then a new empty shape of its own
    void UnInitObject() override;  ///< drops its shape and material, then the 3-D object's

    omt_Ref<OMedia3DShape> OwnShape;        // the element's shape, made in InitObject
    omt_Ref<OMedia3DMaterial> OwnMaterial;  // null until an InitSphere

private:
    void Build(float size, omt_Ref<OMedia3DMaterial> material);
};

// A box the game builds itself: plain, coloured or textured. Debug and marker objects use it;
// the probe cube is the one hidden box that follows the vehicle chase camera.
#pragma once
#include <cstdint>

#include "game/objects/3DObject.h"
#include "toolkit/assets/OMedia3DMaterial.h"

inline constexpr int32_t k3DCubeCode = omt_FourCCFrom("3CUB");

class OMediaDataBase;

class C3DCube : public C3DObject {
public:
    C3DCube();
    ~C3DCube() override;

    // ---- the element's operations: each makes the shape a cube of edge `size` with one material
    virtual void InitCube(OMediaDataBase* database, int32_t materialId, float size);
    virtual void InitCube(float a, float r, float g, float b, float size);
    /// Textured with the image file; untextured when the path is empty.
    virtual void InitCube(const char* path, float size);

    // ---- game operations
    void InitObject() override;    ///< 3-D object's, then a new empty shape of its own
    void UnInitObject() override;  ///< drops its shape and material, then the 3-D object's

    omt_Ref<OMedia3DShape> OwnShape;        // the element's shape, made in InitObject
    omt_Ref<OMedia3DMaterial> OwnMaterial;  // null until an InitCube

private:
    void Build(float size, omt_Ref<OMedia3DMaterial> material);
};

/// The one probe box, hidden and without physics or collision; null when there is none.
class C3DProbeCube;
extern C3DProbeCube* ProbeCube;

class C3DProbeCube : public C3DCube {
public:
    C3DProbeCube();
    ~C3DProbeCube() override;

    // It only marks a place: ceilings and walls mean nothing to it.
    void HitCeiling(const OMedia3DPolygon* polygon) override { (void)polygon; }
    void HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon) override
    {
        (void)normal;
        (void)polygon;
    }
};

// ---- shared by the objects that own a built shape (cubes and spheres)

/// A new material for a built shape: untextured (light mode 2) for an empty path, else one
/// textured with the image file.
omt_Ref<OMedia3DMaterial> BuiltShapeMaterial(const char* path);
/// A new untextured material of that colour (alpha first), light mode 2.
omt_Ref<OMedia3DMaterial> BuiltShapeMaterial(float a, float r, float g, float b);
/// Clears the element's shape and drops the object's own shape and material.
void ReleaseBuiltShape(C3DObject& object, omt_Ref<OMedia3DShape>& shape, omt_Ref<OMedia3DMaterial>& material);

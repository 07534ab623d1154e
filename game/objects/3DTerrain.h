// One terrain mesh of the level, built by the level's game type from its terrain database. Its
// physics set-up enters the mesh's polygons into the collision world; the object itself never
// joins the physics list.
#pragma once
#include <cstdint>

#include "game/objects/3DObject.h"

inline constexpr int32_t k3DTerrainCode = omt_FourCCFrom("3TER");

class C3DTerrain : public C3DObject {
public:
    C3DTerrain();
    ~C3DTerrain() override;

    void InitObject() override;   ///< 3-D object's, then into the world layer
    void InitPhysics() override;  ///< the current shape's polygons into the collision world
    void Update(float dt) override { C3DObject::Update(dt); }
};

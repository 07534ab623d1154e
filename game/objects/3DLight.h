// A light of the 3-D world: a toolkit light with the task-aware game part inside it. Its twelve
// properties are written into the toolkit light when they are applied.
#pragma once
#include <cstdint>

#include "game/objects/TaskObject.h"
#include "toolkit/scene/OMediaLight.h"

inline constexpr int32_t k3DLightCode = omt_FourCCFrom("3LIG");

class C3DLight : public OMediaLight, public CTaskObject {
public:
    C3DLight();
    ~C3DLight() override;

    // ---- the element's operations
    virtual void SetObjectID(int32_t code);  ///< into the element's id and ObjectID
    /// The diffuse colour becomes (r, g, b) with alpha a.
    virtual void InitLight(float a, float r, float g, float b);

    // ---- game operations
    /// Task object's, the type code, into the game world's 3-D layer, then the properties:
    /// "LightType" (0 point, 1 directional, 2 spot; 0), "LightRange" (world units, 10000),
    /// "CAttenuation" (constant attenuation, 1), "DifRed", "DifGreen", "DifBlue" (1 each),
    /// "SpecRed", "SpecGreen", "SpecBlue" (1 each), "AmbRed", "AmbGreen", "AmbBlue" (0 each).
    void InitObject() override;
    void Update(float dt) override { CTaskObject::Update(dt); }
    void PositionChanged() override;
    void RotationChanged() override;
    /// Reset, then the properties into the toolkit light. A type outside 0..2 keeps the
    /// light's type.
    void ApplyProperties() override;

    // ---- fields (design values, edited and stored in level files)
    int32_t LightType = 0;
    float LightRange = 10000.0f;    // world units
    float CAttenuation = 1.0f;
    float DifRed = 1.0f, DifGreen = 1.0f, DifBlue = 1.0f;
    float SpecRed = 1.0f, SpecGreen = 1.0f, SpecBlue = 1.0f;
    float AmbRed = 0.0f, AmbGreen = 0.0f, AmbBlue = 0.0f;
};

/// The toolkit light type for a "LightType" value; -1 for a value outside 0..2.
int ToolkitLightType(int32_t lightType);

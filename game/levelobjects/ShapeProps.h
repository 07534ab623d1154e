// The placed shape props: the trash can and the shape from a named database (fixed shapes), and
// the animated drill, flag and grill. Most only show themselves; the grill opens when Tobin
// touches it.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

inline constexpr int32_t kTrashCanCode = omt_FourCCFrom("3TRS");
inline constexpr int32_t kOmtObjCode = omt_FourCCFrom("3OMT");
inline constexpr int32_t kDiggerCode = omt_FourCCFrom("3DIG");
inline constexpr int32_t kFlagCode = omt_FourCCFrom("3FLA");
inline constexpr int32_t kGrillCode = omt_FourCCFrom("3GRI");

/// Makes `object` a fixed shape (no animation operation runs) showing shape `id` of the level
/// database `database`, unlit. A database or shape that is missing leaves it without a shape
/// (nothing drawn) and traces once. True when the shape was found.
bool SetFixedShape(C3DAnimated& object, const char* database, int32_t id);

/// A trash can: shape 4 of "objects.omt".
class C3DTrashCan : public C3DAnimated {
public:
    C3DTrashCan();
    ~C3DTrashCan() override;
};

/// Any shape of any level database, chosen in the level record:
/// "OmtDatabase" (default "objects.omt"), "OmtIndex" (shape id, 4), "Radius" (the design radius, 5).
/// With "HasCollision" 0 it neither collides nor moves.
class C3DOmtObj : public C3DAnimated {
public:
    C3DOmtObj();
    ~C3DOmtObj() override;
    void PostLoad() override;  ///< the named shape, then the animated base's

    char OmtDatabase[kTextFieldSize];
    int32_t OmtIndex = 4;
};

/// A drill at work: "DRILL" from "drill.ase", tested against its mesh.
class C3DDigger : public C3DAnimated {
public:
    C3DDigger();
    ~C3DDigger() override;
};

/// A flag waving: "DEFAULT" from "flag.ase", touching nothing.
class C3DFlag : public C3DAnimated {
public:
    C3DFlag();
    ~C3DFlag() override;
};

/// A barbecue grill, closed until Tobin touches it; then it stays open.
class C3DGrill : public C3DAnimated {
public:
    C3DGrill();
    ~C3DGrill() override;
    void InitObject() override;  ///< the animated base's, then its three looks and texture
    void Touched(CGameObject* other) override;
};

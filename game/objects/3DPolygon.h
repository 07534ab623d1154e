// A flat textured square in the 3-D world, turned by its own angles (not a billboard). It has
// no properties of its own and takes no part in physics; code places its element directly.
#pragma once
#include <cstdint>

#include "game/objects/TaskObject.h"
#include "toolkit/scene/OMediaCanvasElement.h"

inline constexpr int32_t k3DPolygonCode = omt_FourCCFrom("3POL");

class OMediaDataBase;

class C3DPolygon : public OMediaCanvasElement, public CTaskObject {
public:
    C3DPolygon();
    ~C3DPolygon() override;

    // ---- the element's operations
    virtual void SetObjectID(int32_t code);  ///< into the element's id and ObjectID
    virtual void InitPolygon(OMediaDataBase* database, int32_t id, float size);
    /// An image file (an empty path keeps the current image), then the polygon settings.
    virtual void InitPolygon(const char* path, float size);
    virtual void InitPolygonProperties(float size);

    // ---- game operations
    void InitObject() override;    ///< task object's, then into the game world's 3-D layer
    void UnInitObject() override;  ///< no canvas, then the task object's
    void Update(float dt) override { CTaskObject::Update(dt); }
};

// A sprite: a 2-D image standing in the 3-D world (a camera-facing billboard), with the
// task-aware game part inside it. Its image comes from an asset database when the level's
// objects are post-loaded.
#pragma once
#include <cstdint>

#include "game/objects/TaskObject.h"
#include "toolkit/scene/OMediaCanvasElement.h"

inline constexpr int32_t k3DSpriteCode = omt_FourCCFrom("3SPR");

class OMediaDataBase;

class C3DSprite : public OMediaCanvasElement, public CTaskObject {
public:
    C3DSprite();
    ~C3DSprite() override;

    // ---- the element's operations
    virtual void SetObjectID(int32_t code);  ///< into the element's id and ObjectID
    /// The database's image of that name, then the sprite settings at `size` world units.
    virtual void SetSpriteCanvas(OMediaDataBase* database, const char* name, float size);
    virtual void InitSprite(OMediaDataBase* database, int32_t id, float size);
    /// An image file (an empty path keeps the current image), then the sprite settings.
    virtual void InitSprite(const char* path, float size);
    virtual void InitSpriteProperties(float size);

    // ---- game operations
    /// Task object's, then into the game world's 3-D layer, then the sprite properties:
    /// "SpriteSize" (world units, 100), "SpriteDatabase" ("icons.omt"), "SpriteIndex" (image id, 4).
    void InitObject() override;
    void UnInitObject() override;   ///< task object's, then no canvas
    void InitPhysics() override;    ///< as a 3-D object's
    void Update(float dt) override { CTaskObject::Update(dt); }
    void PositionChanged() override;
    void RotationChanged() override;
    /// Reset, then the image as PostLoad takes it.
    void ApplyProperties() override;
    /// The image "SpriteIndex" of "SpriteDatabase" at "SpriteSize"; a database that does not
    /// open gives image 3 of "icons.omt"; when that fails too the image stays as it was.
    void PostLoad() override;

    // ---- fields (design values, edited and stored in level files)
    int32_t SpriteSize = 100;                 // world units
    char SpriteDatabase[kTextFieldSize];      // asset database of the image
    int32_t SpriteIndex = 4;                  // image id in it

protected:
    using OpenFunction = OMediaDataBase* (*)(const char* name);
    /// The image loading shared by the sprite family: the named database through `open`, else
    /// image 3 of `fallback`.
    void LoadSpriteImage(OpenFunction open, const char* fallback);
};

/// Into the element's id and ObjectID; shared by the canvas-element families.
void SetCanvasObjectID(OMediaCanvasElement& element, CGameObject& object, int32_t code);

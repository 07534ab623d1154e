// Animated textures: a material whose texture canvas is named "a-<digit>..." cycles through the
// canvases "a-1...", "a-2"... of the same database, one frame per period.
#pragma once
#include <string>
#include <vector>

#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMediaCanvas.h"

class OMediaDataBase;
class OMedia3DShape;

/// One animated texture (one per texture name).
struct AnimatedTexture {
    std::string name;                            ///< the texture canvas's name in its database
    std::vector<omt_Ref<OMediaCanvas>> frames;   ///< frame 0 is the texture at registration
    omt_Ref<OMedia3DMaterial> material;          ///< whose texture is swapped
    float clock = 0;                             // s since the last swap
    float period = 0.5f;                         // s per frame
    size_t current = 0;
};

inline constexpr float kDefaultTexturePeriod = 0.5f;  // s, when the material stores 0

/// Registers every material of the shape whose texture's name begins with "a-".
void AddAnimatedTextures(OMediaDataBase* database, OMedia3DShape* shape);
/// Nothing when a record of the texture's name exists already; otherwise frame 0 and the
/// frames 1 to 9 found in the database, up to the first missing one.
void BuildTextureAnimation(OMediaDataBase* database, OMedia3DMaterial* material, float period);
/// Each record at most one frame further per call.
void UpdateAnimatedTextures(float dt);
/// Drops every record (the canvases belong to their database).
void ResetAnimatedTextures();

const std::vector<AnimatedTexture>& AnimatedTextures();

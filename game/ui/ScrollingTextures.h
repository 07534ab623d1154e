// Terrain polygons whose texture slides: the registry the level game fills while it builds its
// terrain, the per-frame scroll, and the speeds that texture ids 800 to 869 ask for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class OMedia3DPolygon;
class OMedia3DShape;

/// One sliding polygon.
struct ScrollingTexture {
    OMedia3DPolygon* polygon = nullptr;  // of the terrain shape, not owned
    OMedia3DShape* shape = nullptr;      // that shape, when known: told of each scroll
    float du = 0;                        // texture units/s along u
    float dv = 0;                        // texture units/s along v
};

/// Every registered polygon in registration order; lives for the whole run.
extern std::vector<ScrollingTexture> ScrollingTextures;

/// Appends a record and returns the new count. A null polygon is refused with a trace (the count
/// stays).
int32_t AddScrollingTexture(OMedia3DPolygon* polygon, float du, float dv);
/// Empties the list; a level does this before it builds its terrain, so no record outlives the
/// terrain it points into.
void ClearScrollingTextures();
/// Every corner of every registered polygon, in order: u += du * dt, v += dv * dt (s); the
/// coordinates grow without wrapping. Each record's shape counts a change (every shape does, for
/// a record without one). Allocates nothing.
void UpdateScrollingTextures(float dt);
size_t ScrollingTextureCount();

/// The scroll speed a texture id asks for: ids 800 to 869, in bands of ten. False (du and dv
/// untouched) for any other id.
bool ScrollSpeedForTextureId(int32_t id, float& du, float& dv);

// Picking: which element, and which polygon of its shape, a screen pixel shows. The ray goes
// from the camera through the pixel (60 degrees vertical field of view over the viewport's
// bounds) and meets every drawn polygon of every shown shape element in the world's 3-D layers,
// and the rectangle of every shown picture there (width x height facing the camera at its
// centre; no shape, no polygon); the nearest hit wins. Layers with their own matrix (the sky) turn with the camera and stand
// for what lies at infinity, so they are never picked; nor are hidden polygons (flags 4).
#pragma once
#include <cstddef>

class OMediaElement;
class OMedia3DShape;
class OMediaViewPort;
class OMediaWorld;

struct OMediaPickResult {
    int x = 0, y = 0;                  ///< the pixel asked about (window pixels of the mode)
    OMediaElement* element = nullptr;  ///< null: the pixel shows no shape
    OMedia3DShape* shape = nullptr;    ///< null for a picture
    long polygon = -1;                 ///< index into the shape's polygons; -1 with none
    float distance = 0;                ///< along the ray, in world units
};

/// Fills `result` for the pixel (x, y) of the viewport; true when something was hit. A viewport
/// without a world or bounds hits nothing.
bool omt_Pick(const OMediaViewPort& viewport, int x, int y, OMediaPickResult& result);

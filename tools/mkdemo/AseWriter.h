// Writes meshes as ASE text, the exporter's form that our converter reads: geometry is given in
// the game's axes (y up, normal (b - a) x (c - a)) and written z-up with the exporter's winding.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/core/OMedia3DVector.h"

namespace mkdemo {

struct AseTri {
    uint32_t v[3] = {0, 0, 0};
    float u[3] = {0, 0, 0}, t[3] = {0, 0, 0};  ///< texture u, v per corner (v from the top)
    int32_t mtlid = 0;
};

struct AseMesh {
    std::vector<OMedia3DVector> vertices;
    std::vector<AseTri> tris;

    /// A quad of corners clockwise seen from its front, mapped onto the texture rectangle
    /// (u0, v0)-(u1, v1), as two triangles.
    void add_quad(const OMedia3DVector& a, const OMedia3DVector& b, const OMedia3DVector& c, const OMedia3DVector& d,
                  int32_t mtlid, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
    /// A box between two corners; faces point out (or in, for a sky).
    void add_box(const OMedia3DVector& lo, const OMedia3DVector& hi, int32_t mtlid, float u0 = 0, float v0 = 0,
                 float u1 = 1, float v1 = 1, bool inward = false);
};

class AseWriter {
public:
    void scene(long firstFrame, long lastFrame, int frameSpeed, int ticksPerFrame);
    /// One object; `frames` (may be empty) are its vertex positions at each animation frame,
    /// `frameTicks` apart.
    void add_object(const std::string& name, const AseMesh& mesh,
                    const std::vector<std::vector<OMedia3DVector>>& frames = {}, long frameTicks = 160);
    const std::string& text() const { return mText; }

private:
    void mesh(const AseMesh& m, const std::vector<OMedia3DVector>& positions, long time, bool full, int indent);
    std::string mText = "*3DSMAX_ASCIIEXPORT\t200\n*COMMENT \"Tobin Proxium demo data, generated\"\n";
};

}  // namespace mkdemo

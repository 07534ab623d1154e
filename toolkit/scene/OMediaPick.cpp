/*
 * Finds what a pixel shows by casting one ray from the camera and testing it against each element
 * of the world. Pictures are tested as rectangles in camera space, shapes triangle by triangle in
 * their own space. Both give the hit as the same multiple t of dir, so one running best can
 * compare them, and t becomes a world distance only at the end.
 */
#include "toolkit/scene/OMediaPick.h"

#include <cmath>

#include "toolkit/scene/OMedia3DShapeElement.h"
#include "toolkit/scene/OMediaCanvasElement.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/scene/OMediaSceneMath.h"
#include "toolkit/scene/OMediaViewPort.h"
#include "toolkit/scene/OMediaWorld.h"

namespace {
OMedia3DVector Cross(const OMedia3DVector& a, const OMedia3DVector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const OMedia3DVector& a, const OMedia3DVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

/// Both sides count: the editor picks what it sees, culled or not.
bool RayTriangle(const OMedia3DVector& o, const OMedia3DVector& d, const OMedia3DVector& a, const OMedia3DVector& b,
                 const OMedia3DVector& c, float& t)
{
    // This is the Möller-Trumbore test: u and v are the hit's weights along the edges e1 and e2,
    // and the point lies inside when neither is negative and their sum is at most 1. t counts in
    // lengths of d.
    const OMedia3DVector e1 = b - a, e2 = c - a;
    const OMedia3DVector p = Cross(d, e2);
    const float det = Dot(e1, p);
    // A determinant near zero means the ray runs parallel to the triangle or the triangle has no
    // area, and dividing by it would give useless weights.
    if (std::fabs(det) < 1e-9f)
        return false;
    const float inv = 1.0f / det;
    const OMedia3DVector s = o - a;
    const float u = Dot(s, p) * inv;
    if (u < 0 || u > 1)
        return false;
    const OMedia3DVector q = Cross(s, e1);
    const float v = Dot(d, q) * inv;
    if (v < 0 || u + v > 1)
        return false;
    t = Dot(e2, q) * inv;
    // A hit with negative t lies behind the ray's start.
    return t > 0;
}
}  // namespace

bool omt_Pick(const OMediaViewPort& viewport, int x, int y, OMediaPickResult& result)
{
    result = OMediaPickResult{};
    result.x = x;
    result.y = y;
    OMediaWorld* world = viewport.getworld();
    const OMediaRect& b = viewport.get_bounds();
    if (!world || b.width() <= 0 || b.height() <= 0)
        return false;
    const float half = std::tan(omc_FieldOfViewY * 0.5f * 3.14159265f / 180.0f);
    const float aspect = float(b.width()) / float(b.height());
    // Half a pixel is added to aim at the pixel's centre. In a 640 wide viewport x = 320 gives 2 *
    // 320.5 / 640 - 1, about 0.0016, just right of the middle. ey is flipped because rows grow
    // downwards while y points up.
    const float ex = (2.0f * (float(x - b.left) + 0.5f) / float(b.width()) - 1.0f) * half * aspect;
    const float ey = (1.0f - 2.0f * (float(y - b.top) + 0.5f) / float(b.height())) * half;
    const OMediaRotation camera = OMediaRotation::from_angles(viewport.anglex, viewport.angley, viewport.anglez);
    const OMedia3DVector origin{viewport.x, viewport.y, viewport.z};
    const OMedia3DVector dir = camera.apply({ex, ey, 1.0f});

    float best = 0;
    // An element without a layer is never picked, even when it is linked to the world.
    auto pickable = [](const OMediaElement* e) {
        const OMediaLayer* layer = e->getlayer();
        return !e->hidden() && layer && !(layer->flags & (omlf_2D | omlf_OwnMatrix)) && (layer->flags & omlf_Visible);
    };
    for (OMediaElement* e : world->elements()) {
        // A picture in the scene: the rectangle it covers, facing the camera, at its depth.
        if (auto* ce = dynamic_cast<OMediaCanvasElement*>(e); ce && pickable(ce)) {
            // The transposed rotation is the inverse one, so this is the picture's centre as seen
            // from the camera.
            const OMedia3DVector local = camera.apply_transposed(OMedia3DVector{ce->x, ce->y, ce->z} - origin);
            if (local.z <= omc_NearPlane)
                continue;
            const float t = local.z;  // dir's z in camera space is 1
            // At depth t the ray passes through (ex * t, ey * t). best means nothing until a first
            // hit exists, hence the test of result.element; on equal depths the earlier hit stays.
            if (std::fabs(ex * t - local.x) <= ce->get_width() / 2 && std::fabs(ey * t - local.y) <= ce->get_height() / 2 &&
                (!result.element || t < best)) {
                best = t;
                result.element = ce;
                result.shape = nullptr;
                result.polygon = -1;
            }
            continue;
        }
        auto* se = dynamic_cast<OMedia3DShapeElement*>(e);
        if (!se || !se->get_shape() || !pickable(se))
            continue;
        // Asking for the drawn vertices means that an animated shape is hit in its current pose.
        const std::vector<OMedia3DVector>* verts = se->get_draw_vertices();
        if (!verts)
            continue;
        OMedia3DShape* shape = se->get_shape();
        const OMediaRotation r = OMediaRotation::from_angles(se->anglex, se->angley, se->anglez);
        const OMedia3DVector at{se->x, se->y, se->z};
        // Into the element's own space once, instead of every vertex into the world's.
        const OMedia3DVector lo = r.apply_transposed(origin - at);
        // Rotation keeps lengths, so t found with this direction can be compared with that of
        // other elements.
        const OMedia3DVector ld = r.apply_transposed(dir);
        const auto& polys = shape->polygons();
        for (size_t p = 0; p < polys.size(); ++p) {
            const OMedia3DPolygon& poly = polys[p];
            if (poly.get_flags() & 4)
                continue;
            const size_t n = poly.get_num_points();
            // The polygon is split into a fan around point 0: five points give (0,1,2), (0,2,3)
            // and (0,3,4). Writing i + 1 < n also keeps the unsigned count from wrapping when a
            // polygon has no points.
            for (size_t i = 1; i + 1 < n; ++i) {
                const uint32_t i0 = poly.get_point(0), i1 = poly.get_point(i), i2 = poly.get_point(i + 1);
                if (i0 >= verts->size() || i1 >= verts->size() || i2 >= verts->size())
                    continue;
                float t = 0;
                if (RayTriangle(lo, ld, (*verts)[i0], (*verts)[i1], (*verts)[i2], t) &&
                    (!result.element || t < best)) {
                    best = t;
                    result.element = se;
                    result.shape = shape;
                    result.polygon = long(p);
                }
            }
        }
    }
    if (!result.element)
        return false;
    // dir's length is not 1: the distance is along the unit ray.
    result.distance = best * std::sqrt(Dot(dir, dir));
    return true;
}

// Reads arbitrary bytes as a binary mesh payload. A refused payload leaves the shape empty; an
// accepted one has corners inside its vertices, finite values only, and writes back the same. The
// read from memory answers as the stream read does.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/io/OMediaStreamOperators.h"

namespace {
bool Finite(const OMedia3DVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OMediaMemStream in(data, size);
    OMedia3DShape s;
    std::vector<int32_t> ids;
    std::string why;
    const bool ok = s.read_mesh(in, ids, &why);
    OMedia3DShape m;
    std::vector<int32_t> mIds;
    std::string mWhy;
    if (m.read_mesh(data, size, mIds, &mWhy) != ok || mWhy != why || mIds != ids || m.vertices() != s.vertices() ||
        m.get_num_polygons() != s.get_num_polygons())
        abort();
    if (!ok) {
        if (why.empty() || !s.vertices().empty() || !s.polygons().empty() || !ids.empty())
            abort();
        return 0;
    }
    if (ids.size() != s.get_num_polygons() || s.vertices().size() > OMedia3DShape::kMaxVertices)
        abort();
    for (const OMedia3DVector& v : s.vertices())
        if (!Finite(v))
            abort();
    for (const OMedia3DPolygon& p : s.polygons()) {
        if (p.get_num_points() > OMedia3DShape::kMaxCorners || !Finite(p.get_normal()))
            abort();
        for (const OMedia3DPolygonCorner& c : p.corners)
            if (c.vertex >= s.vertices().size() || !std::isfinite(c.u) || !std::isfinite(c.v))
                abort();
    }
    OMediaMemStream out;
    if (!s.write_mesh(out, &ids))
        abort();
    out.setposition(0);
    OMedia3DShape back;
    std::vector<int32_t> backIds;
    if (!back.read_mesh(out, backIds) || back.vertices() != s.vertices() || backIds != ids ||
        back.get_num_polygons() != s.get_num_polygons())
        abort();
    return 0;
}

// A mesh: vertices and polygons. Each polygon lists its corners (vertex index and u/v), carries a
// stored normal, a material and a 16-bit flags word (4: not drawn, not collided). Radius and
// bounding box are kept up to date by compute_bounds(), which every builder and loader calls.
//
// Coordinates: left-handed, x right, y up, z forward. A polygon's front side is the one its
// normal points to, and the normal of corners a, b, c is (b - a) x (c - a): seen from the front,
// corners run clockwise.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMediaDBObject.h"
#include "toolkit/core/OMedia3DVector.h"

class OMediaStreamOperators;

// Polygon flags word.
inline constexpr uint16_t om3dpf_Hidden = 4;  ///< the whole word equal to 4: not drawn

struct OMedia3DPolygonCorner {
    uint32_t vertex = 0;  ///< index into the shape's vertices
    float u = 0, v = 0;   ///< texture coordinates, (0, 0) the top-left of the canvas
};

class OMedia3DPolygon {
public:
    std::vector<OMedia3DPolygonCorner> corners;

    size_t get_num_points() const { return corners.size(); }
    uint32_t get_point(size_t i) const { return corners[i].vertex; }  ///< i < get_num_points()

    const OMedia3DVector& get_normal() const { return mNormal; }
    void set_normal(const OMedia3DVector& n) { mNormal = OMedia3DVector(n.x, n.y, n.z, 0); }

    OMedia3DMaterial* get_material() const { return mMaterial.get(); }
    void set_material(OMedia3DMaterial* m) { mMaterial = m; }

    uint16_t get_flags() const { return mFlags; }
    void set_flags(uint16_t f) { mFlags = f; }

private:
    OMedia3DVector mNormal{0, 1, 0, 0};
    omt_Ref<OMedia3DMaterial> mMaterial;
    uint16_t mFlags = 0;
};

/// Axis-aligned box; values() order is min x, min y, min z, max x, max y, max z.
struct OMedia3DBox {
    float minx = 0, miny = 0, minz = 0, maxx = 0, maxy = 0, maxz = 0;
    float value(int i) const;  ///< 0..5 in the order above; 0 outside
};

class OMedia3DShape : public OMediaDBObject {
public:
    static constexpr uint32_t kMaxVertices = 1u << 20;   ///< caps of loaders and converters
    static constexpr uint32_t kMaxPolygons = 1u << 20;
    static constexpr uint32_t kMaxCorners = 64;           ///< per polygon

    omt_FourCC db_type() const override { return ommt_Shape; }

    // ---- geometry (points, w = 1)
    // The writable accessors count as a change (see change_count).
    std::vector<OMedia3DVector>& vertices()
    {
        ++mChanges;
        return mVertices;
    }
    const std::vector<OMedia3DVector>& vertices() const { return mVertices; }
    std::vector<OMedia3DPolygon>& polygons()
    {
        ++mChanges;
        return mPolygons;
    }
    const std::vector<OMedia3DPolygon>& polygons() const { return mPolygons; }
    size_t get_num_polygons() const { return mPolygons.size(); }
    /// The i-th vertex of polygon p; (0, 0, 0, 1) when either index is out of range.
    OMedia3DVector get_polygon_vertex(size_t p, size_t i) const;
    void clear();

    // ---- computed at load and by the builders
    /// Radius (largest distance of a vertex from the origin) and bounding box from the vertices.
    void compute_bounds();
    float get_radius() const { return mRadius; }
    const OMedia3DBox& get_bounding_box() const { return mBox; }
    /// Each polygon's stored normal from its first three corners (polygons with fewer keep theirs).
    void compute_normals();

    // ---- materials
    /// Gives every polygon this material.
    void set_material(OMedia3DMaterial* m);
    /// Every distinct material of the polygons, in first-use order (nulls left out).
    std::vector<OMedia3DMaterial*> get_materials() const;
    /// Calls `f` with each of those materials, in the same order, without allocating (effects
    /// that recolour a shape every frame use it).
    template <class F>
    void for_each_material(F&& f) const
    {
        for (size_t i = 0; i < mPolygons.size(); ++i) {
            OMedia3DMaterial* m = mPolygons[i].get_material();
            if (!m || (i > 0 && mPolygons[i - 1].get_material() == m))
                continue;  // materials come in runs: only a run's start can be new
            bool seen = false;
            for (size_t j = 0; j < i && !seen; ++j)
                seen = mPolygons[j].get_material() == m;
            if (!seen)
                f(m);
        }
    }

    // ---- changes, so a renderer need not compare the geometry with its copy every frame
    /// Counts the calls that may have changed the geometry: the writable accessors, the builders,
    /// the loaders and the material and normal setters. Equal counts mean the same geometry,
    /// unless some code wrote polygons it kept a pointer to since; such code calls changed().
    uint64_t change_count() const { return mChanges; }
    void changed() { ++mChanges; }
    /// For code that writes polygons it keeps without knowing their shape: every shape counts as
    /// changed once more.
    static void all_changed() { ++sAllChanges; }
    static uint64_t all_changes() { return sAllChanges; }

    /// The shape's own flag byte (the game clears it; renderers ignore it).
    uint8_t get_flag_byte() const { return mFlagByte; }
    void set_flag_byte(uint8_t b) { mFlagByte = b; }

    // ---- builders (replace the geometry; polygons get no material)
    /// A cube of edge `size` centred on the origin, six quads with u/v 0..1. `options` is unused
    /// and kept for callers that pass 0.
    void make_cube(float size, int options = 0);
    /// A sphere of radius `size` centred on the origin: `rings` bands from pole to pole
    /// (at least 2) and `segments` around (at least 3).
    void make_sphere(float size, int rings, int segments);

    // ---- the binary mesh payload of databases (format in docs/formats/omt.md). Materials are
    // written as their database ids; reading leaves them null and reports the ids, so the
    // database can resolve them.
    bool write_mesh(OMediaStreamOperators& out, const std::vector<int32_t>* materialIds = nullptr) const;
    /// Reads a mesh payload; false (shape emptied, `error` set) on a bad payload. `materialIds`
    /// receives one id per polygon (-1 for none).
    bool read_mesh(OMediaStreamOperators& in, std::vector<int32_t>& materialIds, std::string* error = nullptr);
    /// The same read from a payload in memory (what databases hold), without a stream call per
    /// value; the outcome, error text included, is the stream read's.
    bool read_mesh(const void* data, size_t size, std::vector<int32_t>& materialIds, std::string* error = nullptr);

private:
    std::vector<OMedia3DVector> mVertices;
    std::vector<OMedia3DPolygon> mPolygons;
    float mRadius = 0;
    OMedia3DBox mBox;
    uint8_t mFlagByte = 0;
    uint64_t mChanges = 0;
    static inline uint64_t sAllChanges = 0;
};

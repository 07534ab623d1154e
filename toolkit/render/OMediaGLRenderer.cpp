// Buffer objects are GL 1.5, in the library's link-time ABI.
#define GL_GLEXT_PROTOTYPES 1
#include "toolkit/render/OMediaGLRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/render/OMediaGL.h"
#include "toolkit/scene/OMedia3DShapeElement.h"
#include "toolkit/scene/OMediaCanvasElement.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/scene/OMediaLight.h"
#include "toolkit/scene/OMediaSceneMath.h"
#include "toolkit/scene/OMediaWorld.h"
#include "toolkit/video/OMediaWindow.h"

namespace {
constexpr int kMaxLights = 8;          // what fixed-function GL guarantees
constexpr int kAtlasSize = 512;        // one texture for the small pictures of 2-D layers
constexpr int kAtlasMaxPicture = 64;   // glyphs and HUD items; larger pictures keep their own
// Textures and buffers nobody drew for this long go: long enough that a picture a scene shows once
// in a cycle of some seconds (a screen changing its pictures) stays loaded between its turns.
constexpr uint64_t kUnusedFrames = 900;
// Entries of the texture and atlas tables made with the renderer and kept when one goes, so that
// a picture first drawn in play, or drawn again after it went, allocates no entry.
constexpr size_t kSpareEntries = 128;

/// The nodes of an unordered map kept for reuse: an entry that goes gives its node back, a new
/// entry takes one (it allocates only when none is left).
template <class Map>
class SpareNodes {
public:
    /// `count` nodes made now, under keys the map does not hold.
    void fill(Map& map, size_t count)
    {
        mSpare.reserve(mSpare.size() + count + 64);
        for (size_t i = 0; i < count; ++i) {
            typename Map::key_type key = ~typename Map::key_type(0);
            while (map.count(key))
                --key;
            mSpare.push_back(map.extract(map.emplace(key, typename Map::mapped_type{}).first));
        }
    }
    /// The entry of `key`, made from a spare node when the map has none.
    typename Map::mapped_type& at(Map& map, const typename Map::key_type& key)
    {
        auto it = map.find(key);
        if (it != map.end())
            return it->second;
        if (mSpare.empty())
            return map[key];
        typename Map::node_type node = std::move(mSpare.back());
        mSpare.pop_back();
        node.key() = key;
        node.mapped() = typename Map::mapped_type{};
        return map.insert(std::move(node)).position->second;
    }
    /// Erases the entry at `it`, keeping its node; the next entry's iterator.
    typename Map::iterator erase(Map& map, typename Map::iterator it)
    {
        auto next = std::next(it);
        if (mSpare.size() < mSpare.capacity())
            mSpare.push_back(map.extract(it));
        else
            map.erase(it);
        return next;
    }
    void clear(Map& map)
    {
        for (auto it = map.begin(); it != map.end();)
            it = erase(map, it);
    }

private:
    std::vector<typename Map::node_type> mSpare;
};

struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    float r, g, b, a;  // used by the quads, whose colours differ from piece to piece
};

GLenum glFactor(int f)
{
    switch (f) {
    case omblendfc_Zero: return GL_ZERO;
    case omblendfc_One: return GL_ONE;
    case omblendfc_DstColor: return GL_DST_COLOR;
    case omblendfc_InvDstColor: return GL_ONE_MINUS_DST_COLOR;
    case omblendfc_SrcColor: return GL_SRC_COLOR;
    case omblendfc_InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case omblendfc_SrcAlpha: return GL_SRC_ALPHA;
    case omblendfc_InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    default: return GL_ONE;
    }
}

bool isOpaquePair(int src, int dest) { return src == omblendfc_One && dest == omblendfc_Zero; }

bool materialBlended(const OMedia3DMaterial* m)
{
    return m && ((m->get_flags() & om3dmf_Blending) || !isOpaquePair(m->get_blend_src(), m->get_blend_dest()));
}

bool canvasBlended(const OMediaCanvasElement& e)
{
    return !isOpaquePair(e.get_blend_src(), e.get_blend_dest()) || e.get_color().alpha < 1.0f;
}

// The pair a canvas element draws with: alpha makes it translucent even with the opaque pair.
void canvasPair(const OMediaCanvasElement& e, bool blended, int& src, int& dest)
{
    src = e.get_blend_src();
    dest = e.get_blend_dest();
    if (blended && isOpaquePair(src, dest)) {
        src = omblendfc_SrcAlpha;
        dest = omblendfc_InvSrcAlpha;
    }
}

const OMedia3DMaterial& defaultMaterial()
{
    static const OMedia3DMaterial* m = [] {
        auto* mat = new OMedia3DMaterial;
        mat->retain();  // lives for the run
        mat->set_light_mode(om3dlm_Unlit);
        return mat;
    }();
    return *m;
}

uint64_t mix(uint64_t h, uint64_t v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

uint32_t floatBits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// What a polygon contributed to its shape's buffers, kept to see each frame whether the game
// changed it in place (a change rebuilds the buffers). Its corners are kept apart: scrolling
// textures move their u/v every pass, and only the u/v are sent again then.
static_assert(sizeof(OMedia3DPolygonCorner) == 12, "corners are compared as bytes");

struct PolygonShadow {
    const OMedia3DMaterial* material;
    uint32_t nx, ny, nz;
    uint32_t flags;
    uint32_t firstCorner, count;
};

// What one blended piece needs to be drawn later, in depth order.
struct BlendItem {
    float depth;                             // eye z of its centre (more negative is farther)
    uint32_t order;                          // arrival: equal depths keep it
    const OMedia3DMaterial* material;        // shape polygons
    const OMediaCanvasElement* canvas;       // canvas quads
    uint32_t first, count;                   // vertices in the blend pool, drawn as a fan
    uint8_t lightMask;
};

// A 2-D picture in draw order.
struct Picture {
    const OMediaCanvasElement* element;
    float depth;
    uint32_t order;
};

// One material's triangles in a shape's index buffer, and its polygons (for the blended pass).
struct MeshGroup {
    const OMedia3DMaterial* material = nullptr;
    int lightMode = 0;  // the material's when the buffers were made
    uint32_t firstIndex = 0, indexCount = 0;
    uint32_t firstRange = 0, rangeCount = 0;  // its pieces of a chunked shape
};

// Large shapes are cut into spatial chunks, each with its own bounding sphere (shape space), so
// parts outside the view are not sent, and parts wholly inside need no clipping in the driver.
constexpr uint32_t kChunkMinTriangles = 1024;
constexpr uint32_t kChunkTriangles = 128;  // about, a chunk

struct MeshChunk {
    float x = 0, y = 0, z = 0, radius = 0;
};
// A group's triangles in one chunk: consecutive in the index buffer, chunks in order.
struct ChunkRange {
    uint32_t chunk, firstIndex, indexCount;
};

// A shape's geometry in GL buffers, in the shape's own space: positions, normals and u/v of every
// distinct corner, and the triangles of each material.
struct ShapeMesh {
    omt_Ref<OMedia3DShape> shape;  // kept, so the address is not reused while cached
    GLuint vbo = 0, ibo = 0;
    uint32_t vertexCount = 0;      // in the buffer
    std::vector<PolygonShadow> shadow;         // per polygon of the shape
    std::vector<OMedia3DPolygonCorner> shadowCorners;
    bool ownCorners = false;                   // every corner its own vertex (moving u/v)
    std::vector<OMedia3DVector> uploaded;      // source positions the buffer holds
    std::vector<uint32_t> vertexSource;        // buffer vertex -> source vertex
    std::vector<float> positions, normals, uvs;
    std::vector<MeshGroup> groups;             // materials in first-use order
    std::vector<uint32_t> drawPolygons;        // drawable polygons in order: polygon index
    std::vector<uint32_t> drawGroups;          // ... and its group
    std::vector<uint32_t> cornerStart;         // ... and where its corners start in cornerVertices
    std::vector<uint32_t> cornerVertices;      // buffer vertex of every corner
    std::vector<MeshChunk> chunks;             // none: the shape is drawn whole
    std::vector<ChunkRange> ranges;            // per group, in chunk order
    std::vector<uint32_t> triangles;           // the index buffer, kept for the chunks' spheres
    float radius = 0;
    uint64_t lastUsed = 0;
    uint64_t changes = 0, allChanges = 0;      // the shape's change counts the copy was checked at
};

struct MeshKey {
    const void* shape;
    const void* source;
    bool operator==(const MeshKey&) const = default;
};
struct MeshKeyHash {
    size_t operator()(const MeshKey& k) const
    {
        return size_t(mix(uint64_t(reinterpret_cast<uintptr_t>(k.shape)), uint64_t(reinterpret_cast<uintptr_t>(k.source))));
    }
};

struct CornerKey {
    uint32_t vertex, nx, ny, nz, u, v;
    bool operator==(const CornerKey&) const = default;
};
struct CornerKeyHash {
    size_t operator()(const CornerKey& k) const
    {
        uint64_t h = mix(k.vertex, k.nx);
        h = mix(h, (uint64_t(k.ny) << 32) | k.nz);
        return size_t(mix(h, (uint64_t(k.u) << 32) | k.v));
    }
};
struct MaterialKeyHash {
    size_t operator()(const OMedia3DMaterial* m) const { return size_t(mix(0, uint64_t(uintptr_t(m)))); }
};
// A key-to-index table kept from one mesh build to the next: a shape rebuilt every frame (its
// materials swapped by an animation) reuses its slots instead of allocating map nodes.
template <class Key, class Hash>
class FlatIndex {
public:
    void reset(size_t expected)
    {
        size_t cap = 16;
        while (cap < expected * 2)
            cap <<= 1;
        if (mKeys.size() < cap) {
            mKeys.resize(cap);
            mValues.resize(cap);
            mStamps.assign(cap, 0);
            mGeneration = 0;
        }
        mMask = cap - 1;
        if (++mGeneration == 0) {
            std::fill(mStamps.begin(), mStamps.end(), 0);
            mGeneration = 1;
        }
    }
    /// The value kept for the key, or the given one stored; true when it was stored.
    std::pair<uint32_t*, bool> try_emplace(const Key& key, uint32_t value)
    {
        for (size_t i = Hash{}(key) & mMask;; i = (i + 1) & mMask) {
            if (mStamps[i] != mGeneration) {
                mStamps[i] = mGeneration;
                mKeys[i] = key;
                mValues[i] = value;
                return {&mValues[i], true};
            }
            if (mKeys[i] == key)
                return {&mValues[i], false};
        }
    }

private:
    std::vector<Key> mKeys;
    std::vector<uint32_t> mValues;
    std::vector<uint32_t> mStamps;
    uint32_t mGeneration = 0;
    size_t mMask = 0;
};
}  // namespace

struct OMediaGLRenderer::Impl {
    std::unique_ptr<OMediaRenderContext> context;
    bool stateReady = false;

    // textures by canvas serial; parameters are set when made and only change with their use
    struct Texture {
        GLuint id = 0;
        uint32_t revision = 0;
        uint64_t lastUsed = 0;
        GLint filter = 0, wrap = 0;
    };
    std::unordered_map<uint64_t, Texture> textures;
    SpareNodes<std::unordered_map<uint64_t, Texture>> spareTextures;
    uint64_t frame = 0;

    // the atlas of small 2-D pictures: shelves of slots, each with a one-pixel border of its
    // own edge pixels, so filtering reads what clamping to the edge would
    // A place in the atlas, border included.
    struct AtlasPlace {
        int x = 0, y = 0, w = 0, h = 0;
    };
    struct AtlasSlot {
        int x = 0, y = 0, w = 0, h = 0;  // the picture
        AtlasPlace place;                // what it holds, given back whole when it goes
        uint32_t revision = 0;
        uint64_t lastUsed = 0;
    };
    GLuint atlas = 0;
    GLint atlasFilter = 0;
    int shelfX = 0, shelfY = 0, shelfH = 0;
    bool atlasFull = false;  // emptied at the next collection; what is still drawn comes back
    unsigned long atlasRestarts = 0;
    std::unordered_map<uint64_t, AtlasSlot> atlasSlots;
    SpareNodes<std::unordered_map<uint64_t, AtlasSlot>> spareAtlasSlots;
    std::vector<AtlasPlace> atlasFree;
    std::vector<uint32_t> atlasScratch;

    std::unordered_map<MeshKey, ShapeMesh, MeshKeyHash> meshes;
    // A mesh build's scratch, kept so that rebuilding a shape allocates nothing once warm.
    std::vector<OMedia3DVector> buildNormals;
    std::vector<uint32_t> buildOrder;
    FlatIndex<CornerKey, CornerKeyHash> buildCorners;
    FlatIndex<const OMedia3DMaterial*, MaterialKeyHash> buildGroups;

    // reused every frame
    std::vector<std::vector<OMediaElement*>> byLayer;
    std::vector<BlendItem> blendItems;
    std::vector<Vertex> blendVertices;
    std::vector<BlendItem> keptBlendItems;  // a layer's blended pieces while the sky goes behind it
    std::vector<Vertex> keptBlendVertices;
    std::vector<uint32_t> indices;
    std::vector<Vertex> quads;
    std::vector<Picture> pictures;
    std::vector<const OMediaLight*> lights;
    std::vector<uint8_t> chunkClasses;  // of the shape being drawn: 0 outside, 1 at the edge, 2 inside

    unsigned long triangles = 0;
    std::vector<uint8_t> readback;

    // per layer
    bool layerLit = false;
    bool layerCull = false;
    bool bilinear = false;
    uint8_t enabledLights = 0;
    float viewTanX = 1, viewTanY = 1, viewNear = 0, viewFar = 0;
    float viewLenX = 1, viewLenY = 1;

    ~Impl()
    {
        if (context && context->make_current()) {
            for (auto& [serial, t] : textures)
                glDeleteTextures(1, &t.id);
            for (auto& [key, m] : meshes)
                delete_mesh_buffers(m);
            if (atlas)
                glDeleteTextures(1, &atlas);
        }
        textures.clear();
        meshes.clear();
    }

    void init_state()
    {
        glFrontFace(GL_CW);  // our front faces run clockwise on screen
        glCullFace(GL_BACK);
        glEnable(GL_NORMALIZE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        const GLfloat noAmbient[4] = {0, 0, 0, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, noAmbient);
        glShadeModel(GL_SMOOTH);
        glHint(GL_FOG_HINT, GL_NICEST);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        textures.reserve(256);
        atlasSlots.reserve(256);
        spareTextures.fill(textures, kSpareEntries);
        spareAtlasSlots.fill(atlasSlots, kSpareEntries);
        atlasFree.reserve(64);
        meshes.reserve(64);
        stateReady = true;
    }

    // ---- textures

    static void set_texture_parameters(GLint filter, GLint wrap)
    {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    bool bind_texture(OMediaCanvas* canvas, bool repeat)
    {
        if (!canvas || canvas->get_width() <= 0 || canvas->get_height() <= 0 || !std::as_const(*canvas).pixels()) {
            glDisable(GL_TEXTURE_2D);
            return false;
        }
        const GLint filter = bilinear ? GL_LINEAR : GL_NEAREST;
        const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        Texture& t = spareTextures.at(textures, canvas->serial());
        if (!t.id) {
            glGenTextures(1, &t.id);
            t.revision = canvas->revision() + 1;  // forces the first upload
            glBindTexture(GL_TEXTURE_2D, t.id);
            set_texture_parameters(filter, wrap);
            t.filter = filter;
            t.wrap = wrap;
        } else {
            glBindTexture(GL_TEXTURE_2D, t.id);
        }
        if (t.revision != canvas->revision()) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, canvas->get_width(), canvas->get_height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, std::as_const(*canvas).pixels());
            t.revision = canvas->revision();
        }
        t.lastUsed = frame;
        if (t.filter != filter) {  // a canvas drawn in layers of both filterings
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            t.filter = filter;
        }
        if (t.wrap != wrap) {  // a canvas both a material texture and a picture
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            t.wrap = wrap;
        }
        glEnable(GL_TEXTURE_2D);
        return true;
    }

    void bind_atlas()
    {
        const GLint filter = bilinear ? GL_LINEAR : GL_NEAREST;
        glBindTexture(GL_TEXTURE_2D, atlas);
        if (atlasFilter != filter) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            atlasFilter = filter;
        }
        glEnable(GL_TEXTURE_2D);
    }

    void upload_slot(const AtlasSlot& s, const OMediaCanvas& c)
    {
        const int bw = s.w + 2, bh = s.h + 2;
        atlasScratch.resize(size_t(bw) * size_t(bh));
        const uint8_t* px = c.pixels();
        for (int y = 0; y < bh; ++y) {
            const int sy = std::clamp(y - 1, 0, s.h - 1);
            for (int x = 0; x < bw; ++x) {
                const int sx = std::clamp(x - 1, 0, s.w - 1);
                std::memcpy(&atlasScratch[size_t(y) * size_t(bw) + size_t(x)], px + (size_t(sy) * size_t(s.w) + size_t(sx)) * 4, 4);
            }
        }
        glBindTexture(GL_TEXTURE_2D, atlas);
        glTexSubImage2D(GL_TEXTURE_2D, 0, s.x - 1, s.y - 1, bw, bh, GL_RGBA, GL_UNSIGNED_BYTE, atlasScratch.data());
    }

    // The atlas place of a small picture's canvas, uploaded when new or changed; null when it
    // is too large or the atlas is full (the picture then keeps its own texture).
    const AtlasSlot* atlas_slot(OMediaCanvas* c)
    {
        if (!c || !std::as_const(*c).pixels() || c->get_width() <= 0 || c->get_height() <= 0 || c->get_width() > kAtlasMaxPicture ||
            c->get_height() > kAtlasMaxPicture)
            return nullptr;
        auto it = atlasSlots.find(c->serial());
        if (it != atlasSlots.end()) {
            AtlasSlot& s = it->second;
            s.lastUsed = frame;
            if (s.revision == c->revision())
                return &s;
            if (s.w == c->get_width() && s.h == c->get_height()) {
                upload_slot(s, *c);
                s.revision = c->revision();
                return &s;
            }
            free_slot(s);  // resized: its old place serves the next picture that fits
            spareAtlasSlots.erase(atlasSlots, it);
        }
        if (!atlas) {
            glGenTextures(1, &atlas);
            glBindTexture(GL_TEXTURE_2D, atlas);
            atlasFilter = bilinear ? GL_LINEAR : GL_NEAREST;
            set_texture_parameters(atlasFilter, GL_CLAMP_TO_EDGE);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
        const int bw = c->get_width() + 2, bh = c->get_height() + 2;
        AtlasPlace place;
        if (!take_free_place(bw, bh, place)) {
            if (shelfX + bw > kAtlasSize) {
                shelfY += shelfH;
                shelfX = 0;
                shelfH = 0;
            }
            if (shelfY + bh > kAtlasSize) {
                atlasFull = true;
                return nullptr;
            }
            place = AtlasPlace{shelfX, shelfY, bw, bh};
            shelfX += bw;
            shelfH = std::max(shelfH, bh);
        }
        AtlasSlot s;
        s.x = place.x + 1;
        s.y = place.y + 1;
        s.place = place;
        s.w = c->get_width();
        s.h = c->get_height();
        s.revision = c->revision();
        s.lastUsed = frame;
        upload_slot(s, *c);
        return &(spareAtlasSlots.at(atlasSlots, c->serial()) = s);
    }

    void free_slot(const AtlasSlot& s) { atlasFree.push_back(s.place); }

    // The smallest given-back place that holds w x h. What it has left over to the right and
    // below goes back to the list when it could hold a picture; slivers stay with the place, so
    // a canvas resized back and forth keeps reusing one place.
    bool take_free_place(int w, int h, AtlasPlace& out)
    {
        constexpr int kLeast = 3;  // a one-pixel picture and its border
        size_t best = atlasFree.size();
        for (size_t i = 0; i < atlasFree.size(); ++i) {
            const AtlasPlace& p = atlasFree[i];
            if (p.w >= w && p.h >= h && (best == atlasFree.size() || p.w * p.h < atlasFree[best].w * atlasFree[best].h))
                best = i;
        }
        if (best == atlasFree.size())
            return false;
        const AtlasPlace p = atlasFree[best];
        atlasFree[best] = atlasFree.back();
        atlasFree.pop_back();
        out = p;
        const bool right = p.w - w >= kLeast, below = p.h - h >= kLeast;
        if (right) {
            atlasFree.push_back(AtlasPlace{p.x + w, p.y, p.w - w, below ? h : p.h});
            out.w = w;
        }
        if (below) {
            atlasFree.push_back(AtlasPlace{p.x, p.y + h, p.w, p.h - h});
            out.h = h;
        }
        return true;
    }

    // Canvases and shapes that nobody drew for a while are probably gone; their GL objects go too.
    void collect_unused()
    {
        if (frame % 120 != 0)
            return;
        if (atlasFull) {
            spareAtlasSlots.clear(atlasSlots);
            atlasFree.clear();
            shelfX = shelfY = shelfH = 0;
            atlasFull = false;
            ++atlasRestarts;
        }
        for (auto it = atlasSlots.begin(); it != atlasSlots.end();) {
            if (frame - it->second.lastUsed > kUnusedFrames) {
                free_slot(it->second);
                it = spareAtlasSlots.erase(atlasSlots, it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (frame - it->second.lastUsed > kUnusedFrames) {
                glDeleteTextures(1, &it->second.id);
                it = spareTextures.erase(textures, it);
            } else {
                ++it;
            }
        }
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (frame - it->second.lastUsed > kUnusedFrames) {
                delete_mesh_buffers(it->second);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // ---- state per piece

    void set_blend(bool blended, int src, int dest)
    {
        if (blended) {
            glEnable(GL_BLEND);
            glBlendFunc(glFactor(src), glFactor(dest));
        } else {
            glDisable(GL_BLEND);
        }
    }

    void set_lights(uint8_t mask)
    {
        for (int i = 0; i < int(lights.size()); ++i) {
            bool on = mask & (1u << i);
            bool was = enabledLights & (1u << i);
            if (on != was) {
                if (on)
                    glEnable(GLenum(GL_LIGHT0 + i));
                else
                    glDisable(GLenum(GL_LIGHT0 + i));
            }
        }
        enabledLights = mask;
    }

    void apply_material(const OMedia3DMaterial& m, bool blended, uint8_t lightMask)
    {
        const OMediaFARGBColor& c = m.get_color();
        const bool lit = layerLit && m.get_light_mode() != om3dlm_Unlit;
        if (lit) {
            glEnable(GL_LIGHTING);
            set_lights(lightMask);
            const float* w = m.get_color_weights();
            const GLfloat amb[4] = {c.red * w[0], c.green * w[0], c.blue * w[0], c.alpha};
            const GLfloat dif[4] = {c.red * w[1], c.green * w[1], c.blue * w[1], c.alpha};
            const GLfloat spe[4] = {c.red * w[2], c.green * w[2], c.blue * w[2], c.alpha};
            const GLfloat emi[4] = {c.red * w[3], c.green * w[3], c.blue * w[3], c.alpha};
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, amb);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, dif);
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, spe);
            glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emi);
            // Without a specular colour the exponent changes nothing; at 0 the driver skips it.
            glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, w[2] == 0.0f ? 0.0f : 16.0f);
        } else {
            glDisable(GL_LIGHTING);
            glColor4f(c.red, c.green, c.blue, c.alpha);
        }
        bind_texture(m.get_texture(), true);
        if (layerCull && !(m.get_flags() & om3dmf_TwoSided))
            glEnable(GL_CULL_FACE);
        else
            glDisable(GL_CULL_FACE);
        set_blend(blended, m.get_blend_src(), m.get_blend_dest());
    }

    void apply_canvas(const OMediaCanvasElement& e, bool blended)
    {
        glDisable(GL_LIGHTING);
        const OMediaFARGBColor& c = e.get_color();
        glColor4f(c.red, c.green, c.blue, c.alpha);
        bind_texture(e.get_canvas(), false);
        glDisable(GL_CULL_FACE);
        int src, dest;
        canvasPair(e, blended, src, dest);
        set_blend(blended, src, dest);
    }

    // Vertices from our own memory (identity model-view: they are in eye space already).
    void use_client_vertices(const Vertex* v, bool colors)
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &v->x);
        glNormalPointer(GL_FLOAT, sizeof(Vertex), &v->nx);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v->u);
        if (colors) {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, sizeof(Vertex), &v->r);
        } else {
            glDisableClientState(GL_COLOR_ARRAY);
        }
    }

    void draw(const Vertex* v, size_t count, GLenum mode)
    {
        if (!count)
            return;
        use_client_vertices(v, false);
        glDrawArrays(mode, 0, GLsizei(count));
        triangles += mode == GL_TRIANGLES ? count / 3 : (count >= 3 ? count - 2 : 0);
    }

    void draw_indexed(size_t count)
    {
        if (!count)
            return;
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, indices.data());
        triangles += count / 3;
    }

    static void add_fan(std::vector<uint32_t>& out, uint32_t first, uint32_t count)
    {
        for (uint32_t k = 1; k + 1 < count; ++k) {
            out.push_back(first);
            out.push_back(first + k);
            out.push_back(first + k + 1);
        }
    }

    // ---- lights of a 3-D layer

    void setup_lights(const std::vector<OMediaElement*>& elems, const OMediaCameraTransform& cam)
    {
        lights.clear();
        for (OMediaElement* e : elems) {
            if (e->kind() == omt_ElementKind::Light && !e->hidden() && int(lights.size()) < kMaxLights)
                lights.push_back(static_cast<const OMediaLight*>(e));
        }
        for (int i = 0; i < kMaxLights; ++i)
            glDisable(GLenum(GL_LIGHT0 + i));
        enabledLights = 0;
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        for (size_t i = 0; i < lights.size(); ++i) {
            const OMediaLight& l = *lights[i];
            const GLenum id = GLenum(GL_LIGHT0 + i);
            const OMedia3DVector pos = cam.world_to_eye(OMedia3DVector(l.x, l.y, l.z, 1));
            const OMediaRotation r = OMediaRotation::from_angles(l.anglex, l.angley, l.anglez);
            OMedia3DVector fwd = cam.rotation.apply_transposed(r.apply(OMedia3DVector(0, 0, 1)));
            fwd.z = -fwd.z;
            auto rgba = [](const OMediaFARGBColor& c) { return std::array<GLfloat, 4>{c.red, c.green, c.blue, 1}; };
            glLightfv(id, GL_DIFFUSE, rgba(l.get_diffuse()).data());
            glLightfv(id, GL_SPECULAR, rgba(l.get_specular()).data());
            glLightfv(id, GL_AMBIENT, rgba(l.get_ambient()).data());
            glLightf(id, GL_CONSTANT_ATTENUATION, l.get_constant_attenuation() > 0 ? l.get_constant_attenuation() : 1.0f);
            glLightf(id, GL_LINEAR_ATTENUATION, 0);
            glLightf(id, GL_QUADRATIC_ATTENUATION, 0);
            if (l.get_type() == omlt_Directional) {
                const GLfloat p[4] = {-fwd.x, -fwd.y, -fwd.z, 0};
                glLightfv(id, GL_POSITION, p);
                glLightf(id, GL_SPOT_CUTOFF, 180);
            } else {
                const GLfloat p[4] = {pos.x, pos.y, pos.z, 1};
                glLightfv(id, GL_POSITION, p);
                if (l.get_type() == omlt_Spot) {
                    const GLfloat d[3] = {fwd.x, fwd.y, fwd.z};
                    glLightfv(id, GL_SPOT_DIRECTION, d);
                    glLightf(id, GL_SPOT_CUTOFF, std::clamp(l.get_spot_cutoff(), 0.0f, 90.0f));
                    glLightf(id, GL_SPOT_EXPONENT, 0);
                } else {
                    glLightf(id, GL_SPOT_CUTOFF, 180);
                }
            }
        }
    }

    // Fixed function has no light range: a light takes part for an element its range reaches.
    uint8_t lights_for(const OMediaElement& e, float radius) const
    {
        uint8_t mask = 0;
        for (size_t i = 0; i < lights.size(); ++i) {
            const OMediaLight& l = *lights[i];
            if (l.get_type() != omlt_Directional) {
                const float dx = e.x - l.x, dy = e.y - l.y, dz = e.z - l.z;
                const float reach = l.get_range() + radius;
                if (dx * dx + dy * dy + dz * dz > reach * reach)
                    continue;
            }
            mask |= uint8_t(1u << i);
        }
        return mask;
    }

    // ---- shapes in GL buffers

    static void delete_mesh_buffers(ShapeMesh& m)
    {
        if (m.vbo)
            glDeleteBuffers(1, &m.vbo);
        if (m.ibo)
            glDeleteBuffers(1, &m.ibo);
        m.vbo = m.ibo = 0;
    }

    static bool polygon_drawable(const OMedia3DPolygon& p, size_t vertexCount)
    {
        if (p.get_flags() == om3dpf_Hidden || p.corners.size() < 3)
            return false;
        for (const OMedia3DPolygonCorner& c : p.corners)
            if (c.vertex >= vertexCount)
                return false;  // a bad index draws nothing rather than reading past the vertices
        return true;
    }

    void build_mesh(ShapeMesh& mesh, const OMedia3DShape& shape, const std::vector<OMedia3DVector>& verts)
    {
        const size_t n = verts.size();
        const auto& polys = shape.polygons();
        // Smooth normals: the stored normals of the polygons meeting at a vertex, averaged.
        std::vector<OMedia3DVector>& vertexNormals = buildNormals;
        vertexNormals.assign(n, OMedia3DVector());
        for (const OMedia3DPolygon& p : polys) {
            if (p.get_flags() == om3dpf_Hidden)
                continue;
            for (const OMedia3DPolygonCorner& c : p.corners)
                if (c.vertex < n)
                    vertexNormals[c.vertex] += p.get_normal();
        }
        for (OMedia3DVector& v : vertexNormals) {
            v.w = 0;
            v.normalize();
        }

        mesh.shadow.resize(polys.size());
        mesh.shadowCorners.clear();
        mesh.vertexSource.clear();
        mesh.positions.clear();
        mesh.normals.clear();
        mesh.uvs.clear();
        mesh.groups.clear();
        mesh.drawPolygons.clear();
        mesh.drawGroups.clear();
        mesh.cornerStart.clear();
        mesh.cornerVertices.clear();
        size_t cornerCount = 0;
        for (const OMedia3DPolygon& p : polys)
            cornerCount += p.corners.size();
        FlatIndex<CornerKey, CornerKeyHash>& corners = buildCorners;
        corners.reset(cornerCount);
        FlatIndex<const OMedia3DMaterial*, MaterialKeyHash>& groupOf = buildGroups;
        groupOf.reset(polys.size());
        for (size_t pi = 0; pi < polys.size(); ++pi) {
            const OMedia3DPolygon& p = polys[pi];
            const OMedia3DVector& pn = p.get_normal();
            mesh.shadow[pi] = PolygonShadow{p.get_material(), floatBits(pn.x), floatBits(pn.y), floatBits(pn.z), p.get_flags(),
                                            uint32_t(mesh.shadowCorners.size()), uint32_t(p.corners.size())};
            mesh.shadowCorners.insert(mesh.shadowCorners.end(), p.corners.begin(), p.corners.end());
            if (!polygon_drawable(p, n))
                continue;
            const OMedia3DMaterial* m = p.get_material() ? p.get_material() : &defaultMaterial();
            auto [g, added] = groupOf.try_emplace(m, uint32_t(mesh.groups.size()));
            if (added)
                mesh.groups.push_back(MeshGroup{m, m->get_light_mode()});
            const bool smooth = m->get_light_mode() == om3dlm_Smooth;
            mesh.drawPolygons.push_back(uint32_t(pi));
            mesh.drawGroups.push_back(*g);
            mesh.cornerStart.push_back(uint32_t(mesh.cornerVertices.size()));
            for (const OMedia3DPolygonCorner& c : p.corners) {
                const OMedia3DVector& nn = smooth ? vertexNormals[c.vertex] : p.get_normal();
                const CornerKey key{c.vertex, floatBits(nn.x), floatBits(nn.y), floatBits(nn.z), floatBits(c.u), floatBits(c.v)};
                auto [it, fresh] = corners.try_emplace(key, uint32_t(mesh.vertexSource.size()));
                if (mesh.ownCorners && !fresh) {
                    *it = uint32_t(mesh.vertexSource.size());
                    fresh = true;
                }
                if (fresh) {
                    mesh.vertexSource.push_back(c.vertex);
                    const OMedia3DVector& q = verts[c.vertex];
                    mesh.positions.insert(mesh.positions.end(), {q.x, q.y, q.z});
                    mesh.normals.insert(mesh.normals.end(), {nn.x, nn.y, nn.z});
                    mesh.uvs.insert(mesh.uvs.end(), {c.u, c.v});
                }
                mesh.cornerVertices.push_back(*it);
            }
        }
        mesh.cornerStart.push_back(uint32_t(mesh.cornerVertices.size()));
        // Triangles of each material, the polygons in their order (within a chunk, for a
        // chunked shape).
        const std::vector<uint32_t> chunkOf = assign_chunks(mesh);
        std::vector<uint32_t>& order = buildOrder;
        order.resize(mesh.drawPolygons.size());
        for (uint32_t d = 0; d < order.size(); ++d)
            order[d] = d;
        // The polygons' own order breaks ties, as a stable sort would keep it (without its buffer).
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            if (mesh.drawGroups[a] != mesh.drawGroups[b])
                return mesh.drawGroups[a] < mesh.drawGroups[b];
            if (!chunkOf.empty() && chunkOf[a] != chunkOf[b])
                return chunkOf[a] < chunkOf[b];
            return a < b;
        });
        std::vector<uint32_t>& tris = mesh.triangles;
        tris.clear();
        mesh.ranges.clear();
        for (MeshGroup& g : mesh.groups)
            g.indexCount = 0;
        for (uint32_t d : order) {
            MeshGroup& g = mesh.groups[mesh.drawGroups[d]];
            if (g.indexCount == 0) {
                g.firstIndex = uint32_t(tris.size());
                g.firstRange = uint32_t(mesh.ranges.size());
                g.rangeCount = 0;
            }
            if (!chunkOf.empty() && (g.rangeCount == 0 || mesh.ranges.back().chunk != chunkOf[d])) {
                mesh.ranges.push_back(ChunkRange{chunkOf[d], uint32_t(tris.size()), 0});
                ++g.rangeCount;
            }
            const uint32_t* c = mesh.cornerVertices.data() + mesh.cornerStart[d];
            const uint32_t count = mesh.cornerStart[d + 1] - mesh.cornerStart[d];
            for (uint32_t k = 1; k + 1 < count; ++k)
                tris.insert(tris.end(), {c[0], c[k], c[k + 1]});
            g.indexCount = uint32_t(tris.size()) - g.firstIndex;
            if (!chunkOf.empty())
                mesh.ranges.back().indexCount = uint32_t(tris.size()) - mesh.ranges.back().firstIndex;
        }
        chunk_spheres(mesh);
        mesh.uploaded = verts;
        mesh.vertexCount = uint32_t(mesh.vertexSource.size());
        mesh.radius = 0;
        for (const OMedia3DVector& v : verts)
            mesh.radius = std::max(mesh.radius, v.x * v.x + v.y * v.y + v.z * v.z);
        mesh.radius = std::sqrt(mesh.radius);

        if (!mesh.vbo)
            glGenBuffers(1, &mesh.vbo);
        if (!mesh.ibo)
            glGenBuffers(1, &mesh.ibo);
        const GLsizeiptr nv = GLsizeiptr(mesh.vertexCount);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBufferData(GL_ARRAY_BUFFER, nv * 8 * GLsizeiptr(sizeof(float)), nullptr,
                     &verts == &shape.vertices() ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, nv * 12, mesh.positions.data());
        glBufferSubData(GL_ARRAY_BUFFER, nv * 12, nv * 12, mesh.normals.data());
        glBufferSubData(GL_ARRAY_BUFFER, nv * 24, nv * 8, mesh.uvs.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(tris.size() * sizeof(uint32_t)), tris.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        if (mesh.chunks.empty())
            tris.clear();
    }

    // The chunk of every drawable polygon (by its centre, in a grid over the shape's extent),
    // or nothing when the shape is too small to cut.
    static std::vector<uint32_t> assign_chunks(ShapeMesh& mesh)
    {
        mesh.chunks.clear();
        uint32_t triangleCount = 0;
        for (size_t d = 0; d < mesh.drawPolygons.size(); ++d)
            triangleCount += mesh.cornerStart[d + 1] - mesh.cornerStart[d] - 2;
        if (triangleCount < kChunkMinTriangles)
            return {};
        std::vector<std::array<float, 3>> centres(mesh.drawPolygons.size());
        float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (size_t d = 0; d < centres.size(); ++d) {
            float c[3] = {0, 0, 0};
            const uint32_t first = mesh.cornerStart[d], count = mesh.cornerStart[d + 1] - first;
            for (uint32_t k = 0; k < count; ++k)
                for (int a = 0; a < 3; ++a)
                    c[a] += mesh.positions[3 * size_t(mesh.cornerVertices[first + k]) + size_t(a)];
            for (int a = 0; a < 3; ++a) {
                centres[d][size_t(a)] = c[a] / float(count);
                if (!std::isfinite(centres[d][size_t(a)]))
                    return {};  // a broken vertex: the shape is drawn whole
                lo[a] = std::min(lo[a], centres[d][size_t(a)]);
                hi[a] = std::max(hi[a], centres[d][size_t(a)]);
            }
        }
        // Square cells over the two longest sides; as many layers across the third as fit.
        float ext[3];
        for (int a = 0; a < 3; ++a)
            ext[a] = hi[a] - lo[a];
        float sorted[3] = {ext[0], ext[1], ext[2]};
        std::sort(sorted, sorted + 3);
        const float wanted = float(triangleCount / kChunkTriangles);
        float cell = std::sqrt(std::max(sorted[2] * sorted[1], sorted[2] * sorted[2] / wanted) / wanted);
        if (!(cell > 0) || !std::isfinite(cell) || !std::isfinite(sorted[2]))
            return {};  // no extent, or one no float holds: drawn whole
        uint32_t cells[3];
        for (int a = 0; a < 3; ++a)
            cells[a] = std::clamp(uint32_t(ext[a] / cell) + 1, 1u, 64u);
        std::vector<uint32_t> chunkOfCell(size_t(cells[0]) * cells[1] * cells[2], UINT32_MAX);
        std::vector<uint32_t> chunkOf(centres.size());
        for (size_t d = 0; d < centres.size(); ++d) {
            uint32_t at[3];
            for (int a = 0; a < 3; ++a)
                at[a] = std::min(uint32_t((centres[d][size_t(a)] - lo[a]) / cell), cells[a] - 1);
            uint32_t& id = chunkOfCell[(size_t(at[2]) * cells[1] + at[1]) * cells[0] + at[0]];
            if (id == UINT32_MAX) {
                id = uint32_t(mesh.chunks.size());
                mesh.chunks.emplace_back();
            }
            chunkOf[d] = id;
        }
        return chunkOf;
    }

    // Each chunk's bounding sphere from the positions its triangles use.
    static void chunk_spheres(ShapeMesh& mesh)
    {
        if (mesh.chunks.empty())
            return;
        std::vector<std::array<float, 6>> box(mesh.chunks.size(), {INFINITY, INFINITY, INFINITY, -INFINITY, -INFINITY, -INFINITY});
        auto each = [&](auto&& f) {
            for (const ChunkRange& r : mesh.ranges)
                for (uint32_t i = r.firstIndex; i < r.firstIndex + r.indexCount; ++i)
                    f(r.chunk, &mesh.positions[3 * size_t(mesh.triangles[i])]);
        };
        each([&](uint32_t c, const float* p) {
            for (int a = 0; a < 3; ++a) {
                box[c][size_t(a)] = std::min(box[c][size_t(a)], p[a]);
                box[c][size_t(a) + 3] = std::max(box[c][size_t(a) + 3], p[a]);
            }
        });
        for (size_t c = 0; c < mesh.chunks.size(); ++c) {
            mesh.chunks[c] = MeshChunk{(box[c][0] + box[c][3]) * 0.5f, (box[c][1] + box[c][4]) * 0.5f,
                                       (box[c][2] + box[c][5]) * 0.5f, 0};
        }
        each([&](uint32_t c, const float* p) {
            MeshChunk& k = mesh.chunks[c];
            const float dx = p[0] - k.x, dy = p[1] - k.y, dz = p[2] - k.z;
            k.radius = std::max(k.radius, dx * dx + dy * dy + dz * dz);
        });
        for (MeshChunk& k : mesh.chunks)
            k.radius = std::sqrt(k.radius);
    }

    // New morph positions: only the positions are sent again.
    void update_positions(ShapeMesh& mesh, const std::vector<OMedia3DVector>& verts)
    {
        float r2 = 0;
        for (const OMedia3DVector& v : verts)
            r2 = std::max(r2, v.x * v.x + v.y * v.y + v.z * v.z);
        mesh.radius = std::sqrt(r2);
        for (uint32_t i = 0; i < mesh.vertexCount; ++i) {
            const OMedia3DVector& q = verts[mesh.vertexSource[i]];
            mesh.positions[3 * i] = q.x;
            mesh.positions[3 * i + 1] = q.y;
            mesh.positions[3 * i + 2] = q.z;
        }
        std::copy(verts.begin(), verts.end(), mesh.uploaded.begin());
        chunk_spheres(mesh);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(mesh.vertexCount) * 12, mesh.positions.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    // New u/v on the same polygons (every corner has its own vertex by then).
    void update_uvs(ShapeMesh& mesh, const OMedia3DShape& shape)
    {
        const auto& polys = shape.polygons();
        for (size_t d = 0; d < mesh.drawPolygons.size(); ++d) {
            const OMedia3DPolygon& p = polys[mesh.drawPolygons[d]];
            const uint32_t first = mesh.cornerStart[d];
            for (size_t k = 0; k < p.corners.size(); ++k) {
                const uint32_t v = mesh.cornerVertices[first + k];
                mesh.uvs[2 * v] = p.corners[k].u;
                mesh.uvs[2 * v + 1] = p.corners[k].v;
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBufferSubData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertexCount) * 24, GLsizeiptr(mesh.vertexCount) * 8, mesh.uvs.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    // Whether the polygons are as the buffers have them (`same`), and if so whether their u/v
    // are too (the kept u/v then take the new values).
    static void compare_polygons(ShapeMesh& mesh, const OMedia3DShape& shape, bool& same, bool& sameUVs)
    {
        const auto& polys = shape.polygons();
        same = polys.size() == mesh.shadow.size();
        for (size_t i = 0; same && i < polys.size(); ++i) {
            const OMedia3DPolygon& p = polys[i];
            const PolygonShadow& k = mesh.shadow[i];
            const OMedia3DVector& n = p.get_normal();
            if (p.get_material() != k.material || p.get_flags() != k.flags || p.corners.size() != k.count ||
                floatBits(n.x) != k.nx || floatBits(n.y) != k.ny || floatBits(n.z) != k.nz) {
                same = false;
                break;
            }
            OMedia3DPolygonCorner* kept = mesh.shadowCorners.data() + k.firstCorner;
            if (std::memcmp(p.corners.data(), kept, k.count * sizeof(OMedia3DPolygonCorner)) == 0)
                continue;
            for (uint32_t c = 0; c < k.count; ++c)
                same = same && p.corners[c].vertex == kept[c].vertex;
            if (!same)
                break;
            std::copy(p.corners.begin(), p.corners.end(), kept);
            sameUVs = false;
        }
    }

    // The buffers of a shape drawn with these vertices, made or brought up to date.
    ShapeMesh& mesh_for(OMedia3DShape& shape, const std::vector<OMedia3DVector>& verts)
    {
        ShapeMesh& mesh = meshes[MeshKey{&shape, &verts}];
        mesh.lastUsed = frame;
        bool same = mesh.vbo && mesh.shape.get() == &shape && mesh.uploaded.size() == verts.size();
        bool sameUVs = true;
        // The polygons only when the shape counts a change since they were last checked. First:
        // a polygon given another material may have let go of the last reference to the old one.
        if (same && (mesh.changes != shape.change_count() || mesh.allChanges != OMedia3DShape::all_changes()))
            compare_polygons(mesh, shape, same, sameUVs);
        // A material's light mode decides the normals: checked once for each material drawn (the
        // polygons still hold every one of them when nothing changed).
        for (size_t g = 0; same && g < mesh.groups.size(); ++g)
            same = mesh.groups[g].material->get_light_mode() == mesh.groups[g].lightMode;
        mesh.changes = shape.change_count();
        mesh.allChanges = OMedia3DShape::all_changes();
        if (same && !sameUVs) {
            if (mesh.ownCorners) {
                update_uvs(mesh, shape);
            } else {
                mesh.ownCorners = true;
                same = false;
            }
        }
        if (!same) {
            mesh.shape = &shape;
            build_mesh(mesh, shape, verts);
        } else if (!verts.empty() &&
                   std::memcmp(verts.data(), mesh.uploaded.data(), verts.size() * sizeof(OMedia3DVector)) != 0) {
            update_positions(mesh, verts);
        }
        return mesh;
    }

    // True when a sphere (eye space) lies wholly outside the layer's view.
    bool outside_view(const OMedia3DVector& c, float radius) const
    {
        const float r = radius * 1.001f + 1.0f;  // a margin for rounding
        const float ahead = -c.z;
        if (ahead + r < viewNear || ahead - r > viewFar)
            return true;
        if ((c.x - ahead * viewTanX) > r * viewLenX || (-c.x - ahead * viewTanX) > r * viewLenX)
            return true;
        return (c.y - ahead * viewTanY) > r * viewLenY || (-c.y - ahead * viewTanY) > r * viewLenY;
    }

    // True when a sphere (eye space) lies wholly inside the layer's view.
    bool inside_view(const OMedia3DVector& c, float radius) const
    {
        const float r = radius * 1.001f + 1.0f;
        const float ahead = -c.z;
        if (ahead - r < viewNear || ahead + r > viewFar)
            return false;
        if ((c.x - ahead * viewTanX) > -r * viewLenX || (-c.x - ahead * viewTanX) > -r * viewLenX)
            return false;
        return (c.y - ahead * viewTanY) <= -r * viewLenY && (-c.y - ahead * viewTanY) <= -r * viewLenY;
    }

    // A group of a chunked shape: its chunks in view, neighbours of one kind in one call.
    void draw_chunked_group(const ShapeMesh& mesh, const MeshGroup& g)
    {
        const ChunkRange* r = mesh.ranges.data() + g.firstRange;
        const ChunkRange* end = r + g.rangeCount;
        while (r != end) {
            const uint8_t kind = chunkClasses[r->chunk];
            const ChunkRange* run = r + 1;
            while (run != end && chunkClasses[run->chunk] == kind)
                ++run;
            if (kind) {
                const uint32_t first = r->firstIndex, count = (run - 1)->firstIndex + (run - 1)->indexCount - first;
                glDrawRangeElements(GL_TRIANGLES, 0, GLuint(mesh.vertexCount - 1), GLsizei(count), GL_UNSIGNED_INT,
                                    reinterpret_cast<const void*>(uintptr_t(first) * sizeof(uint32_t)));
                triangles += count / 3;
            }
            r = run;
        }
    }

    void draw_shape(OMedia3DShapeElement& e, const OMediaCameraTransform& cam)
    {
        OMedia3DShape* shape = e.get_shape();
        const std::vector<OMedia3DVector>* verts = e.get_draw_vertices();
        if (!shape || !verts || verts->empty())
            return;
        ShapeMesh& mesh = mesh_for(*shape, *verts);
        if (mesh.groups.empty())
            return;
        const OMediaEyeTransform t =
            cam.element_to_eye(OMediaRotation::from_angles(e.anglex, e.angley, e.anglez), OMedia3DVector(e.x, e.y, e.z, 1));
        if (outside_view(t.offset, mesh.radius))
            return;
        const uint8_t lightMask = layerLit ? lights_for(e, shape->get_radius()) : 0;
        if (!mesh.chunks.empty()) {
            chunkClasses.resize(mesh.chunks.size());
            for (size_t c = 0; c < mesh.chunks.size(); ++c) {
                const MeshChunk& k = mesh.chunks[c];
                const OMedia3DVector q = t.point(OMedia3DVector(k.x, k.y, k.z, 1));
                chunkClasses[c] = outside_view(q, k.radius) ? 0 : inside_view(q, k.radius) ? 2 : 1;
            }
        }

        bool anyBlended = false;
        bool bound = false;
        for (const MeshGroup& g : mesh.groups) {
            if (materialBlended(g.material)) {
                anyBlended = true;
                continue;
            }
            apply_material(*g.material, false, lightMask);
            if (!bound) {
                const float* L = t.linear.m;
                const GLfloat mv[16] = {L[0], L[3], L[6], 0, L[1], L[4], L[7], 0,
                                        L[2], L[5], L[8], 0, t.offset.x, t.offset.y, t.offset.z, 1};
                glLoadMatrixf(mv);
                glDisableClientState(GL_COLOR_ARRAY);
                glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
                const size_t nv = mesh.vertexCount;
                glVertexPointer(3, GL_FLOAT, 0, reinterpret_cast<const void*>(uintptr_t(0)));
                glNormalPointer(GL_FLOAT, 0, reinterpret_cast<const void*>(uintptr_t(nv * 12)));
                glTexCoordPointer(2, GL_FLOAT, 0, reinterpret_cast<const void*>(uintptr_t(nv * 24)));
                bound = true;
            }
            if (!mesh.chunks.empty()) {
                draw_chunked_group(mesh, g);
                continue;
            }
            // The range spares the driver a scan of the indices for their bounds.
            glDrawRangeElements(GL_TRIANGLES, 0, GLuint(mesh.vertexCount - 1), GLsizei(g.indexCount), GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(uintptr_t(g.firstIndex) * sizeof(uint32_t)));
            triangles += g.indexCount / 3;
        }
        if (bound) {
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            glLoadIdentity();
        }
        if (!anyBlended)
            return;
        // Blended polygons wait for the blended pass, in eye space, in the shape's order.
        for (size_t d = 0; d < mesh.drawPolygons.size(); ++d) {
            const OMedia3DMaterial* m = mesh.groups[mesh.drawGroups[d]].material;
            if (!materialBlended(m))
                continue;
            const uint32_t first = mesh.cornerStart[d], count = mesh.cornerStart[d + 1] - first;
            BlendItem item{0, uint32_t(blendItems.size()), m, nullptr, uint32_t(blendVertices.size()), count, lightMask};
            float depth = 0;
            for (uint32_t k = 0; k < count; ++k) {
                const uint32_t v = mesh.cornerVertices[first + k];
                const OMedia3DVector q = t.point(OMedia3DVector(mesh.positions[3 * v], mesh.positions[3 * v + 1],
                                                                mesh.positions[3 * v + 2], 1));
                const OMedia3DVector nn = t.direction(OMedia3DVector(mesh.normals[3 * v], mesh.normals[3 * v + 1],
                                                                     mesh.normals[3 * v + 2], 0));
                blendVertices.push_back(Vertex{q.x, q.y, q.z, nn.x, nn.y, nn.z, mesh.uvs[2 * v], mesh.uvs[2 * v + 1], 1, 1, 1, 1});
                depth += q.z;
            }
            item.depth = depth / float(count);
            blendItems.push_back(item);
        }
    }

    // ---- canvases in a 3-D layer

    // Corners of a world canvas (top-left, top-right, bottom-right, bottom-left) in eye space.
    void canvas_quad(const OMediaCanvasElement& e, const OMediaCameraTransform& cam, Vertex out[4])
    {
        const float hw = e.get_width() * 0.5f, hh = e.get_height() * 0.5f;
        const float lx[4] = {-hw, hw, hw, -hw}, ly[4] = {hh, hh, -hh, -hh};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const OMediaFARGBColor& col = e.get_color();
        if (e.get_flags() & omcef_Polygon) {
            const OMediaEyeTransform t = cam.element_to_eye(OMediaRotation::from_angles(e.anglex, e.angley, e.anglez),
                                                            OMedia3DVector(e.x, e.y, e.z, 1));
            const OMedia3DVector nrm = t.direction(OMedia3DVector(0, 0, -1));
            for (int i = 0; i < 4; ++i) {
                const OMedia3DVector q = t.point(OMedia3DVector(lx[i], ly[i], 0, 1));
                out[i] = Vertex{q.x, q.y, q.z, nrm.x, nrm.y, nrm.z, uv[i][0], uv[i][1], col.red, col.green, col.blue, col.alpha};
            }
        } else {
            const OMedia3DVector c = cam.world_to_eye(OMedia3DVector(e.x, e.y, e.z, 1));
            for (int i = 0; i < 4; ++i)
                out[i] = Vertex{c.x + lx[i], c.y + ly[i], c.z, 0, 0, 1, uv[i][0], uv[i][1], col.red, col.green, col.blue, col.alpha};
        }
    }

    void draw_world_canvas(const OMediaCanvasElement& e, const OMediaCameraTransform& cam)
    {
        if (e.get_width() <= 0 || e.get_height() <= 0)
            return;
        Vertex q[4];
        canvas_quad(e, cam, q);
        if (canvasBlended(e)) {
            BlendItem item{(q[0].z + q[1].z + q[2].z + q[3].z) * 0.25f, uint32_t(blendItems.size()), nullptr, &e,
                           uint32_t(blendVertices.size()), 4, 0};
            blendVertices.insert(blendVertices.end(), q, q + 4);
            blendItems.push_back(item);
            return;
        }
        apply_canvas(e, false);
        draw(q, 4, GL_TRIANGLE_FAN);
    }

    // Blended pieces farthest first; neighbours in that order that draw alike (the same material
    // and lights, or the same canvas and pair) go in one call, so the order stays exact.
    void draw_blended(bool depthTest)
    {
        if (blendItems.empty())
            return;
        for (BlendItem& b : blendItems)
            if (!std::isfinite(b.depth))
                b.depth = 0;  // a broken piece sorts somewhere rather than breaking the sort
        std::sort(blendItems.begin(), blendItems.end(), [](const BlendItem& a, const BlendItem& b) {
            return a.depth < b.depth || (a.depth == b.depth && a.order < b.order);
        });
        glDepthMask(GL_FALSE);
        if (depthTest)
            glEnable(GL_DEPTH_TEST);
        // Runs change from frame to frame: room for the longest at once, not growth later.
        indices.reserve(3 * blendVertices.size());
        size_t i = 0;
        while (i < blendItems.size()) {
            const BlendItem& head = blendItems[i];
            indices.clear();
            size_t j = i;
            if (head.material) {
                for (; j < blendItems.size() && blendItems[j].material == head.material &&
                       blendItems[j].lightMask == head.lightMask;
                     ++j)
                    add_fan(indices, blendItems[j].first, blendItems[j].count);
                apply_material(*head.material, true, head.lightMask);
                use_client_vertices(blendVertices.data(), false);
            } else {
                const OMediaCanvasElement& c = *head.canvas;
                int src, dest;
                canvasPair(c, true, src, dest);
                for (; j < blendItems.size() && !blendItems[j].material; ++j) {
                    const OMediaCanvasElement& o = *blendItems[j].canvas;
                    int s2, d2;
                    canvasPair(o, true, s2, d2);
                    if (o.get_canvas() != c.get_canvas() || s2 != src || d2 != dest)
                        break;
                    add_fan(indices, blendItems[j].first, blendItems[j].count);
                }
                apply_canvas(c, true);
                use_client_vertices(blendVertices.data(), true);
            }
            draw_indexed(indices.size());
            i = j;
        }
        glDisableClientState(GL_COLOR_ARRAY);
        blendItems.clear();
        blendVertices.clear();
    }

    // What of a 3-D layer a call draws: all of it, its opaque pieces (the blended ones kept for
    // later), or the blended pieces kept. `farBehind`: only where nothing was drawn, at the far
    // plane's depth, writing none (the sky behind the world).
    enum class LayerPart { Whole, Opaque, Blended };

    void draw_3d_layer(const OMediaLayer& layer, const std::vector<OMediaElement*>& elems,
                       const OMediaViewPort& vp, int bw, int bh, LayerPart part = LayerPart::Whole,
                       bool farBehind = false)
    {
        OMediaCameraTransform cam;
        if (layer.flags & omlf_OwnMatrix) {
            cam.rotation = OMediaRotation::from_matrix4(layer.matrix());
            cam.position = OMedia3DVector(0, 0, 0, 1);
        } else {
            cam = OMediaCameraTransform::from_angles(vp.x, vp.y, vp.z, vp.anglex, vp.angley, vp.anglez);
        }
        float proj[16];
        const float aspect = float(bw) / float(bh);
        const float farPlane = std::max(layer.far_plane, omc_NearPlane * 2);
        omt_PerspectiveMatrix(omc_FieldOfViewY, aspect, omc_NearPlane, farPlane, proj);
        viewTanY = std::tan(omc_FieldOfViewY * 0.5f * 3.14159265f / 180.0f);
        viewTanX = viewTanY * aspect;
        viewLenX = std::sqrt(1 + viewTanX * viewTanX);
        viewLenY = std::sqrt(1 + viewTanY * viewTanY);
        viewNear = omc_NearPlane;
        viewFar = farPlane;
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(proj);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();

        const bool depthTest = (layer.flags & omlf_DepthTest) || farBehind;
        if (depthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask((layer.flags & omlf_DepthWrite) && !farBehind ? GL_TRUE : GL_FALSE);
        if (farBehind)
            glDepthRange(1, 1);  // passes only where the depth is still the cleared far value
        layerLit = layer.flags & omlf_Lighting;
        layerCull = layer.flags & omlf_CullBackFaces;
        bilinear = layer.flags2 & omlf2_Bilinear;
        if (layer.fog_on && layer.fog_end > layer.fog_start) {
            glEnable(GL_FOG);
            glFogi(GL_FOG_MODE, GL_LINEAR);
            glFogf(GL_FOG_START, layer.fog_start);
            glFogf(GL_FOG_END, layer.fog_end);
            const GLfloat c[4] = {layer.fog_color.r, layer.fog_color.g, layer.fog_color.b, 1};
            glFogfv(GL_FOG_COLOR, c);
        } else {
            glDisable(GL_FOG);
        }
        glPolygonMode(GL_FRONT_AND_BACK, layer.fill_mode == omfm_Wire     ? GL_LINE
                                         : layer.fill_mode == omfm_Points ? GL_POINT
                                                                          : GL_FILL);
        if (layerLit)
            setup_lights(elems, cam);
        else
            lights.clear();

        if (part != LayerPart::Blended) {
            for (OMediaElement* e : elems) {
                if (e->hidden())
                    continue;
                if (e->kind() == omt_ElementKind::Shape)
                    draw_shape(*static_cast<OMedia3DShapeElement*>(e), cam);
                else if (e->kind() == omt_ElementKind::Canvas)
                    draw_world_canvas(*static_cast<const OMediaCanvasElement*>(e), cam);
            }
        }
        if (part == LayerPart::Opaque) {
            keptBlendItems.swap(blendItems);
            keptBlendVertices.swap(blendVertices);
        } else {
            if (part == LayerPart::Blended) {
                blendItems.swap(keptBlendItems);
                blendVertices.swap(keptBlendVertices);
            }
            draw_blended(depthTest);
        }
        if (farBehind)
            glDepthRange(0, 1);

        glDisable(GL_LIGHTING);
        set_lights(0);
        glDisable(GL_FOG);
        glDepthMask(GL_TRUE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }

    // ---- 2-D layers

    // Draws the quads gathered since `first` with the state of picture `c`.
    void flush_quads(const OMediaCanvasElement& c, bool blended, bool inAtlas)
    {
        if (quads.empty())
            return;
        glDisable(GL_LIGHTING);
        if (inAtlas)
            bind_atlas();
        else
            bind_texture(c.get_canvas(), false);
        glDisable(GL_CULL_FACE);
        int src, dest;
        canvasPair(c, blended, src, dest);
        set_blend(blended, src, dest);
        indices.clear();
        for (uint32_t q = 0; q < quads.size(); q += 4)
            add_fan(indices, q, 4);
        use_client_vertices(quads.data(), true);
        draw_indexed(indices.size());
        quads.clear();
    }

    void draw_2d_layer(const OMediaLayer& layer, const std::vector<OMediaElement*>& elems, int bw, int bh)
    {
        const float scale = layer.scale_2d > 0 ? layer.scale_2d : 1.0f;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-bw * 0.5 / scale, bw * 0.5 / scale, -bh * 0.5 / scale, bh * 0.5 / scale, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_FOG);
        if (layer.flags & omlf_DepthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthMask((layer.flags & omlf_DepthWrite) ? GL_TRUE : GL_FALSE);
        bilinear = layer.flags2 & omlf2_Bilinear;
        glPolygonMode(GL_FRONT_AND_BACK, layer.fill_mode == omfm_Wire     ? GL_LINE
                                         : layer.fill_mode == omfm_Points ? GL_POINT
                                                                          : GL_FILL);

        pictures.clear();
        bool depths = false;
        for (OMediaElement* e : elems) {
            if (e->kind() == omt_ElementKind::Canvas && !e->hidden()) {
                auto* c = static_cast<const OMediaCanvasElement*>(e);
                pictures.push_back(Picture{c, c->get_depth(), uint32_t(pictures.size())});
                depths = depths || c->get_depth() != 0;
            }
        }
        if (depths) {
            for (Picture& p : pictures)
                if (std::isnan(p.depth))
                    p.depth = 0;
            std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
                return a.depth > b.depth || (a.depth == b.depth && a.order < b.order);
            });
        }
        // Neighbours that draw alike (one atlas or canvas, one pair) go in one call.
        quads.clear();
        quads.reserve(4 * pictures.size());
        indices.reserve(6 * pictures.size());
        const OMediaCanvasElement* runHead = nullptr;
        bool runBlended = false, runAtlas = false;
        int runSrc = 0, runDest = 0;
        const OMediaCanvas* runCanvas = nullptr;
        for (const Picture& pic : pictures) {
            const OMediaCanvasElement* c = pic.element;
            float w = c->get_width(), h = c->get_height();
            if ((w <= 0 || h <= 0) && c->get_canvas()) {
                w = float(c->get_canvas()->get_width());
                h = float(c->get_canvas()->get_height());
            }
            if (w <= 0 || h <= 0)
                continue;
            const bool blended = canvasBlended(*c);
            int src, dest;
            canvasPair(*c, blended, src, dest);
            const AtlasSlot* slot = atlas_slot(c->get_canvas());
            const OMediaCanvas* texture = slot ? nullptr : c->get_canvas();
            if (runHead && (blended != runBlended || (slot != nullptr) != runAtlas || texture != runCanvas ||
                            (blended && (src != runSrc || dest != runDest)))) {
                flush_quads(*runHead, runBlended, runAtlas);
                runHead = nullptr;
            }
            if (!runHead) {
                runHead = c;
                runBlended = blended;
                runAtlas = slot != nullptr;
                runCanvas = texture;
                runSrc = src;
                runDest = dest;
            }
            float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
            if (slot) {
                u0 = float(slot->x) / kAtlasSize;
                v0 = float(slot->y) / kAtlasSize;
                u1 = float(slot->x + slot->w) / kAtlasSize;
                v1 = float(slot->y + slot->h) / kAtlasSize;
            }
            const float x0 = c->x, x1 = c->x + w;
            const float top = c->get_anchor() == omt_CanvasAnchor::BottomLeft ? c->y + h : c->y;
            const float bottom = top - h;
            const OMediaFARGBColor& k = c->get_color();
            quads.push_back(Vertex{x0, top, 0, 0, 0, 1, u0, v0, k.red, k.green, k.blue, k.alpha});
            quads.push_back(Vertex{x1, top, 0, 0, 0, 1, u1, v0, k.red, k.green, k.blue, k.alpha});
            quads.push_back(Vertex{x1, bottom, 0, 0, 0, 1, u1, v1, k.red, k.green, k.blue, k.alpha});
            quads.push_back(Vertex{x0, bottom, 0, 0, 0, 1, u0, v1, k.red, k.green, k.blue, k.alpha});
        }
        if (runHead)
            flush_quads(*runHead, runBlended, runAtlas);
        glDisableClientState(GL_COLOR_ARRAY);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDepthMask(GL_TRUE);
    }

    // The layer a sky at `sky` can go behind: the next one that draws anything, when it is a 3-D
    // layer that tests and writes depth and clears nothing, and the sky is a 3-D layer that
    // neither tests nor writes depth (so the world sees the depth the sky's clear left). Layers
    // between them must clear and hold nothing. 0 when there is none.
    size_t world_over_sky(const std::vector<OMediaLayer*>& layers, size_t sky) const
    {
        const uint32_t f = layers[sky]->flags;
        if ((f & omlf_2D) || (f & (omlf_DepthTest | omlf_DepthWrite)) || !(f & omlf_ClearDepth))
            return 0;
        for (size_t j = sky + 1; j < layers.size(); ++j) {
            const OMediaLayer& l = *layers[j];
            if (!(l.flags & omlf_Visible))
                continue;
            if (l.flags & (omlf_ClearColor | omlf_ClearDepth))
                return 0;
            if (byLayer[j].empty())
                continue;
            const bool world = !(l.flags & omlf_2D) && (l.flags & omlf_DepthTest) && (l.flags & omlf_DepthWrite);
            return world ? j : 0;
        }
        return 0;
    }

    void clear_for(const OMediaLayer& layer)
    {
        GLbitfield clear = 0;
        if (layer.flags & omlf_ClearColor) {
            glClearColor(layer.background.r, layer.background.g, layer.background.b, 1);
            clear |= GL_COLOR_BUFFER_BIT;
        }
        if (layer.flags & omlf_ClearDepth) {
            glDepthMask(GL_TRUE);
            glClearDepth(1);
            clear |= GL_DEPTH_BUFFER_BIT;
        }
        if (clear)
            glClear(clear);
    }

    void render(OMediaWorld& world, OMediaViewPort& vp)
    {
        if (!context || !context->make_current())
            return;
        if (!stateReady)
            init_state();
        ++frame;
        triangles = 0;
        const int W = context->width(), H = context->height();
        OMediaRect b = vp.get_bounds();
        if (b.width() <= 0 || b.height() <= 0)
            b = OMediaRect{0, 0, W, H};
        const int bw = b.width(), bh = b.height();
        glViewport(b.left, H - b.bottom, bw, bh);
        glScissor(b.left, H - b.bottom, bw, bh);
        glEnable(GL_SCISSOR_TEST);

        const auto& layers = world.layers();
        byLayer.resize(layers.size());
        for (auto& v : byLayer)
            v.clear();
        for (OMediaElement* e : world.elements()) {
            if (!e || !e->getlayer())
                continue;
            for (size_t i = 0; i < layers.size(); ++i)
                if (layers[i] == e->getlayer()) {
                    byLayer[i].push_back(e);
                    break;
                }
        }
        for (size_t i = 0; i < layers.size(); ++i) {
            const OMediaLayer& layer = *layers[i];
            if (!(layer.flags & omlf_Visible))
                continue;
            // A sky drawn first would be painted over where the world stands: it goes behind
            // the world's opaque pieces instead, on the pixels they leave, with the same picture.
            if (const size_t w = world_over_sky(layers, i); w != 0) {
                clear_for(layer);
                const OMediaLayer& worldLayer = *layers[w];
                draw_3d_layer(worldLayer, byLayer[w], vp, bw, bh, LayerPart::Opaque);
                draw_3d_layer(layer, byLayer[i], vp, bw, bh, LayerPart::Whole, true);
                draw_3d_layer(worldLayer, byLayer[w], vp, bw, bh, LayerPart::Blended);
                i = w;
                continue;
            }
            clear_for(layer);
            if (layer.flags & omlf_2D)
                draw_2d_layer(layer, byLayer[i], bw, bh);
            else
                draw_3d_layer(layer, byLayer[i], vp, bw, bh);
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        collect_unused();
    }
};

std::unique_ptr<OMediaGLRenderer> OMediaGLRenderer::create(omt_RendererKind kind, const std::string& name,
                                                           OMediaWindow* window, int width, int height)
{
    auto impl = std::make_unique<Impl>();
    if (kind == omt_RendererKind::Window)
        impl->context = window ? omt_CreateWindowContext(window->sdl_window(), width, height) : nullptr;
    else
        impl->context = omt_CreateSoftwareContext(width, height);
    if (!impl->context)
        return nullptr;
    return std::unique_ptr<OMediaGLRenderer>(new OMediaGLRenderer(std::move(impl), name, window));
}

OMediaGLRenderer::OMediaGLRenderer(std::unique_ptr<Impl> impl, std::string name, OMediaWindow* window)
    : mImpl(std::move(impl)), mName(std::move(name)), mWindow(window)
{
}

OMediaGLRenderer::~OMediaGLRenderer() = default;

omt_RendererKind OMediaGLRenderer::kind() const { return mImpl->context->kind(); }
int OMediaGLRenderer::width() const { return mImpl->context->width(); }
int OMediaGLRenderer::height() const { return mImpl->context->height(); }
unsigned long OMediaGLRenderer::triangles_drawn() const { return mImpl->triangles; }
unsigned long OMediaGLRenderer::atlas_restarts() const { return mImpl->atlasRestarts; }
bool OMediaGLRenderer::draws_into_window() const { return mImpl->context->draws_into_window(); }

bool OMediaGLRenderer::resize(int width, int height) { return mImpl->context->resize(width, height); }

void OMediaGLRenderer::render_world(OMediaWorld* world, OMediaViewPort* viewport)
{
    if (!world || !viewport)
        return;
    if (mWindow && !mWindow->is_offscreen())
        mImpl->context->begin_frame(mWindow->drawable_width(), mWindow->drawable_height());
    else
        mImpl->context->begin_frame(0, 0);
    mImpl->render(*world, *viewport);
}

bool OMediaGLRenderer::capture(OMediaCanvas& out) { return mImpl->context->read_frame(out); }

void OMediaGLRenderer::finish()
{
    if (mImpl->context->make_current())
        glFinish();
}

bool OMediaGLRenderer::present()
{
    ++mPresented;
    OMediaRenderContext& ctx = *mImpl->context;
    if (ctx.kind() == omt_RendererKind::Window) {
        if (!mWindow)
            return false;
        const OMediaFrameRect fit = mWindow->frame_rect();
        return omt_PresentWindowContext(ctx, mWindow->drawable_width(), mWindow->drawable_height(), fit.x, fit.y,
                                        fit.w, fit.h);
    }
    if (!mWindow || mWindow->is_offscreen())
        return false;
    // The window shows the software frame (read back here) itself, reading GL's rows upward and
    // taking the frame for opaque as it goes: no pass of its own to turn or fill them.
    const bool bgra = mWindow->shows_bgra();
    if (!ctx.read_rows(mImpl->readback, bgra))
        return false;
    const long row = long(ctx.width()) * 4;
    const uint8_t* top = mImpl->readback.data() + (ctx.height() - 1) * row;
    // The window's own pixels take no GL: the context stays current for the next frame, which
    // spares a release and a make-current a frame.
    if (bgra && mWindow->present_in_own_pixels(top, -row, ctx.width(), ctx.height(), true))
        return false;
    // SDL's renderer may bring a GL context of its own onto the thread.
    ctx.release_current();
    return mWindow->present_pixels(top, -row, ctx.width(), ctx.height(), bgra, true);
}

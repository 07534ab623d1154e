#include "toolkit/render/OMediaGLRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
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
constexpr int kMaxLights = 8;  // what fixed-function GL guarantees

struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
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

// What one blended piece needs to be drawn later, in depth order.
struct BlendItem {
    float depth;                             // eye z of its centre (more negative is farther)
    const OMedia3DMaterial* material;        // shape polygons
    const OMediaCanvasElement* canvas;       // canvas quads
    uint32_t first, count;                   // vertices in the blend pool, drawn as a fan
    uint8_t lightMask;
    bool smooth;
};

struct Batch {
    const OMedia3DMaterial* material = nullptr;
    std::vector<Vertex> vertices;
};
}  // namespace

struct OMediaGLRenderer::Impl {
    std::unique_ptr<OMediaRenderContext> context;
    bool stateReady = false;

    // textures by canvas serial
    struct Texture {
        GLuint id = 0;
        uint32_t revision = 0;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<uint64_t, Texture> textures;
    uint64_t frame = 0;

    // reused every frame
    std::vector<std::vector<OMediaElement*>> byLayer;
    std::vector<OMedia3DVector> eye;
    std::vector<OMedia3DVector> vertexNormals;
    std::vector<Batch> batches;
    size_t batchCount = 0;
    std::vector<BlendItem> blendItems;
    std::vector<Vertex> blendVertices;
    std::vector<const OMediaCanvasElement*> pictures;
    std::vector<const OMediaLight*> lights;
    std::vector<OMedia3DVector> lightEye;

    unsigned long triangles = 0;
    std::vector<uint8_t> readback;

    // per layer
    bool layerLit = false;
    bool layerCull = false;
    bool bilinear = false;
    uint8_t enabledLights = 0;

    ~Impl()
    {
        if (context && context->make_current()) {
            for (auto& [serial, t] : textures)
                glDeleteTextures(1, &t.id);
        }
        textures.clear();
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
        stateReady = true;
    }

    // ---- textures

    bool bind_texture(OMediaCanvas* canvas, bool repeat)
    {
        if (!canvas || canvas->get_width() <= 0 || canvas->get_height() <= 0 || !canvas->pixels()) {
            glDisable(GL_TEXTURE_2D);
            return false;
        }
        Texture& t = textures[canvas->serial()];
        if (!t.id) {
            glGenTextures(1, &t.id);
            t.revision = canvas->revision() + 1;  // forces the first upload
        }
        glBindTexture(GL_TEXTURE_2D, t.id);
        if (t.revision != canvas->revision()) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, canvas->get_width(), canvas->get_height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, canvas->pixels());
            t.revision = canvas->revision();
        }
        t.lastUsed = frame;
        const GLint filter = bilinear ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glEnable(GL_TEXTURE_2D);
        return true;
    }

    // Canvases that nobody drew for a while are probably gone; their textures go too.
    void collect_textures()
    {
        if (frame % 120 != 0)
            return;
        for (auto it = textures.begin(); it != textures.end();) {
            if (frame - it->second.lastUsed > 240) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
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
            glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 16.0f);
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
        // Alpha makes an element translucent even with the opaque pair.
        if (blended && isOpaquePair(e.get_blend_src(), e.get_blend_dest()))
            set_blend(true, omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
        else
            set_blend(blended, e.get_blend_src(), e.get_blend_dest());
    }

    void draw(const Vertex* v, size_t count, GLenum mode)
    {
        if (!count)
            return;
        glVertexPointer(3, GL_FLOAT, sizeof(Vertex), &v->x);
        glNormalPointer(GL_FLOAT, sizeof(Vertex), &v->nx);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &v->u);
        glDrawArrays(mode, 0, GLsizei(count));
        triangles += mode == GL_TRIANGLES ? count / 3 : (count >= 3 ? count - 2 : 0);
    }

    // ---- lights of a 3-D layer

    void setup_lights(const std::vector<OMediaElement*>& elems, const OMediaCameraTransform& cam)
    {
        lights.clear();
        lightEye.clear();
        for (OMediaElement* e : elems) {
            auto* l = dynamic_cast<const OMediaLight*>(e);
            if (l && !l->hidden() && int(lights.size()) < kMaxLights)
                lights.push_back(l);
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
            lightEye.push_back(OMedia3DVector(l.x, l.y, l.z, 1));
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

    // ---- 3-D pieces

    Batch& batch_for(const OMedia3DMaterial* m)
    {
        for (size_t i = batchCount; i-- > 0;)
            if (batches[i].material == m)
                return batches[i];
        if (batchCount == batches.size())
            batches.emplace_back();
        Batch& b = batches[batchCount++];
        b.material = m;
        b.vertices.clear();
        return b;
    }

    void compute_vertex_normals(const OMedia3DShape& shape, size_t count, const OMediaEyeTransform& t)
    {
        vertexNormals.assign(count, OMedia3DVector());
        for (const OMedia3DPolygon& p : shape.polygons()) {
            if (p.get_flags() == om3dpf_Hidden)
                continue;
            for (const OMedia3DPolygonCorner& c : p.corners)
                if (c.vertex < count)
                    vertexNormals[c.vertex] += p.get_normal();
        }
        for (OMedia3DVector& n : vertexNormals) {
            n = t.direction(n);
            n.normalize();
        }
    }

    void draw_shape(OMedia3DShapeElement& e, const OMediaCameraTransform& cam)
    {
        OMedia3DShape* shape = e.get_shape();
        const std::vector<OMedia3DVector>* verts = e.get_draw_vertices();
        if (!shape || !verts || verts->empty())
            return;
        const OMediaEyeTransform t =
            cam.element_to_eye(OMediaRotation::from_angles(e.anglex, e.angley, e.anglez), OMedia3DVector(e.x, e.y, e.z, 1));
        const size_t n = verts->size();
        eye.resize(n);
        for (size_t i = 0; i < n; ++i)
            eye[i] = t.point((*verts)[i]);
        const uint8_t lightMask = layerLit ? lights_for(e, shape->get_radius()) : 0;
        bool normalsReady = false;

        batchCount = 0;
        for (const OMedia3DPolygon& p : shape->polygons()) {
            const size_t corners = p.corners.size();
            if (p.get_flags() == om3dpf_Hidden || corners < 3)
                continue;
            bool inRange = true;
            for (const OMedia3DPolygonCorner& c : p.corners)
                inRange = inRange && c.vertex < n;
            if (!inRange)
                continue;  // a bad index draws nothing rather than reading past the vertices
            const OMedia3DMaterial* m = p.get_material() ? p.get_material() : &defaultMaterial();
            const bool smooth = layerLit && m->get_light_mode() == om3dlm_Smooth;
            if (smooth && !normalsReady) {
                compute_vertex_normals(*shape, n, t);
                normalsReady = true;
            }
            const OMedia3DVector pn = t.direction(p.get_normal());
            auto vertexAt = [&](const OMedia3DPolygonCorner& c) {
                const OMedia3DVector& q = eye[c.vertex];
                const OMedia3DVector& nn = smooth ? vertexNormals[c.vertex] : pn;
                return Vertex{q.x, q.y, q.z, nn.x, nn.y, nn.z, c.u, c.v};
            };
            if (materialBlended(m)) {
                BlendItem item{0, m, nullptr, uint32_t(blendVertices.size()), uint32_t(corners), lightMask, smooth};
                float depth = 0;
                for (const OMedia3DPolygonCorner& c : p.corners) {
                    blendVertices.push_back(vertexAt(c));
                    depth += eye[c.vertex].z;
                }
                item.depth = depth / float(corners);
                blendItems.push_back(item);
                continue;
            }
            Batch& b = batch_for(m);
            for (size_t k = 1; k + 1 < corners; ++k) {
                b.vertices.push_back(vertexAt(p.corners[0]));
                b.vertices.push_back(vertexAt(p.corners[k]));
                b.vertices.push_back(vertexAt(p.corners[k + 1]));
            }
        }
        for (size_t i = 0; i < batchCount; ++i) {
            apply_material(*batches[i].material, false, lightMask);
            draw(batches[i].vertices.data(), batches[i].vertices.size(), GL_TRIANGLES);
        }
    }

    // Corners of a world canvas (top-left, top-right, bottom-right, bottom-left) in eye space.
    void canvas_quad(const OMediaCanvasElement& e, const OMediaCameraTransform& cam, Vertex out[4])
    {
        const float hw = e.get_width() * 0.5f, hh = e.get_height() * 0.5f;
        const float lx[4] = {-hw, hw, hw, -hw}, ly[4] = {hh, hh, -hh, -hh};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        if (e.get_flags() & omcef_Polygon) {
            const OMediaEyeTransform t = cam.element_to_eye(OMediaRotation::from_angles(e.anglex, e.angley, e.anglez),
                                                            OMedia3DVector(e.x, e.y, e.z, 1));
            const OMedia3DVector nrm = t.direction(OMedia3DVector(0, 0, -1));
            for (int i = 0; i < 4; ++i) {
                const OMedia3DVector q = t.point(OMedia3DVector(lx[i], ly[i], 0, 1));
                out[i] = Vertex{q.x, q.y, q.z, nrm.x, nrm.y, nrm.z, uv[i][0], uv[i][1]};
            }
        } else {
            const OMedia3DVector c = cam.world_to_eye(OMedia3DVector(e.x, e.y, e.z, 1));
            for (int i = 0; i < 4; ++i)
                out[i] = Vertex{c.x + lx[i], c.y + ly[i], c.z, 0, 0, 1, uv[i][0], uv[i][1]};
        }
    }

    void draw_world_canvas(const OMediaCanvasElement& e, const OMediaCameraTransform& cam)
    {
        if (e.get_width() <= 0 || e.get_height() <= 0)
            return;
        Vertex q[4];
        canvas_quad(e, cam, q);
        if (canvasBlended(e)) {
            BlendItem item{(q[0].z + q[1].z + q[2].z + q[3].z) * 0.25f, nullptr, &e,
                           uint32_t(blendVertices.size()), 4, 0, false};
            blendVertices.insert(blendVertices.end(), q, q + 4);
            blendItems.push_back(item);
            return;
        }
        apply_canvas(e, false);
        draw(q, 4, GL_TRIANGLE_FAN);
    }

    void draw_blended(bool depthTest)
    {
        if (blendItems.empty())
            return;
        std::stable_sort(blendItems.begin(), blendItems.end(),
                         [](const BlendItem& a, const BlendItem& b) { return a.depth < b.depth; });
        glDepthMask(GL_FALSE);
        if (depthTest)
            glEnable(GL_DEPTH_TEST);
        const void* last = nullptr;
        int lastMask = -1;
        for (const BlendItem& item : blendItems) {
            const void* key = item.material ? static_cast<const void*>(item.material) : item.canvas;
            if (key != last || item.lightMask != lastMask) {
                if (item.material)
                    apply_material(*item.material, true, item.lightMask);
                else
                    apply_canvas(*item.canvas, true);
                last = key;
                lastMask = item.lightMask;
            }
            draw(blendVertices.data() + item.first, item.count, GL_TRIANGLE_FAN);
        }
        blendItems.clear();
        blendVertices.clear();
    }

    void draw_3d_layer(const OMediaLayer& layer, const std::vector<OMediaElement*>& elems,
                       const OMediaViewPort& vp, int bw, int bh)
    {
        OMediaCameraTransform cam;
        if (layer.flags & omlf_OwnMatrix) {
            cam.rotation = OMediaRotation::from_matrix4(layer.matrix());
            cam.position = OMedia3DVector(0, 0, 0, 1);
        } else {
            cam = OMediaCameraTransform::from_angles(vp.x, vp.y, vp.z, vp.anglex, vp.angley, vp.anglez);
        }
        float proj[16];
        omt_PerspectiveMatrix(omc_FieldOfViewY, float(bw) / float(bh), omc_NearPlane,
                              std::max(layer.far_plane, omc_NearPlane * 2), proj);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(proj);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();

        const bool depthTest = layer.flags & omlf_DepthTest;
        if (depthTest)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask((layer.flags & omlf_DepthWrite) ? GL_TRUE : GL_FALSE);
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

        for (OMediaElement* e : elems) {
            if (e->hidden())
                continue;
            if (auto* s = dynamic_cast<OMedia3DShapeElement*>(e))
                draw_shape(*s, cam);
            else if (auto* c = dynamic_cast<const OMediaCanvasElement*>(e))
                draw_world_canvas(*c, cam);
        }
        draw_blended(depthTest);

        glDisable(GL_LIGHTING);
        set_lights(0);
        glDisable(GL_FOG);
        glDepthMask(GL_TRUE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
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
            auto* c = dynamic_cast<const OMediaCanvasElement*>(e);
            if (c && !c->hidden()) {
                pictures.push_back(c);
                depths = depths || c->get_depth() != 0;
            }
        }
        if (depths)
            std::stable_sort(pictures.begin(), pictures.end(), [](auto* a, auto* b) { return a->get_depth() > b->get_depth(); });
        for (const OMediaCanvasElement* c : pictures) {
            float w = c->get_width(), h = c->get_height();
            if ((w <= 0 || h <= 0) && c->get_canvas()) {
                w = float(c->get_canvas()->get_width());
                h = float(c->get_canvas()->get_height());
            }
            if (w <= 0 || h <= 0)
                continue;
            const float x0 = c->x, x1 = c->x + w;
            const float top = c->get_anchor() == omt_CanvasAnchor::BottomLeft ? c->y + h : c->y;
            const float bottom = top - h;
            const Vertex q[4] = {{x0, top, 0, 0, 0, 1, 0, 0}, {x1, top, 0, 0, 0, 1, 1, 0},
                                 {x1, bottom, 0, 0, 0, 1, 1, 1}, {x0, bottom, 0, 0, 0, 1, 0, 1}};
            apply_canvas(*c, canvasBlended(*c));
            draw(q, 4, GL_TRIANGLE_FAN);
        }
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glDepthMask(GL_TRUE);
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
            if (layer.flags & omlf_2D)
                draw_2d_layer(layer, byLayer[i], bw, bh);
            else
                draw_3d_layer(layer, byLayer[i], vp, bw, bh);
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        collect_textures();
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

bool OMediaGLRenderer::resize(int width, int height) { return mImpl->context->resize(width, height); }

void OMediaGLRenderer::render_world(OMediaWorld* world, OMediaViewPort* viewport)
{
    if (world && viewport)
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
    if (ctx.kind() == omt_RendererKind::Window)
        return omt_PresentWindowContext(ctx);
    if (!mWindow || mWindow->is_offscreen())
        return false;
    // The software frame reaches the window through SDL's own presentation.
    if (!ctx.read_pixels(mImpl->readback))
        return false;
    ctx.release_current();
    return mWindow->present_pixels(mImpl->readback.data(), ctx.width(), ctx.height());
}

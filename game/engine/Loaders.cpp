/*
 * Fetches canvases, materials and shapes from a database or a picture file, and works on whole
 * shapes: switching their materials, reading polygon vertices. Database fetches go through
 * Unlocked, so the pointers they return belong to the database and are shared by every caller that
 * asks for the same object. Changes made through such a pointer, like the material switches, are
 * therefore seen by its other users. Picture files take another path: their bytes are kept once in
 * OMediaPictureStore and each caller receives a canvas of its own.
 */
#include "game/engine/Loaders.h"

#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
#include "game/engine/AnimatedTextures.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaPictureStore.h"
#include "toolkit/io/OMediaFileStream.h"

namespace {
// The fetch raised the use count; the database's cache keeps the object, not the caller.
template <class T>
T* Unlocked(T* object)
{
    // Null passes straight through, so a loader can return the result of a failed fetch without a
    // test of its own.
    if (object)
        object->db_unlock();
    return object;
}

template <class F>
void ForEachMaterial(OMedia3DShape* shape, F f)
{
    if (shape)
        shape->for_each_material(f);  // no list made: a shape fetched again in play allocates nothing
}
}  // namespace

OMediaCanvas* LoadCanvasNamed(OMediaDataBase* database, const char* name)
{
    // The name must match in letter case too: "Loading" does not answer to "loading".
    if (!database || !name || !database->object_exists(ommt_Canvas, name))
        return nullptr;
    return Unlocked(database->get_canvas(name));
}

OMediaCanvas* LoadCanvasID(OMediaDataBase* database, int32_t id)
{
    if (!database || !database->object_exists(ommt_Canvas, id))
        return nullptr;
    return Unlocked(database->get_canvas(id));
}

OMediaCanvas* LoadDisplayCanvas(OMediaDataBase* database, const char* name)
{
    OMediaCanvas* canvas = LoadCanvasNamed(database, name);
    // The switches are set on the database's own canvas, so they also show to anyone who fetched
    // it through LoadCanvasNamed. SoftwareRendering is read at each call.
    if (canvas && !SoftwareRendering) {
        canvas->set_display_switch1(true);
        canvas->set_display_switch2(true);
        canvas->changed();
    }
    return canvas;
}

omt_Ref<OMediaCanvas> LoadCanvasFile(const char* path)
{
    OMediaFileStream stream(path ? path : "");
    if (!stream.open(omt_FileMode::Read)) {
        DebugLog("LoadCanvasFile: cannot open %s", path ? path : "");
        return nullptr;
    }
    auto unreadable = [&]() -> omt_Ref<OMediaCanvas> {
        DebugLog("LoadCanvasFile: %s is not a readable picture", path ? path : "");
        return nullptr;
    };
    // Objects of a kind each read the same few files: one canvas per file's bytes keeps the PNG,
    // decoded when the first object's copy is asked for; each object keeps a canvas of its own to
    // set up and draw on.
    const uint64_t left = stream.bytes_left();
    // Empty files and those above 256 MiB (256 << 20 = 268435456 bytes) are turned away before a
    // buffer of that size is allocated.
    if (left == 0 || left > (uint64_t(256) << 20))
        return unreadable();
    std::string bytes(size_t(left), '\0');
    if (!stream.read_exact(bytes.data(), bytes.size()))
        return unreadable();
    // The key covers the bytes as well as the path, so a file rewritten with another picture of
    // equal size gets a new entry. It has to be made before defer_png moves the bytes away, and it
    // is why the file is read even when its picture is already kept.
    const OMediaPictureStore::Key key =
        OMediaPictureStore::file_key(stream.filepath().resolved(), bytes.data(), bytes.size());
    omt_Ref<OMediaCanvas> file = OMediaPictureStore::find_file(key);
    if (!file) {
        file = omt_MakeRef<OMediaCanvas>();
        // Only a picture that defer_png accepts is kept; a bad file is read and reported again at
        // each load.
        if (!file->defer_png(std::move(bytes)))
            return unreadable();
        OMediaPictureStore::keep_file(key, file);
    }
    auto canvas = omt_MakeRef<OMediaCanvas>();
    if (!canvas->defer_copy(file))
        return unreadable();
    return canvas;
}

omt_Ref<OMedia3DMaterial> Load3DMaterial(const char* path)
{
    auto material = omt_MakeRef<OMedia3DMaterial>();
    omt_Ref<OMediaCanvas> texture = LoadCanvasFile(path);
    // A failed load hands over a null texture, and the material is returned all the same.
    material->set_texture(texture);
    return material;
}

OMedia3DMaterial* Load3DMaterial(OMediaDataBase* database, int32_t id)
{
    if (!database)
        return nullptr;
    return Unlocked(database->get_material(id));
}

OMedia3DShape* Load3DShape(OMediaDataBase* database, int32_t id)
{
    if (!database)
        return nullptr;
    OMedia3DShape* shape = Unlocked(database->get_shape(id));
    if (!shape)
        return nullptr;
    AddAnimatedTextures(database, shape);
    // The comparison is exact: a material of alpha 0.5 gets the blend, one of exactly 1.0 keeps
    // the blend it has.
    ForEachMaterial(shape, [](OMedia3DMaterial* m) {
        if (m->get_color().alpha != 1.0f)
            m->set_blend(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
    });
    return shape;
}

bool ShapeExists(OMediaDataBase* database, int32_t id) { return database && database->object_exists(ommt_Shape, id); }

void MakeShapeUnLit(OMedia3DShape* shape)
{
    // The whole colour is replaced, alpha included: a material of alpha 0.5 ends with alpha 1, and
    // the old colour is not kept for a later return.
    ForEachMaterial(shape, [](OMedia3DMaterial* m) {
        m->set_color({1, 1, 1, 1}, 0, 0, 1, 0);
        m->set_light_mode(om3dlm_Unlit);
    });
}

void ShapeMaterialsLightMode1(OMedia3DShape* shape)
{
    ForEachMaterial(shape, [](OMedia3DMaterial* m) { m->set_light_mode(1); });
}

void ShapeMaterialsLightMode2(OMedia3DShape* shape)
{
    ForEachMaterial(shape, [](OMedia3DMaterial* m) { m->set_light_mode(2); });
}

void ShapeMaterialsFlagOn(OMedia3DShape* shape)
{
    ForEachMaterial(shape, [](OMedia3DMaterial* m) { m->set_mode_setting(1); });
}

void ShapeMaterialsFlagOff(OMedia3DShape* shape)
{
    ForEachMaterial(shape, [](OMedia3DMaterial* m) { m->set_mode_setting(0); });
}

OMedia3DVector GetPolygonVertex(const OMedia3DShape* shape, const OMedia3DPolygon& polygon, size_t i)
{
    // The corner index is tested before it is used to reach the vertex index, so the order of
    // these conditions matters.
    if (!shape || i >= polygon.corners.size() || polygon.corners[i].vertex >= shape->vertices().size())
        return {0, 0, 0, 1};
    return shape->vertices()[polygon.corners[i].vertex];
}

OMedia3DVector GetPolygonVertex(const OMedia3DShape* shape, size_t polygon, size_t i)
{
    if (!shape || polygon >= shape->polygons().size())
        return {0, 0, 0, 1};
    return GetPolygonVertex(shape, shape->polygons()[polygon], i);
}

OMedia3DVector PolygonCenter(const OMedia3DShape* shape, const OMedia3DPolygon& polygon)
{
    size_t n = polygon.corners.size();
    if (!shape || n == 0)
        return {0, 0, 0, 1};
    OMedia3DVector sum;
    // A corner whose vertex index is out of range adds the origin and still counts in n. Four good
    // corners at y = 5 sum to 20 and give 20 / 4 = 5.
    for (size_t i = 0; i < n; ++i)
        sum += GetPolygonVertex(shape, polygon, i);
    OMedia3DVector c = sum / float(n);
    // The sum and the division went over w too, so it is set back to 1 to make the result a point.
    c.w = 1;
    return c;
}

OMedia3DVector PolygonCenter(const OMedia3DShape* shape, size_t polygon)
{
    if (!shape || polygon >= shape->polygons().size())
        return {0, 0, 0, 1};
    return PolygonCenter(shape, shape->polygons()[polygon]);
}

/*
 * Sets up a textured square from a database image or an image file. Both InitPolygon forms choose
 * the canvas first and then share InitPolygonProperties for size, blending and drawing mode. The
 * constructor runs InitObject itself, so a new polygon is already linked into the world layer.
 */
#include "game/objects/3DPolygon.h"

#include "game/engine/Gfx.h"
#include "game/engine/Loaders.h"
#include "game/objects/3DSprite.h"
#include "toolkit/assets/OMediaCanvas.h"

C3DPolygon::C3DPolygon()
{
    SetTypeName("C3DPolygon");
    InitObject();
    SetObjectID(k3DPolygonCode);
}

C3DPolygon::~C3DPolygon() = default;

void C3DPolygon::SetObjectID(int32_t code) { SetCanvasObjectID(*this, *this, code); }

void C3DPolygon::InitPolygon(OMediaDataBase* database, int32_t imageId, float size)
{
    set_canvas(LoadCanvasID(database, imageId));
    InitPolygonProperties(size);
}

void C3DPolygon::InitPolygon(const char* path, float size)
{
    // A null or empty path skips the load; a load that yields null still replaces the current
    // canvas.
    if (path && *path) {
        omt_Ref<OMediaCanvas> canvas = LoadCanvasFile(path);
        set_canvas(canvas.get());
    }
    InitPolygonProperties(size);
}

void C3DPolygon::InitPolygonProperties(float size)
{
    set_flags(omcef_Polygon);
    set_draw_mode(1);
    set_size(size, size);
    set_blend(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
    set_mode_values(3, 3);
}

void C3DPolygon::InitObject()
{
    CTaskObject::InitObject();
    link(GameWorld);
    link_layer(WorldLayer);
}

void C3DPolygon::UnInitObject()
{
    set_canvas(nullptr);
    CTaskObject::UnInitObject();
}

// Loaders through which the game takes canvases, materials and shapes out of asset databases,
// the material switches applied to whole shapes, and polygon helpers.
//
// Objects fetched from a database stay owned by it (and alive while it is open); a caller that
// keeps one past the database's life holds an omt_Ref. Each loader lowers the database use count
// right after the fetch, as the game expects. A null database or a missing object gives null.
#pragma once
#include <cstddef>
#include <cstdint>

#include "toolkit/assets/OMediaDBObject.h"
#include "toolkit/core/OMedia3DVector.h"

class OMediaDataBase;
class OMediaCanvas;
class OMedia3DMaterial;
class OMedia3DShape;
class OMedia3DPolygon;

OMediaCanvas* LoadCanvasNamed(OMediaDataBase* database, const char* name);
OMediaCanvas* LoadCanvasID(OMediaDataBase* database, int32_t id);
/// LoadCanvasNamed; in the hardware build the canvas is switched to its display settings.
OMediaCanvas* LoadDisplayCanvas(OMediaDataBase* database, const char* name);
/// A new canvas read from a PNG file; null (traced) when the file is missing or not a picture.
omt_Ref<OMediaCanvas> LoadCanvasFile(const char* path);

/// A new material whose texture is LoadCanvasFile(path) (untextured when that fails).
omt_Ref<OMedia3DMaterial> Load3DMaterial(const char* path);
OMedia3DMaterial* Load3DMaterial(OMediaDataBase* database, int32_t id);

/// The shape of that id, its animated textures registered and its translucent materials
/// (colour alpha not 1) blended with (6, 7). Null for an id the database does not hold.
OMedia3DShape* Load3DShape(OMediaDataBase* database, int32_t id);
bool ShapeExists(OMediaDataBase* database, int32_t id);

// ---- material switches over every material of a shape (null: nothing)
void MakeShapeUnLit(OMedia3DShape* shape);  ///< white, light mode 0
void ShapeMaterialsLightMode1(OMedia3DShape* shape);
void ShapeMaterialsLightMode2(OMedia3DShape* shape);
void ShapeMaterialsFlagOn(OMedia3DShape* shape);   ///< the setting before the light mode to 1
void ShapeMaterialsFlagOff(OMedia3DShape* shape);  ///< ... to 0

// ---- polygons
/// The average of the polygon's vertices, w = 1 ((0, 0, 0, 1) for a null shape or no vertices).
OMedia3DVector PolygonCenter(const OMedia3DShape* shape, const OMedia3DPolygon& polygon);
OMedia3DVector PolygonCenter(const OMedia3DShape* shape, size_t polygon);
/// The i-th vertex of the polygon; (0, 0, 0, 1) when out of range.
OMedia3DVector GetPolygonVertex(const OMedia3DShape* shape, const OMedia3DPolygon& polygon, size_t i);
OMedia3DVector GetPolygonVertex(const OMedia3DShape* shape, size_t polygon, size_t i);

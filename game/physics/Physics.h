// The collision world: free functions over file-scope data. It keeps the physics object list
// (every object whose physics has been set up, in insertion order) and the terrain polygons of
// the current level sorted into two grids of cells. Once a frame the step moves the objects
// against the grid, then the contact pass pairs them and raises their touch callbacks; the ray
// tests let objects look into the terrain.
//
// The world only refers to objects and shapes: an object leaves the list in its destructor, and
// a terrain shape must outlive its polygons' records (the level is cleared before its databases
// close).
#pragma once
#include <cstdint>
#include <vector>

#include "game/physics/PolyGrid.h"
#include "game/physics/PolyRecordStore.h"
#include "game/physics/Segment.h"
#include "toolkit/core/OMedia3DVector.h"

class CGameObject;
class OMedia3DShape;
class OMedia3DPolygon;

/// Set to 1 when the current game type claims a terrain polygon. The level game clears it before
/// building each terrain object and reads it afterwards.
extern uint8_t TerrainPolygonClaimed;

namespace CPhysics {

// ---- the world

extern std::vector<CGameObject*> ObjectList;  ///< not owned; entries removed during a step are null until it ends
extern CPolyGrid FloorGrid;                   ///< every terrain polygon
extern CPolyGrid WallGrid;                    ///< only the steep ones (stored normal y below 0.7)
extern CPolyRecordStore PolyRecords;          ///< every record; owns them (addresses stay put)
extern OMedia3DVector Gravity;                ///< units/s^2; (0, -5000, 0) until a level's game sets it

inline constexpr float kSteepNormalY = 0.7f;  // below: a wall (or ceiling), swept against
inline constexpr float kNoFloorY = -25000.0f; // ground point y when no floor was found

/// Enters every polygon of the shape, in the shape's order: start and checkpoint polygons are
/// hidden and reported to the game type, claimed ones stay out, the rest go into every cell
/// their x/z box covers. A null shape does nothing.
void Add3DTerrain(OMedia3DShape* shape);
/// Empties both grids and deletes every record. Ground polygons that objects still hold no
/// longer resolve.
void ClearPolyTerrains();
/// Empties the object list (the objects are untouched), then ClearPolyTerrains.
void Reset();
/// Design ground point to (0, 0, 0), ResetObject, then appends the object to the list (again if
/// it is there already).
void Add3DObject(CGameObject* object);
/// Removes every entry that refers to the object. Safe during a step.
void RemoveObject(CGameObject* object);

/// 0 for a polygon whose material is named exactly "cstart", 1 to 9 for "ccheck1" to "ccheck9",
/// -1 for any other (and for a polygon without a material).
int CheckSpecialPolygon(const OMedia3DPolygon& polygon);
/// The record of a polygon of a shape: corners average, farthest corner, cached triangle.
PolyRecord MakePolyRecord(OMedia3DPolygon* polygon, OMedia3DShape* shape);
/// Adds the record to cell (i, j) of the floor grid and, when steep, of the wall grid; nothing
/// when a record of the same polygon is already in that floor cell. True when added.
bool AddPolyToCell(int i, int j, PolyRecord* record);

// ---- ground handles: the 32-bit values objects keep as their ground polygon and ground object.
// 0 means none; a handle from before the last ClearPolyTerrains resolves to null.

OMedia3DPolygon* GroundPolygonOf(int32_t handle);
const PolyRecord* GroundRecordOf(int32_t handle);
OMedia3DShape* GroundShapeOf(int32_t handle);
int32_t ShapeHandle(const OMedia3DShape* shape);  ///< 0 for a shape that is not terrain of the world

// ---- the step

/// Kept by the world across the passes of one sweep and across sweeps.
struct SSweepContext {
    const PolyRecord* lastHit = nullptr;  ///< the terrain polygon that last stopped a sweep
    float faceBound = -1.0f;              ///< closest face contact accepted so far; -1 none
    float edgeBound = 0.0f;               ///< closest edge contact accepted so far; -1 none
};
extern SSweepContext SweepContext;

/// Moves every object of the list, then runs the contact pass. Nothing when dt is exactly 0.
void Step(float dt);
/// Integrates and moves one object (gravity, sweep, ground snap, friction, rest stop).
void MoveObject(CGameObject* object, float dt);
/// Moves a sphere of the object's radius from `position` by `step`, sliding along steep terrain
/// polygons (with `edges`, also along their edges); the result is written into `position`.
/// The object hears HitSurface or HitCeiling, with the polygon, when the sweep was stopped.
void SlideAgainstWorld(CGameObject* object, OMedia3DVector& position, const OMedia3DVector& step, bool edges);
/// Puts the object onto the floor below it. Landed fires when it was not on the ground on entry.
void SnapToGround(CGameObject* object);
/// The same, with the on-ground state the caller took at the start of the frame.
void SnapToGround(CGameObject* object, bool wasOnGround);
/// On the ground, velocity x and z and every axis of angular velocity lose friction x dt of
/// themselves.
void ApplyFriction(CGameObject* object, float dt);

/// A moving sphere (from p toward t, radius r) against the triangle (a, b, c) with unit normal n;
/// corrects t and answers true on a contact. `precise`: wall edges below the centre count too.
bool SphereTriangleContact(const OMedia3DVector& a, const OMedia3DVector& b, const OMedia3DVector& c,
                           const OMedia3DVector& n, const OMedia3DVector& p, OMedia3DVector& t, float r,
                           bool edges, bool precise);
/// SphereTriangleContact with a terrain polygon's triangle and stored normal.
bool CollideWithPolygon(const CGameObject* object, const PolyRecord& record, const OMedia3DVector& p,
                        OMedia3DVector& t, bool edges);

// ---- contacts and ray tests

/// Pairs the objects of the list (each unordered pair once, the earlier first) and raises their
/// bump and touch callbacks; spheres are pushed out of mesh objects. A callback that deletes
/// either object of a pair, or takes it out of the world, ends that pair at once.
void CheckTouches(float dt);
/// Whether the sphere object b touches the box of mesh object m; b may be moved out of it.
bool MeshTouches(CGameObject* m, CGameObject* b);

/// Results of the last ray test that answered true (until the next ray test or sweep).
extern OMedia3DVector HitPoint;
extern OMedia3DPolygon* HitPolygon;
extern OMedia3DShape* HitShape;
/// The world's current segment (its end is the hit point after a hit).
extern SSegment CurrentSegment;

/// Steep polygons first, then all: the first polygon found on the segment wins, not the nearest.
bool LineHitsWorld(const OMedia3DVector& from, const OMedia3DVector& to, bool bothSides);
bool LineHitsWalls(const OMedia3DVector& from, const OMedia3DVector& to, bool bothSides);
bool LineHitsFloors(const OMedia3DVector& from, const OMedia3DVector& to, bool bothSides);
/// The nearest polygon on the segment among all polygons.
bool ProbeWorld(const OMedia3DVector& from, const OMedia3DVector& to, bool bothSides);

}  // namespace CPhysics

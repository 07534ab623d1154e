// What the collision world asks of the current game type while terrain enters the world: whether
// it takes a polygon for itself, and the start and checkpoint polygons it is told of. Each
// question is one operation here; the default answers in PhysicsServices.cpp are the game-type
// base's. Tests install their own answers.
#pragma once

class OMedia3DShape;
class OMedia3DPolygon;
struct OMedia3DVector;

class CPhysicsServices {
public:
    virtual ~CPhysicsServices() = default;

    /// The current game type hears of a start polygon (index 0) or checkpoint polygon (1 to 9).
    virtual void CheckpointPolygon(int index, OMedia3DPolygon* polygon, OMedia3DShape* shape);
    /// True when the current game type keeps the polygon out of the world; false while no game
    /// type runs. `centre` is the polygon's vertex average, w 1.
    virtual bool ClaimPolygon(OMedia3DShape* shape, OMedia3DPolygon* polygon, const OMedia3DVector& centre);
};

/// The services in use: the defaults unless a test installed others.
CPhysicsServices& PhysicsServices();
/// nullptr restores the defaults. The caller keeps ownership.
void SetPhysicsServices(CPhysicsServices* services);

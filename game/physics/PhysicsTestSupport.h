// Test helpers for the collision world: small hand-built terrains, an object that records the
// callbacks it hears, and a stand-in for the game type's terrain questions.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/objects/GameObject.h"
#include "game/objects/TaskObject.h"
#include "game/physics/Physics.h"
#include "game/physics/PhysicsServices.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace physics_test {

inline OMedia3DVector Pt(float x, float y, float z) { return {x, y, z, 1}; }

/// A terrain mesh built polygon by polygon. Normals follow the toolkit's rule (b - a) x (c - a)
/// unless one is given.
class CTestTerrain {
public:
    CTestTerrain() : mShape(omt_MakeRef<OMedia3DShape>()) {}

    OMedia3DShape* shape() const { return mShape.get(); }
    OMedia3DPolygon& polygon(size_t i) const { return mShape->polygons()[i]; }

    /// Adds the triangle (a, b, c); returns its polygon index.
    size_t Triangle(const OMedia3DVector& a, const OMedia3DVector& b, const OMedia3DVector& c,
                    const char* material = nullptr)
    {
        OMedia3DVector n = (b - a).cross(c - a);
        n.normalize();
        return TriangleWithNormal(a, b, c, n, material);
    }
    size_t TriangleWithNormal(const OMedia3DVector& a, const OMedia3DVector& b, const OMedia3DVector& c,
                              const OMedia3DVector& n, const char* material = nullptr)
    {
        auto& vs = mShape->vertices();
        const uint32_t first = uint32_t(vs.size());
        vs.push_back(Pt(a.x, a.y, a.z));
        vs.push_back(Pt(b.x, b.y, b.z));
        vs.push_back(Pt(c.x, c.y, c.z));
        OMedia3DPolygon p;
        p.corners = {{first, 0, 0}, {first + 1, 0, 0}, {first + 2, 0, 0}};
        p.set_normal(n);
        if (material) {
            omt_Ref<OMedia3DMaterial> m = omt_MakeRef<OMedia3DMaterial>();
            m->set_db_record(int32_t(mMaterials.size() + 1), material);
            mMaterials.push_back(m);
            p.set_material(m.get());
        }
        mShape->polygons().push_back(p);
        return mShape->polygons().size() - 1;
    }
    /// A level floor at height y over x0..x1, z0..z1, facing up (two triangles).
    void Floor(float x0, float z0, float x1, float z1, float y, const char* material = nullptr)
    {
        Triangle(Pt(x0, y, z0), Pt(x0, y, z1), Pt(x1, y, z0), material);
        Triangle(Pt(x1, y, z0), Pt(x0, y, z1), Pt(x1, y, z1), material);
    }
    /// A wall in the plane x = x over z0..z1 and y0..y1, facing -x when facingMinus, else +x.
    void WallX(float x, float z0, float z1, float y0, float y1, bool facingMinus)
    {
        if (facingMinus) {
            Triangle(Pt(x, y0, z0), Pt(x, y0, z1), Pt(x, y1, z0));
            Triangle(Pt(x, y1, z0), Pt(x, y0, z1), Pt(x, y1, z1));
        } else {
            Triangle(Pt(x, y0, z0), Pt(x, y1, z0), Pt(x, y0, z1));
            Triangle(Pt(x, y1, z0), Pt(x, y1, z1), Pt(x, y0, z1));
        }
    }
    /// A level ceiling at height y, facing down.
    void Ceiling(float x0, float z0, float x1, float z1, float y)
    {
        Triangle(Pt(x0, y, z0), Pt(x1, y, z0), Pt(x0, y, z1));
        Triangle(Pt(x1, y, z0), Pt(x1, y, z1), Pt(x0, y, z1));
    }

private:
    omt_Ref<OMedia3DShape> mShape;
    std::vector<omt_Ref<OMedia3DMaterial>> mMaterials;
};

/// The callbacks heard by every CRecorder, in order, as "A.Touched(B)".
inline std::vector<std::string>& EventLog()
{
    static std::vector<std::string> log;
    return log;
}

/// The name a recorder writes into EventLog.
struct SRecorderName {
    explicit SRecorderName(std::string name) : Name(std::move(name)) {}
    virtual ~SRecorderName() = default;
    std::string Name;
};

/// A game object that writes its physics callbacks into EventLog.
template <class Base>
class CRecorderOf : public Base, public SRecorderName {
public:
    explicit CRecorderOf(std::string name) : SRecorderName(std::move(name)) {}

    bool Collides = true;          // CanCollideWith answers this
    int HitSurfaces = 0, HitCeilings = 0, Landings = 0;
    OMedia3DVector LastNormal;
    const OMedia3DPolygon* LastPolygon = nullptr;  // of the last HitSurface or HitCeiling
    bool TeleportOnHit = false;    // HitSurface moves the object to TeleportTo
    OMedia3DVector TeleportTo;

    bool CanCollideWith(CGameObject* other) override { (void)other; return Collides; }
    void Touched(CGameObject* other) override { log("Touched", other); Base::Touched(other); }
    void Touching(CGameObject* other) override { log("Touching", other); Base::Touching(other); }
    void UnTouch(CGameObject* other) override { log("UnTouch", other); Base::UnTouch(other); }
    void Bump(CGameObject* other, float distance) override { log("Bump", other); Base::Bump(other, distance); }
    void HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon) override
    {
        ++HitSurfaces;
        LastNormal = normal;
        LastPolygon = polygon;
        EventLog().push_back(Name + ".HitSurface");
        Base::HitSurface(normal, polygon);
        if (TeleportOnHit)
            this->SetPosition4(TeleportTo.x, TeleportTo.y, TeleportTo.z, 1);
    }
    void HitCeiling(const OMedia3DPolygon* polygon) override
    {
        ++HitCeilings;
        LastPolygon = polygon;
        EventLog().push_back(Name + ".HitCeiling");
        Base::HitCeiling(polygon);
    }
    void Landed() override
    {
        ++Landings;
        EventLog().push_back(Name + ".Landed");
        Base::Landed();
    }

private:
    void log(const char* what, CGameObject* other)
    {
        const auto* o = dynamic_cast<const SRecorderName*>(other);
        EventLog().push_back(Name + "." + what + "(" + (o ? o->Name : "?") + ")");
    }
};
using CRecorder = CRecorderOf<CGameObject>;

/// Answers the terrain questions as told and records them.
class CFakePhysicsServices : public CPhysicsServices {
public:
    CFakePhysicsServices() { SetPhysicsServices(this); }
    ~CFakePhysicsServices() override { SetPhysicsServices(nullptr); }

    struct Checkpoint {
        int index;
        OMedia3DPolygon* polygon;
        OMedia3DShape* shape;
    };
    struct Claim {
        OMedia3DShape* shape;
        OMedia3DPolygon* polygon;
        OMedia3DVector centre;
    };
    void CheckpointPolygon(int index, OMedia3DPolygon* polygon, OMedia3DShape* shape) override
    {
        checkpoints.push_back({index, polygon, shape});
    }
    bool ClaimPolygon(OMedia3DShape* shape, OMedia3DPolygon* polygon, const OMedia3DVector& centre) override
    {
        claims.push_back({shape, polygon, centre});
        return claimAll;
    }

    bool claimAll = false;
    std::vector<Checkpoint> checkpoints;
    std::vector<Claim> claims;
};

/// Puts the world back as a level change leaves it, with the start-up gravity and sweep context.
inline void ResetWorld()
{
    CPhysics::Reset();
    CPhysics::Gravity = OMedia3DVector(0, -5000, 0, 0);
    CPhysics::SweepContext = CPhysics::SSweepContext();
    TerrainPolygonClaimed = 0;
    EventLog().clear();
}

}  // namespace physics_test

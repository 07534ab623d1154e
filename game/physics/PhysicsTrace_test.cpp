// A long randomised run of the physics step, recorded twice: once with the contact pass's broad
// phase and the merged ground probes, once with the plain passes that visit every pair and probe
// twice. Every event, in order, and every position and velocity must come out bit for bit the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/objects/GameObject.h"
#include "game/physics/GridTerrain.h"
#include "game/physics/Physics.h"
#include "game/physics/PhysicsPrivate.h"
#include "game/physics/PhysicsTestSupport.h"
#include "toolkit/assets/OMedia3DShape.h"

using namespace physics_test;

namespace {

// A linear congruential generator modulo 2^32, written out here so that one seed gives one
// sequence in both runs. Each draw advances the single state, so one extra or missing draw changes
// everything drawn after it. From seed 99 the first state is 99 * 1664525 + 1013904223 =
// 1178692198, and next() returns that >> 8 = 4604266.
struct SRandom {
    uint32_t state;
    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat with short periods (the lowest one flips at
        // every step), and the callers take remainders, so eight of them are dropped.
        return state >> 8;
    }
    // Runs from 0 to 0.99999 in steps of 1/100000.
    float unit() { return float(next() % 100000) / 100000.0f; }
    float range(float lo, float hi) { return lo + unit() * (hi - lo); }
    bool chance(int percent) { return int(next() % 100) < percent; }
};

constexpr float kTile = 100.0f;
constexpr int kSide = 40;                       // tiles per side
constexpr float kHalf = kSide * kTile / 2;      // the terrain spans +-kHalf
constexpr float kArena = kHalf - 2 * kTile;     // objects are kept inside +-kArena

// Level ground with raised vertices (steep enough to be walls), a slope and a pit.
omt_Ref<OMedia3DShape> MakeTerrain()
{
    omt_Ref<OMedia3DShape> shape = omt_MakeRef<OMedia3DShape>();
    SRandom rnd{99};
    auto& vs = shape->vertices();
    for (int i = 0; i <= kSide; ++i)
        for (int j = 0; j <= kSide; ++j) {
            // The height is drawn only when the chance succeeds. With seed 99 the first draw gives
            // 4604266 % 100 = 66, not below 15, so the first vertex stays level.
            float h = rnd.chance(15) ? rnd.range(60, 400) : 0.0f;
            // Starts one row past the middle: i = 21 adds 25 and the last row, i = 40, adds 500.
            if (i > kSide / 2)
                h += (i - kSide / 2) * 25.0f;  // a slope up to the +x side
            vs.push_back(OMedia3DVector(-kHalf + i * kTile, h, -kHalf + j * kTile, 1));
        }
    TriangulateGrid(*shape, kSide);
    return shape;
}

class CTraceWorld;

// A recorder whose callbacks now and then delete, add, move or resize objects, or write touching lists.
class CTraceObject : public CRecorderOf<CGameObject> {
public:
    CTraceObject(std::string name, CTraceWorld& world) : CRecorderOf<CGameObject>(std::move(name)), World(world) {}
    void Touched(CGameObject* other) override;
    void Bump(CGameObject* other, float distance) override;
    void UnTouch(CGameObject* other) override;
    void HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon) override;

    CTraceWorld& World;
};

class CTraceWorld {
public:
    explicit CTraceWorld(uint32_t seed) : rnd{seed} {}

    // Makes an object from a fixed series of draws and enters it into the physics world. It is
    // also called from Meddle, in the middle of a step, so the objects vector can grow while
    // callbacks are running.
    CTraceObject* Spawn()
    {
        char name[16];
        // made only goes up, so a name is not reused after its object is deleted and a log line
        // points to one object.
        std::snprintf(name, sizeof name, "o%d", made++);
        auto* o = new CTraceObject(name, *this);
        objects.emplace_back(o);
        const bool mesh = rnd.chance(4);
        const float r = rnd.chance(15) ? rnd.range(60, 140) : rnd.range(8, 40);
        o->SetDesignRadius(r);
        o->SetDesignPosition(rnd.range(-kArena, kArena), rnd.range(0, 300), rnd.range(-kArena, kArena));
        const float heading = rnd.range(0, 6.2831853f), speed = rnd.range(0, 400);
        o->SetDesignVelocity(std::cos(heading) * speed, rnd.range(-50, 200), std::sin(heading) * speed);
        o->SetDesignIntangible(rnd.chance(15));
        o->SetDesignFloat8(rnd.chance(50) ? 1.0f : 0.0f);
        o->SetDesignFriction(rnd.range(0, 2));
        o->SetDesignRestFactor(1);
        o->SetDesignCanLeaveGround(rnd.chance(30));
        o->SetDesignCollidesWithWorld(!rnd.chance(5));
        o->SetDesignFollowsGround(!rnd.chance(10));
        o->SetDesignBouncesOffWalls(rnd.chance(50));
        o->PreciseCollision = rnd.chance(10) ? 1 : 0;
        if (mesh)
            o->SetCollisionKind(2);
        CPhysics::Add3DObject(o);
        if (mesh) {
            const float half = r * 0.5f;
            o->SetBoundsCorner24(-half, -half, -half, 1);
            o->SetBoundsCorner14(half, half, half, 1);
        }
        if (rnd.chance(10))
            o->SetCollisionEnabled(false);
        // Pick may return the new object itself or an emptied slot; both are passed over.
        if (rnd.chance(20) && objects.size() > 1) {
            CGameObject* other = Pick();
            if (other && other != o)
                o->DisableCollisionWith(other);
        }
        return o;
    }
    CGameObject* Pick()
    {
        if (objects.empty())
            return nullptr;
        // Null when the chosen slot has been emptied by Destroy, so callers have to check.
        return objects[rnd.next() % objects.size()].get();
    }
    // Empties the slot but keeps it in the vector, so the other objects keep their indices and
    // later picks depend only on the draws.
    void Destroy(CGameObject* victim)
    {
        for (auto& o : objects)
            if (o.get() == victim)
                o.reset();
    }
    // Something a game object might do from a contact callback.
    void Meddle(CTraceObject* self, CGameObject* other)
    {
        if (!active)
            return;
        // One roll from 0 to 999 picks the deed: 0 to 7 deletes the other object, 14 to 23 adds
        // one, and 64 and up, 936 rolls in 1000, does nothing. Each deed is logged too, so the
        // compared text shows where two runs part.
        const uint32_t roll = rnd.next() % 1000;
        // HitSurface passes a null other. Destroy then matches only slots that are already empty,
        // so the deed is logged and nothing is deleted.
        if (roll < 8 && other != self) {
            EventLog().push_back("delete other");
            Destroy(other);
        } else if (roll < 14) {
            CGameObject* victim = Pick();
            // self is spared because its own callback is still running.
            if (victim && victim != self) {
                EventLog().push_back("delete some");
                Destroy(victim);
            }
        } else if (roll < 24) {
            EventLog().push_back("add");
            Spawn();
        } else if (roll < 34) {
            // Every way of placing an object, each a jump far enough to leave its box.
            CGameObject* far = Pick();
            if (far) {
                EventLog().push_back("move");
                const float x = rnd.range(-kArena, kArena), z = rnd.range(-kArena, kArena);
                const OMedia3DVector p = far->GetPosition();
                switch (rnd.next() % 4) {
                case 0: far->SetPosition4(x, 100, z, 1); break;
                case 1: far->SetPosition(x, 100, z); break;
                // The two relative moves subtract the present position, so they end at the same x
                // and z as the absolute ones but keep the height.
                case 2: far->MoveBy(x - p.x, 0, z - p.z); break;
                default: far->MoveByV(OMedia3DVector(x - p.x, 0, z - p.z, 0)); break;
                }
            }
        } else if (roll < 40) {
            CGameObject* grown = Pick();
            if (grown) {
                EventLog().push_back("resize");
                grown->SetRadius(rnd.range(5, 150));
            }
        } else if (roll < 42) {
            // A sphere made a mesh reaches twice as far, and the reverse.
            CGameObject* changed = Pick();
            if (changed) {
                EventLog().push_back("kind");
                const float half = changed->GetRadius() * 0.5f;
                changed->SetBoundsCorner24(-half, -half, -half, 1);
                changed->SetBoundsCorner14(half, half, half, 1);
                // Kind 2 turns into 1 and any other kind into 2; the bounds are written first so
                // that they are in place when the kind changes.
                changed->SetCollisionKind(changed->GetCollisionKind() == 2 ? 1 : 2);
            }
        } else if (roll < 46 && other != self && other) {
            EventLog().push_back("exclude");
            self->DisableCollisionWith(other);
        } else if (roll < 64) {
            // Lists are public: a callback may write any object's list, not only its own.
            CGameObject* owner = rnd.chance(50) ? self : Pick();
            // The chance is drawn before other is tested, so a null other uses up the same draw.
            CGameObject* entry = rnd.chance(50) && other ? other : Pick();
            if (owner && entry) {
                EventLog().push_back("write list");
                CTouchingList& list = owner->TouchingList;
                switch (rnd.next() % 5) {
                case 0: list.push_back(entry); break;
                case 1: list.insert(list.begin(), entry); break;
                // This may leave an entry twice in the list, or an object in its own list.
                case 2: if (!list.empty()) list[rnd.next() % list.size()] = entry; break;
                case 3: if (!list.empty()) list.erase(list.begin()); break;
                default: list.clear(); break;
                }
            }
        }
    }
    // Outside the step: keep everything in the arena and on the terrain.
    void Wrap()
    {
        for (auto& o : objects) {
            if (!o)
                continue;
            OMedia3DVector p = o->GetPosition();
            // New places are drawn only for strays, so if positions ever differed between the
            // runs, the random sequences would part as well and the difference would grow.
            if (std::fabs(p.x) > kArena || std::fabs(p.z) > kArena || p.y < -1000)
                o->SetPosition4(rnd.range(-kArena, kArena), 300, rnd.range(-kArena, kArena), 1);
        }
    }
    std::string State() const
    {
        std::string s;
        char buf[160];
        for (const auto& o : objects) {
            if (!o)
                continue;
            const OMedia3DVector p = o->GetPosition(), v = o->GetVelocity();
            // %a writes a float exactly, in hexadecimal, so equal text means equal values, and
            // even 0 and -0 differ. Of the touching list only the length is recorded.
            std::snprintf(buf, sizeof buf, "%s %a %a %a %a %a %a %d %zu|", o->Name.c_str(), p.x, p.y, p.z, v.x, v.y, v.z,
                          int(o->GetOnGround()), o->TouchingList.size());
            s += buf;
        }
        return s;
    }

    SRandom rnd;
    int made = 0;
    bool active = true;
    // Declared last and so destroyed first: rnd, made and active still exist while the objects are
    // being deleted.
    std::vector<std::unique_ptr<CTraceObject>> objects;
};

void CTraceObject::Touched(CGameObject* other)
{
    CRecorderOf<CGameObject>::Touched(other);
    World.Meddle(this, other);
}
void CTraceObject::Bump(CGameObject* other, float distance)
{
    CRecorderOf<CGameObject>::Bump(other, distance);
    World.Meddle(this, other);
}
void CTraceObject::UnTouch(CGameObject* other)
{
    CRecorderOf<CGameObject>::UnTouch(other);
    World.Meddle(this, other);
}
void CTraceObject::HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon)
{
    CRecorderOf<CGameObject>::HitSurface(normal, polygon);
    World.Meddle(this, nullptr);
}

struct STrace {
    std::vector<std::string> frames;  // per frame: the events, then the state
    size_t events = 0;
    size_t wallHits = 0;
};

// Plays one whole run from a clean world and returns its record. reference chooses the plain
// passes; everything else is the same for both settings.
STrace RunTrace(bool reference, uint32_t seed, int objects, int frames)
{
    ResetWorld();
    // Has to follow ResetWorld, which sets the gravity to -5000.
    CPhysics::Gravity = OMedia3DVector(0, -800, 0, 0);
    CPhysics::UseReferencePasses = reference;
    omt_Ref<OMedia3DShape> terrain = MakeTerrain();
    CPhysics::Add3DTerrain(terrain.get());
    STrace trace;
    {
        CTraceWorld world(seed);
        for (int i = 0; i < objects; ++i)
            world.Spawn();
        for (int f = 0; f < frames; ++f) {
            EventLog().clear();
            // Every seventh frame, from frame 3 on (3, 10, 17 and so on), is three times as long,
            // so uneven steps are covered too.
            CPhysics::Step(f % 7 == 3 ? 1.0f / 20 : 1.0f / 60);
            trace.events += EventLog().size();
            // Matches both HitSurface and HitCeiling, so ceilings count as wall hits.
            for (const std::string& e : EventLog())
                trace.wallHits += e.find(".Hit") != std::string::npos;
            std::string frame;
            for (const std::string& e : EventLog()) {
                frame += e;
                frame += ';';
            }
            frame += world.State();
            trace.frames.push_back(std::move(frame));
            // Comes after State, so the record shows where the step itself left the objects.
            world.Wrap();
            // Replaces deleted objects slowly: the limit on objects ever made rises by one every
            // four frames, from 300 to 399 over a run of 400 frames. Objects added by Meddle count
            // towards it.
            while (world.made < objects + f / 4 && world.rnd.chance(30))
                world.Spawn();
        }
        // The world is about to be destroyed; a callback heard during that must not pick, add or
        // delete objects.
        world.active = false;
    }
    CPhysics::UseReferencePasses = false;
    // Runs while terrain still holds the shape, so the polygon records go before the polygons they
    // point to.
    ResetWorld();
    return trace;
}

TEST(PhysicsTrace, broadPhaseAndMergedProbesGiveTheSameRunAsThePlainPasses)
{
    for (const uint32_t seed : {1u, 2024u}) {
        const STrace plain = RunTrace(true, seed, 300, 400);
        const STrace fast = RunTrace(false, seed, 300, 400);
        ASSERT_EQ(plain.frames.size(), fast.frames.size());
        // Two quiet runs would agree without proving anything, so these floors demand enough
        // events and hits.
        EXPECT_GT(plain.events, 5000u) << "the run should be busy";
        EXPECT_GT(plain.wallHits, 2000u) << "and meet many walls";
        // Stops at the first frame that differs, since later differences would only follow from
        // it.
        for (size_t f = 0; f < plain.frames.size(); ++f)
            ASSERT_EQ(plain.frames[f], fast.frames[f]) << "seed " << seed << ", frame " << f;
    }
}

}  // namespace

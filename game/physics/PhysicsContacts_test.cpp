#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/physics/GridTerrain.h"
#include "game/physics/Physics.h"
#include "game/physics/PhysicsPrivate.h"
#include "game/physics/PhysicsTestSupport.h"
#include "tests/driver/CountingNew.h"

using namespace physics_test;

namespace {

using Log = std::vector<std::string>;

class ContactPass : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
    void TearDown() override
    {
        objects.clear();
        ResetWorld();
    }

    template <class T = CRecorder>
    T& Sphere(const char* name, OMedia3DVector position, float radius)
    {
        auto* o = new T(name);
        objects.emplace_back(o);
        o->SetDesignRadius(radius);
        o->SetDesignPosition(position.x, position.y, position.z);
        o->SetDesignPreviousPosition(position.x, position.y, position.z);
        o->SetDesignPhysicsActive(false);  // no push-out velocity: these tests watch the events
        CPhysics::Add3DObject(o);
        return *o;
    }
    // A mesh object whose box runs from -half to +half about its position.
    template <class T = CRecorder>
    T& Mesh(const char* name, OMedia3DVector position, float half, bool intangible)
    {
        auto* o = new T(name);
        objects.emplace_back(o);
        o->SetCollisionKind(2);
        o->SetDesignRadius(half * 1.7320508f);
        o->SetDesignPosition(position.x, position.y, position.z);
        o->SetDesignIntangible(intangible);
        CPhysics::Add3DObject(o);
        o->SetBoundsCorner24(-half, -half, -half, 1);  // the first corner
        o->SetBoundsCorner14(half, half, half, 1);     // the second corner
        return *o;
    }
    static Log Pass()
    {
        EventLog().clear();
        CPhysics::CheckTouches(0.1f);
        return EventLog();
    }

public:
    // Deletes one of the objects made above, as an owner may at any time.
    void Destroy(CGameObject* victim)
    {
        for (auto& o : objects)
            if (o.get() == victim)
                o.reset();
    }

protected:
    std::vector<std::unique_ptr<CGameObject>> objects;
};

// Deletes its victim from the named callback, as something that destroys what it runs into.
class CDestroyer : public CRecorder {
public:
    using CRecorder::CRecorder;

    std::string When;  // "Bump", "Touched", "UnTouch" or "HitSurface"
    CGameObject* Victim = nullptr;
    ContactPass* Owner = nullptr;

    void Bump(CGameObject* other, float distance) override
    {
        CRecorder::Bump(other, distance);
        strike("Bump");
    }
    void Touched(CGameObject* other) override
    {
        CRecorder::Touched(other);
        strike("Touched");
    }
    void UnTouch(CGameObject* other) override
    {
        CRecorder::UnTouch(other);
        strike("UnTouch");
    }
    void HitSurface(const OMedia3DVector& normal, const OMedia3DPolygon* polygon) override
    {
        CRecorder::HitSurface(normal, polygon);
        strike("HitSurface");
    }

private:
    void strike(const char* what)
    {
        if (!Victim || When != what)
            return;
        CGameObject* victim = Victim;
        Victim = nullptr;
        Owner->Destroy(victim);
    }
};

// ---- spheres

struct SphereCase {
    float distance;
    bool touch;
};

class SpherePair : public ContactPass, public ::testing::WithParamInterface<SphereCase> {};

TEST_P(SpherePair, touchesOnlyCloserThanTheSumOfTheRadii)
{
    Sphere("A", Pt(0, 0, 0), 10);
    Sphere("B", Pt(0, 0, GetParam().distance), 20);
    const Log expected = GetParam().touch ? Log{"A.Bump(B)", "B.Bump(A)", "A.Touched(B)", "B.Touched(A)"} : Log{};
    EXPECT_EQ(Pass(), expected);
}

INSTANTIATE_TEST_SUITE_P(ContactPass, SpherePair,
                         ::testing::Values(SphereCase{30.0f, false}, SphereCase{29.99f, true}, SphereCase{0.0f, true},
                                           SphereCase{45.0f, false}));

TEST_F(ContactPass, contactRaisesTouchedThenTouchingThenOneUnTouch)
{
    Sphere("A", Pt(0, 0, 0), 10);
    CRecorder& b = Sphere("B", Pt(15, 0, 0), 10);
    EXPECT_EQ(Pass(), (Log{"A.Bump(B)", "B.Bump(A)", "A.Touched(B)", "B.Touched(A)"}));
    EXPECT_EQ(Pass(), (Log{"A.Bump(B)", "B.Bump(A)", "A.Touching(B)", "B.Touching(A)"}));
    b.SetPosition4(50, 0, 0, 1);
    EXPECT_EQ(Pass(), (Log{"A.UnTouch(B)", "B.UnTouch(A)"}));
    EXPECT_EQ(Pass(), Log{});
}

TEST_F(ContactPass, eachPairOnceEarlierObjectFirst)
{
    Sphere("A", Pt(0, 0, 0), 10);
    Sphere("B", Pt(5, 0, 0), 10);
    Sphere("C", Pt(0, 5, 0), 10);
    EXPECT_EQ(Pass(), (Log{"A.Bump(B)", "B.Bump(A)", "A.Touched(B)", "B.Touched(A)",  //
                           "A.Bump(C)", "C.Bump(A)", "A.Touched(C)", "C.Touched(A)",  //
                           "B.Bump(C)", "C.Bump(B)", "B.Touched(C)", "C.Touched(B)"}));
}

// A crowd whose pairs come from the boxes in every order along x, from touching lists that name
// objects far away and from an object whose place no box holds: the callbacks come in the order
// of the pass over every pair, frame after frame.
TEST_F(ContactPass, aCrowdsCallbacksComeInTheOrderOfThePassOverEveryPair)
{
    SGridRandom rnd{29};
    std::vector<CRecorder*> crowd;
    static const char* const kNames[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p",
                                         "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "A", "B", "C", "D", "E", "F"};
    for (const char* name : kNames)
        crowd.push_back(&Sphere(name, Pt(rnd.range(-300, 300), 0, rnd.range(-150, 150)), rnd.range(20, 60)));
    for (int frame = 0; frame < 6; ++frame) {
        for (CRecorder* o : crowd) {
            const OMedia3DVector p = o->GetPosition();
            o->SetPosition(p.x + rnd.range(-40, 40), 0, p.z + rnd.range(-40, 40));
        }
        crowd[3]->TouchingList.push_back(crowd[int(rnd.next() % crowd.size())]);  // far away, perhaps
        crowd[17]->SetPosition(frame % 2 ? std::numeric_limits<float>::infinity() : 0.0f, 0, 0);
        std::vector<std::vector<CGameObject*>> lists;
        for (CRecorder* o : crowd)
            lists.emplace_back(o->TouchingList.begin(), o->TouchingList.end());
        EventLog().clear();
        CPhysics::CheckTouchesEveryPair(0.1f);
        const Log plain = EventLog();
        for (size_t k = 0; k < crowd.size(); ++k) {
            crowd[k]->TouchingList.clear();
            for (CGameObject* o : lists[k])
                crowd[k]->TouchingList.push_back(o);
        }
        ASSERT_EQ(Pass(), plain) << "frame " << frame;
        EXPECT_GT(plain.size(), 20u) << "the crowd should touch";
    }
}

TEST_F(ContactPass, objectListedTwiceNeverPairsWithItself)
{
    CRecorder& a = Sphere("A", Pt(0, 0, 0), 10);
    CPhysics::Add3DObject(&a);
    EXPECT_EQ(Pass(), Log{});
}

TEST_F(ContactPass, objectWithCollisionOffTakesNoPart)
{
    CRecorder& a = Sphere("A", Pt(0, 0, 0), 10);
    CRecorder& b = Sphere("B", Pt(5, 0, 0), 10);
    a.SetCollisionEnabled(false);
    EXPECT_EQ(Pass(), Log{});
    a.SetCollisionEnabled(true);
    b.SetCollisionEnabled(false);
    EXPECT_EQ(Pass(), Log{});
}

TEST_F(ContactPass, pairInNoCollisionListsGetsOneUnTouchThenNothing)
{
    CRecorder& a = Sphere("A", Pt(0, 0, 0), 10);
    CRecorder& b = Sphere("B", Pt(5, 0, 0), 10);
    Pass();
    a.DisableCollisionWith(&b);
    EXPECT_EQ(Pass(), (Log{"A.UnTouch(B)", "B.UnTouch(A)"}));
    EXPECT_EQ(Pass(), Log{});
}

TEST_F(ContactPass, refusedPairGetsNoCallbacksNotEvenUnTouch)
{
    CRecorder& a = Sphere("A", Pt(0, 0, 0), 10);
    CRecorder& b = Sphere("B", Pt(5, 0, 0), 10);
    Pass();
    b.Collides = false;
    EXPECT_EQ(Pass(), Log{});
    EXPECT_TRUE(a.IsTouching(&b));  // the contact is left as it was
}

TEST_F(ContactPass, overlappingActiveSpheresArePushedApart)
{
    CRecorder& a = Sphere("A", Pt(0, 0, 0), 10);
    CRecorder& b = Sphere("B", Pt(10, 0, 0), 10);
    a.SetPhysicsActive(true);
    b.SetPhysicsActive(true);
    Pass();
    EXPECT_FLOAT_EQ(a.GetVelocity().x, -25);  // (overlap / 2) squared, away from the other
    EXPECT_FLOAT_EQ(b.GetVelocity().x, 25);
}

// A callback that deletes its partner ends the pair at once: neither object hears another call
// for it, and the rest of the pass goes on. C overlaps both A and B.
struct DeletionCase {
    const char* when;
    bool firstDeletesSecond;  // A deletes B, else B deletes A
    Log log;
};

class PartnerDeleted : public ContactPass, public ::testing::WithParamInterface<DeletionCase> {};

TEST_P(PartnerDeleted, inTheContactPassEndsThePairAndNothingElse)
{
    const DeletionCase& c = GetParam();
    CDestroyer& a = Sphere<CDestroyer>("A", Pt(0, 0, 0), 10);
    CDestroyer& b = Sphere<CDestroyer>("B", Pt(15, 0, 0), 10);
    Sphere("C", Pt(7.5f, 0, 0), 10);
    CDestroyer& killer = c.firstDeletesSecond ? a : b;
    killer.Owner = this;
    killer.Victim = c.firstDeletesSecond ? static_cast<CGameObject*>(&b) : &a;
    if (std::string(c.when) == "UnTouch") {
        Pass();
        a.DisableCollisionWith(&b);  // A and B stop touching where they stand
    }
    killer.When = c.when;
    EXPECT_EQ(Pass(), c.log);
    EXPECT_EQ(killer.Victim, nullptr) << "the victim was deleted";
    EXPECT_EQ(CPhysics::ObjectList.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    ContactPass, PartnerDeleted,
    ::testing::Values(
        DeletionCase{"Bump", true, {"A.Bump(B)", "A.Bump(C)", "C.Bump(A)", "A.Touched(C)", "C.Touched(A)"}},
        DeletionCase{"Bump", false,
                     {"A.Bump(B)", "B.Bump(A)", "B.Bump(C)", "C.Bump(B)", "B.Touched(C)", "C.Touched(B)"}},
        DeletionCase{"Touched", true,
                     {"A.Bump(B)", "B.Bump(A)", "A.Touched(B)", "A.Bump(C)", "C.Bump(A)", "A.Touched(C)", "C.Touched(A)"}},
        DeletionCase{"Touched", false,
                     {"A.Bump(B)", "B.Bump(A)", "A.Touched(B)", "B.Touched(A)", "B.Bump(C)", "C.Bump(B)",
                      "B.Touched(C)", "C.Touched(B)"}},
        DeletionCase{"UnTouch", true, {"A.UnTouch(B)", "A.Bump(C)", "C.Bump(A)", "A.Touching(C)", "C.Touching(A)"}},
        DeletionCase{"UnTouch", false,
                     {"A.UnTouch(B)", "B.UnTouch(A)", "B.Bump(C)", "C.Bump(B)", "B.Touching(C)", "C.Touching(B)"}}));

// ---- mesh objects

struct MeshDeletionCase {
    const char* why;
    bool sphereFirst;     // the sphere comes before the mesh object in the list
    bool sphereDeletes;   // the sphere deletes the mesh object, else the other way round
    const char* when;
    Log log;
};

class MeshPartnerDeleted : public ContactPass, public ::testing::WithParamInterface<MeshDeletionCase> {};

TEST_P(MeshPartnerDeleted, endsThePairAtOnce)
{
    const MeshDeletionCase& c = GetParam();
    CDestroyer* s = nullptr;
    CDestroyer* m = nullptr;
    if (c.sphereFirst)
        s = &Sphere<CDestroyer>("S", Pt(55, 20, 10), 10);  // 5 units into the +x face
    m = &Mesh<CDestroyer>("M", Pt(0, 0, 0), 50, false);
    if (!c.sphereFirst)
        s = &Sphere<CDestroyer>("S", Pt(55, 20, 10), 10);
    CDestroyer& killer = c.sphereDeletes ? *s : *m;
    killer.Owner = this;
    killer.Victim = c.sphereDeletes ? static_cast<CGameObject*>(m) : s;
    killer.When = c.when;
    EXPECT_EQ(Pass(), c.log) << c.why;
    EXPECT_EQ(killer.Victim, nullptr) << c.why;
    EXPECT_EQ(CPhysics::ObjectList, std::vector<CGameObject*>{&killer}) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    ContactPass, MeshPartnerDeleted,
    ::testing::Values(
        MeshDeletionCase{"the box is deleted by the sphere it stops", true, true, "HitSurface", {"S.HitSurface"}},
        MeshDeletionCase{"the box is deleted by the sphere it stops, box first", false, true, "HitSurface",
                         {"S.HitSurface"}},
        MeshDeletionCase{"the sphere, listed first, deletes the box it touches", true, true, "Touched",
                         {"S.HitSurface", "S.Touched(M)"}},
        MeshDeletionCase{"the box, listed first, deletes the sphere it touches", false, false, "Touched",
                         {"S.HitSurface", "M.Touched(S)"}}));

TEST_F(ContactPass, twoMeshObjectsTouchByTheirSpheresAndStayPut)
{
    CRecorder& a = Mesh("A", Pt(0, 0, 0), 10, false);
    CRecorder& b = Mesh("B", Pt(0, 0, 0), 10, false);
    a.SetRadius(10);
    b.SetRadius(20);
    b.SetPosition4(30, 0, 0, 1);  // exactly the sum: a mesh pair still touches
    EXPECT_EQ(Pass(), (Log{"A.Touched(B)", "B.Touched(A)"}));
    b.SetPosition4(30.01f, 0, 0, 1);
    EXPECT_EQ(Pass(), (Log{"A.UnTouch(B)", "B.UnTouch(A)"}));
    EXPECT_EQ(a.GetPosition(), OMedia3DVector(0, 0, 0));
    EXPECT_EQ(b.GetPosition(), OMedia3DVector(30.01f, 0, 0));
}

TEST_F(ContactPass, sphereAgainstIntangibleBoxTouchesEveryFrameAndIsNotMoved)
{
    CRecorder& m = Mesh("M", Pt(0, 0, 0), 50, true);
    CRecorder& s = Sphere("S", Pt(55, 20, 10), 10);  // 5 units into the +x face
    const OMedia3DPolygon earlier;
    s.LastPolygon = &earlier;
    EXPECT_EQ(Pass(), (Log{"S.HitSurface", "M.Touched(S)", "S.Touched(M)"}));
    EXPECT_EQ(Pass(), (Log{"S.HitSurface", "M.Touching(S)", "S.Touching(M)"}));
    EXPECT_EQ(s.LastNormal, OMedia3DVector(1, 0, 0));
    EXPECT_EQ(s.LastPolygon, nullptr) << "a box face is no terrain polygon";
    EXPECT_EQ(s.GetPosition(), OMedia3DVector(55, 20, 10));
    (void)m;
}

TEST_F(ContactPass, sphereIsPushedOutOfASolidBox)
{
    Mesh("M", Pt(0, 0, 0), 50, false);
    CRecorder& s = Sphere("S", Pt(55, 20, 10), 10);
    EXPECT_EQ(Pass(), (Log{"S.HitSurface", "M.Touched(S)", "S.Touched(M)"}));
    EXPECT_NEAR(s.GetPosition().x, 60, 1e-4);
    EXPECT_FLOAT_EQ(s.GetPosition().y, 20);
    EXPECT_FLOAT_EQ(s.GetPosition().z, 10);
}

// Beside the vertical edge at x = 50, z = 50, out of both faces: only the edge is met, once, by
// the first triangle of the table that has it (a +x face triangle). A solid box pushes the sphere
// back along the diagonal to one radius from the edge.
class BoxEdge : public ContactPass, public ::testing::WithParamInterface<bool> {};

TEST_P(BoxEdge, sphereNearTheEdgeIsTouchedByTheEdgeAlone)
{
    const bool intangible = GetParam();
    Mesh("M", Pt(0, 0, 0), 50, intangible);
    CRecorder& s = Sphere("S", Pt(55, 0, 55), 10);
    EXPECT_EQ(Pass(), (Log{"S.HitSurface", "M.Touched(S)", "S.Touched(M)"}));
    EXPECT_EQ(s.HitSurfaces, 1);
    EXPECT_EQ(s.LastNormal, OMedia3DVector(1, 0, 0));
    const float out = intangible ? 5.0f : 10.0f / std::sqrt(2.0f);
    EXPECT_NEAR(s.GetPosition().x, 50 + out, 1e-3);
    EXPECT_FLOAT_EQ(s.GetPosition().y, 0);
    EXPECT_NEAR(s.GetPosition().z, 50 + out, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(ContactPass, BoxEdge, ::testing::Values(true, false));

TEST_F(ContactPass, boxWorksInTheMeshsOwnRotation)
{
    CRecorder& m = Mesh("M", Pt(0, 0, 0), 50, true);
    m.SetRotation(0, 90, 0);  // a quarter turn: the box still covers the same cube
    CRecorder& s = Sphere("S", Pt(55, 20, 10), 10);
    EXPECT_EQ(Pass().back(), "S.Touched(M)");
    EXPECT_GE(s.HitSurfaces, 1);
}

struct MeshMissCase {
    const char* why;
    OMedia3DVector position;
    bool collidesWithWorld;
};

class MeshMiss : public ContactPass, public ::testing::WithParamInterface<MeshMissCase> {};

TEST_P(MeshMiss, sphereDoesNotTouch)
{
    Mesh("M", Pt(0, 0, 0), 50, true);
    CRecorder& s = Sphere("S", GetParam().position, 10);
    s.SetCollidesWithWorld(GetParam().collidesWithWorld);
    EXPECT_EQ(Pass(), Log{}) << GetParam().why;
    EXPECT_EQ(s.HitSurfaces, 0);
}

INSTANTIATE_TEST_SUITE_P(
    ContactPass, MeshMiss,
    ::testing::Values(MeshMissCase{"beside the box", Pt(70, 0, 0), true},
                      MeshMissCase{"farther than twice the mesh radius", Pt(300, 0, 0), true},
                      MeshMissCase{"does not collide with the world", Pt(55, 20, 10), false}));

// ---- ray tests

class RayTests : public ContactPass {
protected:
    CTestTerrain terrain;
};

TEST_F(RayTests, probeDownOntoAFloorHitsOnlyFromAbove)
{
    terrain.Floor(0, 0, 100, 100, 0);
    CPhysics::Add3DTerrain(terrain.shape());
    ASSERT_TRUE(CPhysics::ProbeWorld(Pt(20, 50, 30), Pt(20, -50, 30), false));
    EXPECT_EQ(CPhysics::HitPoint, OMedia3DVector(20, 0, 30));
    EXPECT_EQ(CPhysics::HitPolygon, &terrain.polygon(0));
    EXPECT_EQ(CPhysics::HitShape, terrain.shape());
    EXPECT_EQ(CPhysics::CurrentSegment.end, CPhysics::HitPoint);

    EXPECT_FALSE(CPhysics::ProbeWorld(Pt(20, -50, 30), Pt(20, 50, 30), false));
    EXPECT_EQ(CPhysics::HitPolygon, nullptr);
    EXPECT_EQ(CPhysics::HitShape, nullptr);
    EXPECT_TRUE(CPhysics::ProbeWorld(Pt(20, -50, 30), Pt(20, 50, 30), true));
}

TEST_F(RayTests, lineTestTakesTheFirstWallWhileTheProbeTakesTheNearestPolygon)
{
    terrain.Floor(0, 0, 1000, 100, 0);
    terrain.WallX(800, 0, 100, -500, 500, true);
    CPhysics::Add3DTerrain(terrain.shape());
    const OMedia3DVector from = Pt(100, 100, 30), to = Pt(900, -100, 30);
    ASSERT_TRUE(CPhysics::LineHitsWorld(from, to, false));
    EXPECT_NEAR(CPhysics::HitPoint.x, 800, 1e-2);  // the far wall, though the floor comes first
    EXPECT_TRUE(CPhysics::HitPolygon == &terrain.polygon(2) || CPhysics::HitPolygon == &terrain.polygon(3));
    ASSERT_TRUE(CPhysics::ProbeWorld(from, to, false));
    EXPECT_NEAR(CPhysics::HitPoint.x, 500, 1e-2);
    EXPECT_NEAR(CPhysics::HitPoint.y, 0, 1e-3);
}

// The line test walks its cells in index order (x, then z, ascending) and stops at the first
// polygon it meets, so a wall in a lower cell wins over a nearer one across the cell boundary,
// whichever way the line runs. The probe always takes the nearest.
struct CellOrderCase {
    const char* why;
    float fromX, toX;
    float nearestX;
};

class LineCellOrder : public RayTests, public ::testing::WithParamInterface<CellOrderCase> {};

TEST_P(LineCellOrder, lineTestAnswersWithTheWallOfTheFirstCell)
{
    const CellOrderCase& c = GetParam();
    const bool facingMinus = c.toX > c.fromX;  // each wall faces the line's start
    terrain.WallX(800, 0, 100, -500, 500, facingMinus);  // cell 131
    terrain.WallX(200, 0, 100, -500, 500, facingMinus);  // cell 130
    CPhysics::Add3DTerrain(terrain.shape());
    ASSERT_EQ(CPolyGrid::CellIndex(800), 131);
    ASSERT_EQ(CPolyGrid::CellIndex(200), 130);
    const OMedia3DVector from = Pt(c.fromX, 0, 30), to = Pt(c.toX, 0, 30);
    ASSERT_TRUE(CPhysics::LineHitsWorld(from, to, false)) << c.why;
    EXPECT_NEAR(CPhysics::HitPoint.x, 200, 1e-2) << c.why;
    EXPECT_TRUE(CPhysics::HitPolygon == &terrain.polygon(2) || CPhysics::HitPolygon == &terrain.polygon(3)) << c.why;
    EXPECT_EQ(CPhysics::HitShape, terrain.shape());
    ASSERT_TRUE(CPhysics::ProbeWorld(from, to, false)) << c.why;
    EXPECT_NEAR(CPhysics::HitPoint.x, c.nearestX, 1e-2) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    RayTests, LineCellOrder,
    ::testing::Values(CellOrderCase{"toward -x: the nearer wall lies in the later cell", 900, 100, 800},
                      CellOrderCase{"toward +x: the nearer wall lies in the first cell", 100, 900, 200}));

TEST_F(RayTests, floorsAreFoundByTheFloorTestNotTheWallTest)
{
    terrain.Floor(0, 0, 100, 100, 0);
    CPhysics::Add3DTerrain(terrain.shape());
    EXPECT_FALSE(CPhysics::LineHitsWalls(Pt(20, 50, 30), Pt(20, -50, 30), false));
    EXPECT_TRUE(CPhysics::LineHitsFloors(Pt(20, 50, 30), Pt(20, -50, 30), false));
    EXPECT_TRUE(CPhysics::LineHitsWorld(Pt(20, 50, 30), Pt(20, -50, 30), false));
    EXPECT_EQ(CPhysics::HitPoint, OMedia3DVector(20, 0, 30));
}

struct MissCase {
    const char* why;
    OMedia3DVector from, to;
};

class RayMiss : public RayTests, public ::testing::WithParamInterface<MissCase> {};

TEST_P(RayMiss, findsNothingAndClearsTheHit)
{
    terrain.Floor(0, 0, 100, 100, 0);
    CPhysics::Add3DTerrain(terrain.shape());
    ASSERT_TRUE(CPhysics::ProbeWorld(Pt(20, 50, 30), Pt(20, -50, 30), false));
    EXPECT_FALSE(CPhysics::LineHitsWorld(GetParam().from, GetParam().to, false)) << GetParam().why;
    EXPECT_EQ(CPhysics::HitPolygon, nullptr);
    EXPECT_FALSE(CPhysics::ProbeWorld(GetParam().from, GetParam().to, false)) << GetParam().why;
    EXPECT_EQ(CPhysics::HitShape, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    RayTests, RayMiss,
    ::testing::Values(MissCase{"beside the floor", Pt(150, 50, 30), Pt(150, -50, 30)},
                      MissCase{"stops above it", Pt(20, 50, 30), Pt(20, 1, 30)},
                      MissCase{"starts below it", Pt(20, -1, 30), Pt(20, -50, 30)},
                      MissCase{"level with it", Pt(-10, 0, 30), Pt(110, 0, 30)},
                      MissCase{"zero length", Pt(20, 0, 30), Pt(20, 0, 30)},
                      MissCase{"outside the grid", Pt(-70000, 50, 30), Pt(-70000, -50, 30)}));

// ---- touching lists written directly

// Object code and tests write touching lists directly, before a pass or from its callbacks; the
// pass answers from the lists as they stand. The parameter pads each list with that many objects
// outside the world first (a long list is looked up through the pass's own table).
class CListWriter : public CRecorder {
public:
    using CRecorder::CRecorder;
    std::function<void(const std::string&)> OnCall;  // after the call of that name

    void Bump(CGameObject* other, float distance) override
    {
        CRecorder::Bump(other, distance);
        call("Bump");
    }
    void Touched(CGameObject* other) override
    {
        CRecorder::Touched(other);
        call("Touched");
    }
    void UnTouch(CGameObject* other) override
    {
        CRecorder::UnTouch(other);
        call("UnTouch");
    }

private:
    void call(const std::string& what)
    {
        if (OnCall)
            OnCall(what);
    }
};

class DirectListWrites : public ContactPass, public ::testing::WithParamInterface<int> {
protected:
    void Pad(CGameObject& o)
    {
        for (int k = 0; k < GetParam(); ++k) {
            phantoms.emplace_back(new CRecorder("P"));
            o.TouchingList.insert(o.TouchingList.begin(), phantoms.back().get());
        }
    }
    static void Erase(CGameObject& from, CGameObject* o)
    {
        erase(from.TouchingList, o);
    }
    std::vector<std::unique_ptr<CGameObject>> phantoms;  // never in the world
};

TEST_P(DirectListWrites, anEntryWrittenBeforeThePassIsUnTouchedWhenApart)
{
    CRecorder& a = Sphere("A", Pt(0, 0, 0), 10);
    CRecorder& b = Sphere("B", Pt(100, 0, 0), 10);
    Pad(a);
    Pad(b);
    a.TouchingList.push_back(&b);
    EXPECT_EQ(Pass(), Log{"A.UnTouch(B)"});
    EXPECT_FALSE(a.IsTouching(&b));
    EXPECT_EQ(a.TouchingList.size(), size_t(GetParam()));
}

TEST_P(DirectListWrites, anEntryWrittenBeforeThePassMakesTheContactGoOn)
{
    CRecorder& a = Sphere("A", Pt(0, 0, 0), 10);
    CRecorder& b = Sphere("B", Pt(15, 0, 0), 10);
    Pad(a);
    Pad(b);
    a.TouchingList.push_back(&b);
    EXPECT_EQ(Pass(), (Log{"A.Bump(B)", "B.Bump(A)", "A.Touching(B)", "B.Touched(A)"}));
}

TEST_P(DirectListWrites, anEntryWrittenByACallbackIsSeenByThePartnersTurn)
{
    CListWriter& a = Sphere<CListWriter>("A", Pt(0, 0, 0), 10);
    CRecorder& b = Sphere("B", Pt(15, 0, 0), 10);
    Pad(a);
    Pad(b);
    a.OnCall = [&](const std::string& what) {
        if (what == "Touched")
            b.TouchingList.push_back(&a);
    };
    EXPECT_EQ(Pass(), (Log{"A.Bump(B)", "B.Bump(A)", "A.Touched(B)", "B.Touching(A)"}));
}

TEST_P(DirectListWrites, anEntryErasedByABumpMakesANewTouch)
{
    CListWriter& a = Sphere<CListWriter>("A", Pt(0, 0, 0), 10);
    CRecorder& b = Sphere("B", Pt(15, 0, 0), 10);
    Pad(a);
    Pad(b);
    Pass();
    a.OnCall = [&](const std::string& what) {
        if (what == "Bump")
            Erase(a, &b);
    };
    EXPECT_EQ(Pass(), (Log{"A.Bump(B)", "B.Bump(A)", "A.Touched(B)", "B.Touching(A)"}));
}

TEST_P(DirectListWrites, anEntryErasedByAnUnTouchIsNotUnTouchedAgain)
{
    CListWriter& a = Sphere<CListWriter>("A", Pt(0, 0, 0), 10);
    CRecorder& b = Sphere("B", Pt(15, 0, 0), 10);
    Pad(a);
    Pad(b);
    Pass();
    b.SetPosition4(100, 0, 0, 1);
    a.OnCall = [&](const std::string& what) {
        if (what == "UnTouch")
            Erase(b, &a);
    };
    EXPECT_EQ(Pass(), Log{"A.UnTouch(B)"});
    EXPECT_EQ(b.TouchingList.size(), size_t(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(ContactPass, DirectListWrites, ::testing::Values(0, 20));

#ifndef NDEBUG
// Checked builds catch a place written past the setters, which the pass would not hear of.
TEST_F(ContactPass, aPlaceWrittenPastTheSettersStopsACheckedBuild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CListWriter& a = Sphere<CListWriter>("A", Pt(0, 0, 0), 10);
    Sphere("B", Pt(15, 0, 0), 10);
    CRecorder& c = Sphere("C", Pt(1000, 0, 0), 10);
    Sphere("D", Pt(2000, 0, 0), 10);
    Pass();
    a.OnCall = [&](const std::string& what) {
        if (what == "Bump")
            c.RunTime.Position.x = 1990;
    };
    EXPECT_DEATH(Pass(), "placed past its setters");
}
#endif

// A callback of a pair that goes on touching places C, far from D when the pass began, so that
// the two now touch: through each setter of the position, the radius or the collision kind, the pass then
// visits C and D as the pass over every pair does.
TEST_F(ContactPass, objectsBroughtTogetherByACallbackTouchInTheSamePass)
{
    struct Case {
        const char* setter;
        float radius;  // of C
        std::function<void(CGameObject&)> place;
    };
    const Case cases[] = {
        {"SetPosition4", 10, [](CGameObject& c) { c.SetPosition4(1990, 0, 0, 1); }},
        {"SetPosition", 10, [](CGameObject& c) { c.SetPosition(1990, 0, 0); }},
        {"MoveBy", 10, [](CGameObject& c) { c.MoveBy(990, 0, 0); }},
        {"MoveByV", 10, [](CGameObject& c) { c.MoveByV(OMedia3DVector(990, 0, 0, 0)); }},
        {"SetRadius", 10, [](CGameObject& c) { c.SetRadius(1000); }},
        // A mesh reaches twice its radius: the box's face, 995 out, meets D's sphere.
        {"SetCollisionKind", 600, [](CGameObject& c) { c.SetCollisionKind(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setter);
        Log logs[2];
        for (const bool reference : {true, false}) {
            objects.clear();
            ResetWorld();
            CListWriter& a = Sphere<CListWriter>("A", Pt(0, 0, 0), 10);
            Sphere("B", Pt(15, 0, 0), 10);
            CRecorder& cObject = Sphere("C", Pt(1000, 0, 0), c.radius);
            cObject.SetBoundsCorner24(-995, -995, -995, 1);
            cObject.SetBoundsCorner14(995, 995, 995, 1);
            Sphere("D", Pt(2000, 0, 0), 10);
            CPhysics::UseReferencePasses = reference;
            Pass();  // A and B touch from now on: no list is written while they go on touching
            a.OnCall = [&](const std::string& what) {
                if (what == "Bump")
                    c.place(cObject);
            };
            logs[reference ? 0 : 1] = Pass();
            CPhysics::UseReferencePasses = false;
        }
        EXPECT_EQ(logs[1], logs[0]);
        EXPECT_NE(std::find(logs[0].begin(), logs[0].end(), "C.Touched(D)"), logs[0].end()) << "C should reach D";
    }
}

}  // namespace

// Contacts that start in play (a row of objects pushed together, each touching its neighbours)
// allocate nothing in the contact pass: its room is taken with the objects.
TEST_F(ContactPass, contactsStartingInPlayAllocateNothing)
{
    std::vector<CGameObject*> row;
    for (int i = 0; i < 40; ++i) {
        auto* o = new CGameObject;
        objects.emplace_back(o);
        o->SetDesignRadius(10);
        o->SetDesignPosition(float(i) * 30, 0, 0);
        o->SetDesignPhysicsActive(false);
        CPhysics::Add3DObject(o);
        row.push_back(o);
    }
    CPhysics::CheckTouches(0.1f);
    CPhysics::CheckTouches(0.1f);
    gAllocations = 0;
    gCountAllocations = true;
    for (size_t i = 0; i < row.size(); ++i)
        row[i]->SetPosition(float(i) * 15, 0, 0);
    for (int pass = 0; pass < 3; ++pass)
        CPhysics::CheckTouches(0.1f);
    gCountAllocations = false;
    EXPECT_EQ(gAllocations, 0u);
    EXPECT_EQ(row[5]->TouchingList.size(), 2u) << "each touches its two neighbours";
}

// Probes and line tests straight down, at a slant, and nearly along a polygon's plane with their
// ends just off it, through points beside the corners of every polygon of a bumpy ground, where
// the plane of a triangle and the box of its corners draw their lines: each finds what the plain
// test finds, at the same point.
TEST_F(RayTests, raysBesideTheCornersOfPolygonsFindWhatThePlainTestFinds)
{
    omt_Ref<OMedia3DShape> ground = omt_MakeRef<OMedia3DShape>();
    SGridRandom rnd{17};
    BumpyGrid(*ground, 10, 3, rnd);
    CPhysics::Add3DTerrain(ground.get());
    int hits = 0, probes = 0;
    for (const PolyRecord& record : CPhysics::PolyRecords)
        for (const OMedia3DVector* corner : {&record.a, &record.b, &record.c})
            for (int k = 0; k < 12; ++k) {
                const float x = corner->x + rnd.range(-3, 3), z = corner->z + rnd.range(-3, 3);
                OMedia3DVector from, to;
                if (k < 8) {
                    // Straight down, then slanting by up to about 60 degrees.
                    const float slant = k < 4 ? 0.0f : rnd.range(-1.6f, 1.6f);
                    const float height = rnd.range(50, 700);
                    from = Pt(x - slant * height * 0.5f, corner->y + height * 0.5f, z);
                    to = Pt(x + slant * height * 0.5f, corner->y - height * 0.5f, z + slant * rnd.range(-20, 20));
                } else {
                    // Nearly along the plane, each end a little off it.
                    const OMedia3DVector& u = record.plane;
                    const OMedia3DVector along = OMedia3DVector(u.z, 0, -u.x, 0) + OMedia3DVector(0, rnd.range(-0.3f, 0.3f), 0, 0);
                    const OMedia3DVector at = Pt(x, corner->y + rnd.range(-3, 3), z);
                    const float length = rnd.range(20, 300);
                    from = at - along * length + u * rnd.range(-2, 2);
                    to = at + along * length + u * rnd.range(-2, 2);
                    from.w = to.w = 1;
                }
                const bool bothSides = k % 2 != 0;
                bool hit[2], line[2];
                OMedia3DVector point[2], linePoint[2];
                const PolyRecord* found[2];
                const PolyRecord* lineFound[2];
                for (const bool plain : {true, false}) {
                    CPhysics::UseReferencePasses = plain;
                    hit[plain] = CPhysics::ProbeWorld(from, to, bothSides);
                    point[plain] = CPhysics::HitPoint;
                    found[plain] = CPhysics::HitRecord;
                    line[plain] = CPhysics::LineHitsWorld(from, to, bothSides);
                    linePoint[plain] = CPhysics::HitPoint;
                    lineFound[plain] = CPhysics::HitRecord;
                }
                CPhysics::UseReferencePasses = false;
                ASSERT_EQ(hit[0], hit[1]) << "record " << record.handle << ", probe " << k;
                ASSERT_EQ(found[0], found[1]) << "record " << record.handle << ", probe " << k;
                if (hit[0]) {
                    ASSERT_EQ(std::memcmp(&point[0], &point[1], sizeof point[0]), 0) << "record " << record.handle;
                }
                ASSERT_EQ(line[0], line[1]) << "record " << record.handle << ", line " << k;
                ASSERT_EQ(lineFound[0], lineFound[1]) << "record " << record.handle << ", line " << k;
                ASSERT_EQ(std::memcmp(&linePoint[0], &linePoint[1], sizeof point[0]), 0) << "record " << record.handle;
                hits += hit[0];
                ++probes;
            }
    EXPECT_GT(hits, probes / 2) << "most probes should meet the ground";
}

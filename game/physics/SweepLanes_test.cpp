#include "game/physics/SweepLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "game/physics/PhysicsTestSupport.h"

using physics_test::CTestTerrain;
using physics_test::Pt;

namespace {

// Floats in their order as integers, so that a search can step from one float to the next.
int32_t Ordered(float f)
{
    int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i < 0 ? int32_t(0x80000000u - uint32_t(i)) : i;
}
float FromOrdered(int32_t i)
{
    const int32_t bits = i < 0 ? int32_t(0x80000000u - uint32_t(i)) : i;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The floats within a few steps of each place between lo and hi where answer(x) changes, found
// by halving; lo and hi themselves when it does not change between them.
template <class Answer>
std::vector<float> NearChange(float lo, float hi, Answer answer)
{
    std::vector<float> out{lo, hi};
    if (Ordered(lo) > Ordered(hi))
        std::swap(lo, hi);
    int64_t a = Ordered(lo), b = Ordered(hi);
    const auto first = answer(lo);
    if (answer(hi) == first)
        return out;
    while (b - a > 1) {
        const int64_t m = a + (b - a) / 2;
        (answer(FromOrdered(int32_t(m))) == first ? a : b) = m;
    }
    for (int64_t k = -4; k <= 4; ++k)
        out.push_back(FromOrdered(int32_t(b + k)));
    return out;
}

struct SSweep {
    OMedia3DVector p, t;
    float r, bound;
    bool edges, precise;
};

SSweep RandomSweep(std::mt19937& rnd, float spread)
{
    std::uniform_real_distribution<float> u(-1, 1);
    const float radii[] = {0.0f, 20.0f, 150.0f};
    const float bounds[] = {-1.0f, 0.0f, 40.0f, 150.0f};
    SSweep s;
    s.p = Pt(u(rnd) * spread, u(rnd) * spread * 0.2f, u(rnd) * spread);
    const float len = rnd() % 4 == 0 ? 0.0f : std::fabs(u(rnd)) * 60.0f;
    s.t = Pt(s.p.x + u(rnd) * len, s.p.y + u(rnd) * len * 0.5f, s.p.z + u(rnd) * len);
    s.r = radii[rnd() % 3];
    s.bound = bounds[rnd() % 4];
    s.edges = rnd() % 4 != 0;
    s.precise = rnd() % 2 == 0;
    return s;
}

// Blocks of one to four of the entries, in order, through the lanes: every lane answers as the
// one-entry test `one` does. Counts the entries compared and those that passed.
template <class Lanes, class One>
void ExpectLanesAsOne(const std::vector<SCellEntry>& entries, const Lanes& lanes, One one, std::mt19937& rnd, int round,
                      long& compared, long& passed)
{
    for (size_t first = 0; first < entries.size(); first += 1 + rnd() % 4) {
        const int count = int(std::min<size_t>(1 + rnd() % 4, entries.size() - first));
        const SCellEntry* block[4];
        for (int l = 0; l < count; ++l)
            block[l] = &entries[first + size_t(l)];
        const unsigned bits = lanes.Candidates(block, count);
        for (int l = 0; l < 4; ++l) {
            const bool single = l < count && one(*block[l]);
            ASSERT_EQ(single, (bits >> l & 1) != 0) << "round " << round << " entry " << first + size_t(l);
            ++compared;
            passed += single;
        }
    }
}

}  // namespace

// The four-entry rejection on centres that lie just in and just beyond the reach of the path and
// of the target (found float by float), beside entries far off, on walls and floors, testable or
// not, and on centres that are not finite: every lane answers as the one-entry rejection does.
TEST(SweepLanes, fourEntriesAtATimePassWhatTheOneEntryRejectionPasses)
{
    std::mt19937 rnd(5);
    std::uniform_real_distribution<float> u(-1, 1);
    long compared = 0, passed = 0;
    for (int round = 0; round < 2000; ++round) {
        const SSweep s = RandomSweep(rnd, round % 2 ? 500.0f : 60000.0f);
        const CPhysics::SSegmentReach path(s.p, s.t);
        const CPhysics::SSegmentReach at(s.t, s.t);
        const CPhysics::CSweepLanes lanes(path, at, s.r, s.edges, s.bound);
        SCellEntry base;
        base.radius = std::fabs(u(rnd)) * 90.0f;
        base.normalLength = rnd() % 3 == 0 ? 1.0f + std::fabs(u(rnd)) * 2.0f : 1.0f;
        base.slack = 0.01f + 1e-5f * (std::fabs(s.t.x) + std::fabs(s.t.z) + base.radius);
        base.testable = rnd() % 8 != 0;
        base.wall = rnd() % 3 != 0;
        base.cy = s.t.y + u(rnd) * 100.0f;
        base.cz = s.t.z + u(rnd) * 100.0f;
        std::vector<SCellEntry> entries;
        const float from = s.t.x + (rnd() % 2 ? 1.0f : -1.0f) * (base.radius + s.r + 400.0f);
        for (const float x : NearChange(s.t.x, from, [&](float x) {
                 SCellEntry e = base;
                 e.cx = x;
                 return CPhysics::MayCollide(e, path, at, s.r, s.edges, s.bound);
             })) {
            SCellEntry e = base;
            e.cx = x;
            entries.push_back(e);
            e.wall = !e.wall;
            entries.push_back(e);
        }
        SCellEntry odd = base;
        odd.cx = std::nanf("");
        entries.push_back(odd);
        odd.cx = std::numeric_limits<float>::infinity();
        entries.push_back(odd);
        odd.cx = s.t.x;
        odd.radius = std::numeric_limits<float>::infinity();
        entries.push_back(odd);
        ASSERT_NO_FATAL_FAILURE(ExpectLanesAsOne(
            entries, lanes, [&](const SCellEntry& e) { return CPhysics::MayCollide(e, path, at, s.r, s.edges, s.bound); },
            rnd, round, compared, passed));
    }
    EXPECT_GT(passed, 0);
    EXPECT_GT(compared - passed, 0);
}

// The four-record plane and box tests on targets and starts just on each side of where the
// one-record test changes its answer (float by float along x, y and z), for walls, floors,
// ceilings and triangles with a stored normal off their plane, precise or not, with and without
// an edge bound: every lane answers the face and edge tests as the one-record test does.
TEST(SweepLanes, fourRecordsAtATimeGiveThePlaneSidesOfEachRecord)
{
    std::mt19937 rnd(9);
    std::uniform_real_distribution<float> u(-1, 1);
    CTestTerrain ground;
    for (int k = 0; k < 64; ++k) {
        const OMedia3DVector a = Pt(u(rnd) * 100, u(rnd) * 100, u(rnd) * 100);
        const OMedia3DVector b = Pt(a.x + u(rnd) * 120, a.y + u(rnd) * 120, a.z + u(rnd) * 120);
        const OMedia3DVector c = k % 16 == 0 ? Pt(2 * b.x - a.x, 2 * b.y - a.y, 2 * b.z - a.z)  // corners in a line
                                             : Pt(a.x + u(rnd) * 120, a.y + u(rnd) * 120, a.z + u(rnd) * 120);
        if (k % 3 == 0) {
            OMedia3DVector n = Pt(u(rnd), u(rnd), u(rnd));
            n.w = 0;
            n.normalize();
            ground.TriangleWithNormal(a, b, c, n);
        } else {
            ground.Triangle(a, b, c);
        }
    }
    std::vector<PolyRecord> records;
    for (size_t k = 0; k < ground.shape()->polygons().size(); ++k)
        records.push_back(CPhysics::MakePolyRecord(&ground.polygon(k), ground.shape()));

    long compared = 0, faces = 0, edges = 0;
    for (int round = 0; round < 4000; ++round) {
        SSweep s = RandomSweep(rnd, 150.0f);
        const PolyRecord* group[4];
        for (auto*& g : group)
            g = &records[rnd() % records.size()];
        const int count = 1 + int(rnd() % 4);
        const int lane = int(rnd() % unsigned(count));
        const int axis = int(rnd() % 3);
        const bool moveStart = rnd() % 3 == 0;
        auto coordinate = [&](SSweep& w) -> float& {
            OMedia3DVector& v = moveStart ? w.p : w.t;
            return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
        };
        auto sides = [&](const SSweep& w) {
            const CPhysics::SPlaneSides one =
                CPhysics::PlaneSides(*group[lane], w.p, w.t, w.r, w.edges, w.precise, w.bound);
            return one.face * 2 + one.edge;
        };
        const float start = coordinate(s);
        for (const float x : NearChange(start, start + u(rnd) * 300.0f, [&](float x) {
                 SSweep w = s;
                 coordinate(w) = x;
                 return sides(w);
             })) {
            SSweep w = s;
            coordinate(w) = x;
            const CPhysics::CPlaneLanes lanes(w.p, w.t, w.r, w.edges, w.precise, w.bound);
            const CPhysics::CPlaneLanes::SSides four = lanes.Sides(group, count);
            for (int l = 0; l < 4; ++l) {
                CPhysics::SPlaneSides one{false, false};
                if (l < count)
                    one = CPhysics::PlaneSides(*group[l], w.p, w.t, w.r, w.edges, w.precise, w.bound);
                ASSERT_EQ(one.face, (four.face >> l & 1) != 0) << "round " << round << " lane " << l;
                ASSERT_EQ(one.edge, (four.edge >> l & 1) != 0) << "round " << round << " lane " << l;
                ++compared;
                faces += one.face;
                edges += one.edge;
            }
        }
    }
    EXPECT_GT(faces, 0);
    EXPECT_GT(edges, 0);
    EXPECT_GT(compared - faces - edges, 0);
}

// The four-entry ray rejection on centres just within and just beyond the ray reach of probes
// straight down, slanting and of no length (found float by float), and on centres that are not
// finite: every lane answers as the one-entry test does.
TEST(SweepLanes, fourEntriesAtATimeReachWhatTheOneEntryRayRejectionReaches)
{
    std::mt19937 rnd(13);
    std::uniform_real_distribution<float> u(-1, 1);
    long compared = 0, passed = 0;
    for (int round = 0; round < 2000; ++round) {
        const float spread = round % 2 ? 500.0f : 60000.0f;
        const OMedia3DVector from = Pt(u(rnd) * spread, u(rnd) * 400.0f, u(rnd) * spread);
        const int shape = round % 3;
        const OMedia3DVector to = shape == 0   ? Pt(from.x, from.y - 300.0f * std::fabs(u(rnd)), from.z)
                                  : shape == 1 ? Pt(from.x + u(rnd) * 200.0f, from.y + u(rnd) * 200.0f, from.z + u(rnd) * 200.0f)
                                               : from;
        const CPhysics::SSegmentReach reach(from, to);
        const CPhysics::CReachLanes lanes(reach);
        auto one = [&](const SCellEntry& e) { return e.testable && reach.Reaches(e.cx, e.cy, e.cz, e.rayReach); };
        SCellEntry base;
        base.rayReach = std::fabs(u(rnd)) * 120.0f + 0.01f;
        base.testable = rnd() % 8 != 0;
        base.wall = rnd() % 2 == 0;
        base.cy = from.y + u(rnd) * 150.0f;
        base.cz = from.z + u(rnd) * 150.0f;
        std::vector<SCellEntry> entries;
        const float far = from.x + (rnd() % 2 ? 1.0f : -1.0f) * (base.rayReach + 500.0f);
        for (const float x : NearChange(from.x, far, [&](float x) {
                 SCellEntry e = base;
                 e.cx = x;
                 return one(e);
             })) {
            SCellEntry e = base;
            e.cx = x;
            entries.push_back(e);
        }
        SCellEntry odd = base;
        odd.cz = std::nanf("");
        entries.push_back(odd);
        odd.cz = base.cz;
        odd.rayReach = std::numeric_limits<float>::infinity();
        entries.push_back(odd);
        ASSERT_NO_FATAL_FAILURE(ExpectLanesAsOne(entries, lanes, one, rnd, round, compared, passed));
    }
    EXPECT_GT(passed, 0);
    EXPECT_GT(compared - passed, 0);
}

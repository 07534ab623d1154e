/*
 * Checks the speed table by texture id and the scrolling of registered polygons. Most tests
 * register local triangles, step the update by chosen times and compare the corners with a fresh
 * triangle moved by the expected amount. The registry is global and points at these locals, so the
 * fixture empties it before and after each test.
 */
#include "game/ui/ScrollingTextures.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/driver/TraceCapture.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace {
// A triangle whose corners start at distinct texture coordinates.
OMedia3DPolygon Triangle()
{
    OMedia3DPolygon p;
    p.corners = {{0, 0.0f, 0.0f}, {1, 1.0f, 0.0f}, {2, 0.5f, 1.0f}};
    return p;
}

class ScrollingTexturesTest : public ::testing::Test {
protected:
    void SetUp() override { ClearScrollingTextures(); }
    // Runs after the test body's polygons are destroyed, so no record pointing at them reaches a
    // later test.
    void TearDown() override { ClearScrollingTextures(); }

    // Registers `p` with the speed of texture `id` (which must scroll).
    void addById(OMedia3DPolygon& p, int32_t id)
    {
        float du = 0, dv = 0;
        // A failed assertion leaves this helper before anything is registered, so an id without a
        // speed adds no record.
        ASSERT_TRUE(ScrollSpeedForTextureId(id, du, dv)) << id;
        AddScrollingTexture(&p, du, dv);
    }
    void expectShifted(const OMedia3DPolygon& p, float du, float dv)
    {
        // The expected shift is measured from an untouched triangle. The tolerance absorbs
        // rounding summed over many updates, while vertex indices must match exactly.
        const OMedia3DPolygon start = Triangle();
        for (size_t i = 0; i < p.corners.size(); ++i) {
            EXPECT_NEAR(p.corners[i].u, start.corners[i].u + du, 1e-5f) << "corner " << i;
            EXPECT_NEAR(p.corners[i].v, start.corners[i].v + dv, 1e-5f) << "corner " << i;
            EXPECT_EQ(p.corners[i].vertex, start.corners[i].vertex);
        }
    }
};
}  // namespace

TEST_F(ScrollingTexturesTest, speedsByTextureIdInBandsOfTenFrom800To869)
{
    // The pairs 799 and 800, and 869 and 870, pin both ends of the range; the extreme integers
    // show that the test holds far outside it.
    struct Case {
        int32_t id;
        bool scrolls;
        float du, dv;
    } cases[] = {
        {INT_MIN, false, 0, 0}, {-805, false, 0, 0}, {0, false, 0, 0},     {799, false, 0, 0},
        {800, true, 0, 0.2f},   {805, true, 0, 0.2f}, {809, true, 0, 0.2f}, {810, true, 0.2f, 0.2f},
        {819, true, 0.2f, 0.2f}, {820, true, 0.2f, -0.2f}, {830, true, 0, -0.2f}, {839, true, 0, -0.2f},
        {840, true, -0.2f, -0.2f}, {850, true, -0.2f, 0}, {855, true, -0.2f, 0}, {860, true, -0.2f, 0.2f},
        {869, true, -0.2f, 0.2f}, {870, false, 0, 0},   {900, false, 0, 0},   {INT_MAX, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The 7 is a marker no band uses, so finding it afterwards proves that a refused id left
        // both outputs alone.
        float du = 7, dv = 7;
        EXPECT_EQ(ScrollSpeedForTextureId(c.id, du, dv), c.scrolls) << c.id;
        EXPECT_FLOAT_EQ(du, c.scrolls ? c.du : 7.0f) << c.id;
        EXPECT_FLOAT_EQ(dv, c.scrolls ? c.dv : 7.0f) << c.id;
    }
}

TEST_F(ScrollingTexturesTest, texture805ScrollsVByAFifthASecondAndKeepsU)
{
    OMedia3DPolygon p = Triangle();
    addById(p, 805);
    // Two half-second steps must add up to one full second of movement, 0.2 along v.
    UpdateScrollingTextures(0.5f);
    UpdateScrollingTextures(0.5f);
    expectShifted(p, 0, 0.2f);
}

TEST_F(ScrollingTexturesTest, texture855ScrollsOnlyUBackwards)
{
    OMedia3DPolygon p = Triangle();
    addById(p, 855);
    UpdateScrollingTextures(1.0f);
    expectShifted(p, -0.2f, 0);
}

TEST_F(ScrollingTexturesTest, everyPolygonMovesByItsOwnSpeedAndCoordinatesNeverWrap)
{
    OMedia3DPolygon a = Triangle(), b = Triangle();
    EXPECT_EQ(AddScrollingTexture(&a, 0.2f, -0.2f), 1);
    EXPECT_EQ(AddScrollingTexture(&b, -0.2f, 0.2f), 2);
    ASSERT_EQ(ScrollingTextureCount(), 2u);
    EXPECT_EQ(ScrollingTextures[0].polygon, &a);
    EXPECT_EQ(ScrollingTextures[1].polygon, &b);
    // One hundred steps of 0.1 s at 0.2 per second move each coordinate by 2.0, well past one
    // texture width, so any wrapping would show.
    for (int frame = 0; frame < 100; ++frame)
        UpdateScrollingTextures(0.1f);  // 10 s
    expectShifted(a, 2.0f, -2.0f);
    expectShifted(b, -2.0f, 2.0f);
}

TEST_F(ScrollingTexturesTest, eachScrollTellsThePolygonsShapeOrEveryShapeWhenItIsNotKnown)
{
    OMedia3DShape shape;
    shape.polygons().push_back(Triangle());
    OMedia3DPolygon loose = Triangle();
    AddScrollingTexture(&shape.polygons()[0], 0.2f, 0.0f);
    // Registration leaves the shape empty, so the test fills it in on the newest record.
    ScrollingTextures.back().shape = &shape;
    // Both counters are read before the update: the first scroll may raise only the shape's own
    // count, and the later one, with the loose polygon added, must raise the shared count.
    const uint64_t shapeBefore = shape.change_count(), allBefore = OMedia3DShape::all_changes();
    UpdateScrollingTextures(0.1f);
    EXPECT_GT(shape.change_count(), shapeBefore);
    EXPECT_EQ(OMedia3DShape::all_changes(), allBefore) << "the record knows its shape";
    AddScrollingTexture(&loose, 0.2f, 0.0f);
    UpdateScrollingTextures(0.1f);
    EXPECT_GT(OMedia3DShape::all_changes(), allBefore);
}

TEST_F(ScrollingTexturesTest, clearingEmptiesTheListAndLeavesTheOldPolygonsAlone)
{
    OMedia3DPolygon old = Triangle(), fresh = Triangle();
    addById(old, 800);
    ClearScrollingTextures();
    EXPECT_EQ(ScrollingTextureCount(), 0u);
    // A returned count of 1 shows that the new polygon is the first record again after the clear.
    EXPECT_EQ(AddScrollingTexture(&fresh, 0.2f, 0), 1);
    UpdateScrollingTextures(1.0f);
    expectShifted(old, 0, 0);
    expectShifted(fresh, 0.2f, 0);
}

TEST_F(ScrollingTexturesTest, anEmptyListUpdatesNothing)
{
    // Seconds spent with an empty list move no polygon that has left it, and are not carried
    // over to one registered afterwards.
    OMedia3DPolygon cleared = Triangle(), later = Triangle();
    addById(cleared, 800);
    ClearScrollingTextures();
    for (int frame = 0; frame < 10; ++frame)
        UpdateScrollingTextures(1.0f);
    EXPECT_EQ(ScrollingTextureCount(), 0u);
    expectShifted(cleared, 0, 0);
    addById(later, 810);
    UpdateScrollingTextures(1.0f);
    expectShifted(later, 0.2f, 0.2f);
    expectShifted(cleared, 0, 0);
}

TEST_F(ScrollingTexturesTest, aMissingPolygonIsRefusedWithATrace)
{
    TraceCapture trace;
    OMedia3DPolygon p = Triangle();
    EXPECT_EQ(AddScrollingTexture(&p, 0, 0.2f), 1);
    // The count comes back unchanged, so a caller can tell the refusal from a successful add.
    EXPECT_EQ(AddScrollingTexture(nullptr, 0, 0.2f), 1);
    EXPECT_EQ(ScrollingTextureCount(), 1u);
    EXPECT_TRUE(trace.contains("ERROR: AddScrollingTexture without a polygon"));
    // An update after the refusal shows that no null record was stored, since the loop reads every
    // record's polygon.
    UpdateScrollingTextures(1.0f);
    expectShifted(p, 0, 0.2f);
}

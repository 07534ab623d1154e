/*
 * Checks four-character codes, the sine table, vector length and heading, and the millisecond
 * clock against values worked out by hand. The table and angle cases are lists run through one
 * loop that prints the failing input. The clock test swaps in a virtual clock, which is state
 * shared by the whole program, and has to take it out again.
 */
#include "toolkit/core/OMedia3DVector.h"
#include "toolkit/core/OMediaCosSinTable.h"
#include "toolkit/core/OMediaTimeCounter.h"
#include "toolkit/core/OMediaTypes.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

TEST(FourCC, firstCharacterIsTheMostSignificantByte)
{
    // A static_assert also proves that the packing can run at compile time.
    static_assert(omt_FourCCFrom("MAIN") == 0x4D41494Eu);
    EXPECT_EQ(omt_FourCCFrom("3DSh"), 0x33445368u);
    EXPECT_EQ(omt_FourCCToString(omt_FourCCFrom("LV1A")), "LV1A");
}

TEST(CosSinTable, quarterTurnsAreExactAndIndicesWrap)
{
    const auto& t = OMediaCosSinTable::global();
    struct Case {
        int angle;
        float sine, cosine;
    } cases[] = {
        {0, 0, 1}, {4096, 1, 0}, {8192, 0, -1}, {12288, -1, 0}, {16384, 0, 1}, {-4096, -1, 0}, {16384 + 4096, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(t.sine(c.angle), c.sine) << c.angle;
        EXPECT_FLOAT_EQ(t.cosine(c.angle), c.cosine) << c.angle;
    }
    // 2048 units are 45 degrees, an entry that comes from the computed sine and not from the exact
    // values set by hand.
    EXPECT_NEAR(t.sine(2048), 0.70710678f, 1e-6f);
}

TEST(Vector, quickMagnitudeIsTheLength)
{
    EXPECT_FLOAT_EQ(OMedia3DVector(3, 4, 12).quick_magnitude(), 13.0f);
    EXPECT_FLOAT_EQ(OMedia3DVector(0, 0, 0).quick_magnitude(), 0.0f);
}

TEST(Vector, anglesFollowTheCameraConvention)
{
    struct Case {
        OMedia3DVector v;
        int ax, ay;
    } cases[] = {
        {{0, 0, 1}, 0, 0},         // straight ahead
        {{-1, 0, 0}, 0, 4096},     // a quarter turn of heading faces -x
        {{1, 0, 0}, 0, 12288},
        {{0, 0, -5}, 0, 8192},
        {{0, 1, 1}, 2048, 0},      // 45 degrees up
        {{0, -1, 1}, 14336, 0},
        {{0, 1, 0}, 4096, 0},      // straight up: heading undefined, 0
        {{0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1, which no case expects, shows up an output that was never written.
        int ax = -1, ay = -1;
        c.v.angles(ax, ay);
        EXPECT_EQ(ax, c.ax) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_EQ(ay, c.ay) << c.v.x << "," << c.v.y << "," << c.v.z;
    }
}

TEST(TimeCounter, millisecondsComeFromTheInstalledClock)
{
    platform::VirtualClock clock;
    clock.set_ns(5'000'000'000);
    platform::SetClock(&clock);
    EXPECT_EQ(OMediaTimeCounter::lowlevel_get_millisecs(), 5000u);
    clock.advance_ns(1'500'000);
    // 5001.5 ms is cut to 5001, not rounded.
    EXPECT_EQ(OMediaTimeCounter::lowlevel_get_millisecs(), 5001u);
    // The clock is a local, so its pointer must not stay installed after the test.
    platform::SetClock(nullptr);
}

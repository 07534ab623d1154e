/*
 * Checks the shared collected table at its edges and far beyond them. Values go in through Set and
 * come back through Get and IsCollected, while a count over the raw array shows whether anything
 * else changed. Traces are captured to check the message for a refused index.
 */
#include "game/levelobjects/PickupTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "tests/driver/TraceCapture.h"

namespace {
class PickupTableTest : public ::testing::Test {
protected:
    // The table is one global for the whole test program, so it is cleared on both sides of a
    // test.
    void SetUp() override { PickupCollectedTable.Clear(); }
    void TearDown() override { PickupCollectedTable.Clear(); }
    static int64_t NonZeroEntries()
    {
        int64_t n = 0;
        for (size_t i = 0; i < CPickupCollectedTable::kSize; ++i)
            n += PickupCollectedTable.data()[i] != 0;
        return n;
    }
    TraceCapture trace;
};
}  // namespace

TEST_F(PickupTableTest, entriesInsideTheTableAreStoredAndRead)
{
    EXPECT_EQ(CPickupCollectedTable::kSize, 4200u);
    for (int64_t i : {int64_t(0), int64_t(1), int64_t(201), int64_t(4199)}) {
        EXPECT_FALSE(PickupCollectedTable.IsCollected(i));
        // i % 3 + 1 is never 0, which would read as not taken: 0 gives 1, 1 gives 2, 201 gives 1
        // and 4199 gives 3.
        EXPECT_TRUE(PickupCollectedTable.Set(i, int32_t(i % 3 + 1)));
        EXPECT_EQ(PickupCollectedTable.Get(i), int32_t(i % 3 + 1));
        EXPECT_TRUE(PickupCollectedTable.IsCollected(i));
    }
    EXPECT_TRUE(PickupCollectedTable.Set(7, -5));  // other collectors write values of their own
    EXPECT_TRUE(PickupCollectedTable.IsCollected(7));
    // Four entries from the loop and the one at 7.
    EXPECT_EQ(NonZeroEntries(), 5);
    PickupCollectedTable.Clear();
    EXPECT_EQ(NonZeroEntries(), 0);
}

TEST_F(PickupTableTest, indicesOutsideTheTableReadAsNotCollectedAndStoreNothing)
{
    // Both neighbours of the valid range, then the limits of the integer types. The smallest
    // int64_t cut to 32 bits would be 0, a valid index, so the check has to work on the full
    // width.
    const int64_t outside[] = {-1, 4200, 4201, int64_t(std::numeric_limits<int32_t>::max()),
                               int64_t(std::numeric_limits<int32_t>::min()), std::numeric_limits<int64_t>::max(),
                               std::numeric_limits<int64_t>::min()};
    for (int64_t i : outside) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(PickupCollectedTable.Set(i, 1));
        EXPECT_EQ(PickupCollectedTable.Get(i), 0);
        EXPECT_FALSE(PickupCollectedTable.IsCollected(i));
    }
    EXPECT_EQ(NonZeroEntries(), 0);
    EXPECT_TRUE(trace.contains("ERROR: pickup index -1 is outside the collected table"));
    EXPECT_TRUE(trace.contains("ERROR: pickup index 4200 is outside the collected table"));
}

/*
 * Checks the coil and the power line against a fake sound service that records plays and stops and
 * knows which channels are busy. Objects come from Make, and Load brings them into their loaded
 * state, so design fields are edited between the two. The test pictures differ in width, which
 * lets a test tell from TextureWidth which frame a shape wears: 10 to 13 for the coil, 30 and 31
 * for the line.
 */
#include "game/levelobjects/Tesla.h"

#include <gtest/gtest.h>

#include "game/levelobjects/HazardTestSupport.h"

using namespace hazard_test;

namespace {
constexpr float kDt = 0.0625f;  // two frames pass the 0.1 s texture step

class TeslaTest : public HazardTest {
protected:
    // Counts only looped, positional plays of the hum, so a hum started with the wrong flags would
    // be missed here and fail the test.
    int HumPlays() const
    {
        int n = 0;
        for (const auto& p : sound.plays)
            n += p.id == kTeslaHumSound && p.loop && p.positional;
        return n;
    }
};
}  // namespace

TEST_F(TeslaTest, aCoilStoredInactiveLoadsHiddenAndSilentAndTwoToggleStatesTurnItOnThenOff)
{
    auto* coil = Make<C3DTesla>("TES1");
    // Set before loading, because the reset copies ItemActive into Active.
    coil->ItemActive = 0;
    Load();
    EXPECT_TRUE(coil->hidden());
    EXPECT_EQ(coil->Active, 0);
    EXPECT_TRUE(sound.plays.empty());
    coil->NextState(2);
    EXPECT_FALSE(coil->hidden());
    EXPECT_EQ(coil->Active, 1);
    EXPECT_EQ(HumPlays(), 1);
    // Remembered here since switching off sets HumChannel back to -1, and the test still has to
    // ask whether that channel fell silent.
    const int32_t channel = coil->HumChannel;
    ASSERT_NE(channel, -1);
    EXPECT_TRUE(sound.IsChannelPlaying(channel));
    coil->NextState(2);
    EXPECT_TRUE(coil->hidden());
    EXPECT_EQ(coil->HumChannel, -1);
    EXPECT_FALSE(sound.IsChannelPlaying(channel));
    // 0 and 1 set, whatever the state was.
    coil->NextState(0);
    EXPECT_TRUE(coil->hidden());
    coil->NextState(1);
    coil->NextState(1);
    EXPECT_FALSE(coil->hidden());
    EXPECT_EQ(HumPlays(), 2);  // no second hum while one plays
}

TEST_F(TeslaTest, anActiveCoilCyclesItsFourTexturesEveryTenthOfASecond)
{
    auto* coil = Make<C3DTesla>();
    Load();
    EXPECT_EQ(coil->GetDesignRadius(), 80.0f);
    EXPECT_TRUE(coil->GetDesignIntangible());
    EXPECT_EQ(TextureWidth(coil->HighShape.get()), 10);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(coil->Textures[i].Material);
        EXPECT_EQ(coil->Textures[i].Material->get_blend_src(), 6);
        EXPECT_EQ(coil->Textures[i].Material->get_blend_dest(), 1);
    }
    // Each pair of updates adds up to 0.125 s and moves one frame on. From width 10 that gives 11,
    // 12 and 13, then the wrap to 10, then 11 again.
    const int widths[] = {11, 12, 13, 10, 11};
    for (int w : widths) {
        coil->Update(kDt);
        coil->Update(kDt);
        EXPECT_EQ(TextureWidth(coil->HighShape.get()), w);
    }
    coil->NextState(0);
    for (int i = 0; i < 4; ++i)
        coil->Update(kDt);
    EXPECT_EQ(TextureWidth(coil->HighShape.get()), 11);  // an idle coil keeps its frame
}

TEST_F(TeslaTest, onlyThePlayerIsKnockedBackAwayFromAnActiveCoilBeyondDistanceOne)
{
    struct Row {
        const char* type;
        OMedia3DVector at;
        bool active;
        bool knocked;
        OMedia3DVector direction;
    };
    // The coil stands at height 100. The first row is 300 and 400 away, length 500, hence 0.6 and
    // 0.8; the third is only about 0.71 away, inside the limit of 1. The last two fail because the
    // coil is off or the visitor is not the player.
    const Row rows[] = {
        {"C3DTobin", {300, 100, 400, 1}, true, true, {0.6f, 0, 0.8f, 0}},
        {"C3DTobin", {0, 0, -50, 1}, true, true, {0, 0, -1, 0}},
        {"C3DTobin", {0.5f, 100, 0.5f, 1}, true, false, {}},
        {"C3DTobin", {300, 0, 400, 1}, false, false, {}},
        {"C3DRusko", {300, 0, 400, 1}, true, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.type) + (r.active ? " on" : " off"));
        C3DTesla coil;
        coil.SetPosition4(0, 100, 0, 1);
        coil.Active = r.active;
        CFakePlayer who(r.type);
        who.SetPosition4(r.at.x, r.at.y, r.at.z, 1);
        coil.Touched(&who);
        ASSERT_EQ(who.knocks.size(), r.knocked ? 1u : 0u);
        if (!r.knocked)
            continue;
        // Away from the coil, unit length, w 0: the d of the coil's own quick length.
        const OMedia3DVector d = who.knocks[0];
        // Divides by the same quick_magnitude the coil uses, so any inexactness of that function
        // cancels out.
        const float q = OMedia3DVector(r.at.x, r.at.y - 100, r.at.z, 0).quick_magnitude();
        EXPECT_NEAR(d.x, r.at.x / q, 1e-4f);
        EXPECT_NEAR(d.y, (r.at.y - 100) / q, 1e-4f);
        EXPECT_NEAR(d.z, r.at.z / q, 1e-4f);
        EXPECT_EQ(d.w, 0.0f);
        // Only x and z are compared with the table. In the second row the push also points down,
        // but its z part is negative like the expected direction, so the product is positive.
        EXPECT_GT(d.x * r.direction.x + d.z * r.direction.z, 0.0f);
    }
}

TEST_F(TeslaTest, pauseStopsTheHumAndResumeStartsItOnANewChannelASilentCoilDoesNothing)
{
    auto* coil = Make<C3DTesla>();
    Load();
    const int32_t first = coil->HumChannel;
    ASSERT_NE(first, -1);
    coil->Pause();
    ASSERT_EQ(sound.stops.size(), 1u);
    EXPECT_EQ(sound.stops[0].first, first);
    EXPECT_FALSE(sound.stops[0].second);
    EXPECT_EQ(coil->HumChannel, first);
    // Occupies the freed channel, so the resumed hum has to get another number.
    sound.Take(first, 99);  // somebody else's sound meanwhile
    coil->Resume();
    EXPECT_EQ(HumPlays(), 2);
    EXPECT_NE(coil->HumChannel, first);
    EXPECT_NE(coil->HumChannel, -1);

    auto* silent = Make<C3DTesla>();
    silent->NextState(0);
    sound.plays.clear();
    sound.stops.clear();
    silent->Pause();
    silent->Resume();
    EXPECT_TRUE(sound.plays.empty());
    EXPECT_TRUE(sound.stops.empty());
}

TEST_F(TeslaTest, aResetThatMakesAHummingCoilInactiveSilencesIt)
{
    auto* coil = Make<C3DTesla>();
    Load();
    const int32_t channel = coil->HumChannel;
    ASSERT_NE(channel, -1);
    coil->ItemActive = 0;  // the editor's edit, then its reset
    // PostLoad is not called again, so the reset alone has to stop the sound.
    coil->ResetObject();
    EXPECT_TRUE(coil->hidden());
    EXPECT_EQ(coil->HumChannel, -1);
    EXPECT_FALSE(sound.IsChannelPlaying(channel));
}

TEST_F(TeslaTest, thePowerLineWearsItsOwnLookAndPlaysWalk)
{
    auto* line = Make<C3DSparkWire>();
    Load();
    EXPECT_EQ(line->ObjectID, kSparkWireCode);
    EXPECT_TRUE(line->IsA("C3DSPARKWIRE"));
    EXPECT_TRUE(line->IsA("C3DTESLA"));
    EXPECT_EQ(line->GetDesignRadius(), 60.0f);
    EXPECT_TRUE(line->IsSequence("WALK"));
    EXPECT_NE(line->FindAnim("HISTOP"), nullptr);
    // The coil's constructor loaded this animation before the line loaded its own; it must be
    // gone.
    EXPECT_EQ(line->FindAnim("HIDEFAULT"), nullptr);
    EXPECT_EQ(TextureWidth(line->HighShape.get()), 30);
    line->Update(kDt);
    line->Update(kDt);
    EXPECT_EQ(TextureWidth(line->HighShape.get()), 31);
    // ItemActive is registered by the InitObject of both classes while a line is built, yet the
    // list may hold it only once.
    int props = 0;
    for (const SObjectProperty* p = line->FirstProperty(); p; p = p->next)
        props += std::string(p->name) == "ItemActive";
    EXPECT_EQ(props, 1);
}

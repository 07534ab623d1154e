/*
 * Creates each game level by its four-letter code and compares the far plane, fog, colours and
 * pickup base it leaves with a second table written out here. The fixture first fills both layers
 * with values that occur in no expected row, so a field the level leaves alone can be told from
 * one it writes. Other cases take the hub through three story scenes, run the timed ramp of one
 * level to see what it passes on to later levels, and compare levels that share a pickup base. The
 * layers are global and outlive a level, so the order in which levels are created matters.
 */
#include "game/levels/LevelGames.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "game/levels/LevelTestSupport.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/3DSky.h"
#include "toolkit/io/OMediaFileStream.h"

using namespace level_test;

namespace {
class LevelGamesTest : public LevelTest {
protected:
    LevelGamesTest() : LevelTest("levelgames") {}
    void SetUp() override
    {
        // The base set-up runs InitWorld, so the layer pointers are written only after it.
        LevelTest::SetUp();
        Sentinels();
    }
    // Values no level writes, so a value left alone shows.
    static void Sentinels()
    {
        // Each group has its own number (0.7 background, 0.6 sky fog, 0.5 world fog, then 1, 2 and
        // 3), so a failed check also tells which field was left or mixed up. Both fog switches
        // start on, so a level that wants fog off has to write the switch to pass.
        SkyLayer->background = {0.7f, 0.7f, 0.7f, 0.7f};
        SkyLayer->fog_color = {0.6f, 0.6f, 0.6f, 0.6f};
        SkyLayer->fog_on = true;
        WorldLayer->fog_color = {0.5f, 0.5f, 0.5f, 0.5f};
        WorldLayer->fog_start = 1;
        WorldLayer->fog_end = 2;
        WorldLayer->fog_on = true;
        WorldLayer->far_plane = 3;
    }
};

// -1 can serve as the mark because no colour part or distance in the table is negative.
constexpr float kLeft = -1;  // the layer keeps what the previous level left
struct Rgb {
    float r = kLeft, g = kLeft, b = kLeft;
};
constexpr Rgb kKept{};

// The levels as a player meets them: far plane, fog, colours, pickup base.
struct Expect {
    const char* code;
    // Looked for inside TypeName(), not compared with the whole of it.
    const char* typeName;
    int32_t base;
    // Has no "untouched" case: each row gives a far plane.
    float far;
    bool fogOn;
    float fogStart, fogEnd;  // kLeft: untouched
    Rgb worldFog, background, skyFog;
    bool skyFogOff;
};
// The numbers are literals and not read from LevelRows(), so a change to the game's table has to
// be made here as well. The fog range and the fog switch are checked apart: LEV1 writes the range
// 13000 to 17000 although its fog is off.
const Expect kExpected[] = {
    {"LEV1", "CLEVEL01GAME", 100, 28000, false, 13000, 17000, {0.24f, 0.56f, 0.75f}, kKept, {0.24f, 0.56f, 0.75f}, false},
    {"LV1A", "CLEVEL01AGAME", 200, 5000, true, 600, 4500, {0.28f, 0.3f, 0.4f}, {0.28f, 0.3f, 0.4f}, kKept, false},
    {"LV1B", "CLEVEL01BGAME", 300, 10000, false, kLeft, kLeft, kKept, kKept, kKept, false},
    {"LV1C", "CLEVEL01CGAME", 400, 10000, false, kLeft, kLeft, kKept, kKept, kKept, false},
    {"LV1D", "CLEVEL01DGAME", 500, 120000, false, kLeft, kLeft, kKept, kKept, kKept, false},
    {"LV1E", "CLEVEL01EGAME", 500, 120000, false, kLeft, kLeft, kKept, kKept, kKept, false},
    {"LV1F", "CLEVEL01FGAME", 3800, 15000, true, 2000, 14000, {0, 0, 0}, {0, 0, 0}, kKept, false},
    {"LEV2", "CLEVEL02GAME", 600, 50000, false, kLeft, kLeft, kKept, {0.031f, 0.34f, 0.58f}, kKept, false},
    {"LV2A", "CLEVEL02AGAME", 700, 3500, true, 600, 3300, {0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f}, kKept, false},
    {"LV2B", "CLEVEL02BGAME", 3800, 50000, true, 20000, 30000, {0.031f, 0.34f, 0.58f}, {0.031f, 0.34f, 0.58f}, kKept, false},
    {"LEV3", "CLEVEL03GAME", 800, 40000, false, kLeft, kLeft, {0.24f, 0.56f, 0.75f}, kKept, {0.24f, 0.56f, 0.75f}, true},
    {"LV3A", "CLEVEL03AGAME", 900, 80000, true, 30000, 70000, {0.1f, 0.1f, 0.1f}, kKept, {0.1f, 0.1f, 0.1f}, false},
    {"LV3B", "CLEVEL03BGAME", 1000, 40000, false, kLeft, kLeft, {0.14f, 0.16f, 0.75f}, kKept, {0.14f, 0.16f, 0.75f}, false},
    {"LV3C", "CLEVEL03CGAME", 1100, 40000, false, kLeft, kLeft, {0.14f, 0.16f, 0.75f}, kKept, {0.14f, 0.16f, 0.75f}, false},
    {"LV3D", "CLEVEL03DGAME", 1200, 40000, false, kLeft, kLeft, {0.14f, 0.16f, 0.75f}, kKept, {0.14f, 0.16f, 0.75f}, false},
    {"LV3E", "CLEVEL03EGAME", 1300, 40000, false, kLeft, kLeft, {0.14f, 0.16f, 0.75f}, kKept, {0.14f, 0.16f, 0.75f}, false},
    {"LEV4", "CLEVEL04GAME", 1400, 30000, false, kLeft, kLeft, {0.24f, 0.56f, 0.75f}, kKept, {0.24f, 0.56f, 0.75f}, true},
    {"LV4A", "CLEVEL04AGAME", 1500, 10000, false, 1000, 9600, {0.24f, 0.96f, 0.25f}, kKept, {0.24f, 0.96f, 0.25f}, false},
    {"LV4B", "CLEVEL04BGAME", 1600, 7200, true, 500, 7000, {0.1f, 0.56f, 0.1f}, {0.1f, 0.56f, 0.1f}, kKept, false},
    {"LV4C", "CLEVEL04CGAME", 1700, 30000, false, kLeft, kLeft, {0.031f, 0.34f, 0.58f}, {0.031f, 0.34f, 0.58f}, {0.031f, 0.34f, 0.58f}, false},
    {"LV4D", "CLEVEL04DGAME", 1500, 10000, false, 1000, 9600, {0.24f, 0.96f, 0.25f}, kKept, {0.24f, 0.96f, 0.25f}, false},
    {"LEV5", "CLEVEL05GAME", 1800, 12000, true, 5000, 10000, {0.646f, 0.466f, 0}, {0.646f, 0.466f, 0}, {0.646f, 0.466f, 0}, false},
    {"LV5A", "CLEVEL05AGAME", 1900, 16000, true, 6000, 16000, {0, 0, 0}, {0, 0, 0}, kKept, false},
    {"LV5B", "CLEVEL05BGAME", 3900, 16000, true, 6000, 16000, {0, 0, 0}, {0, 0, 0}, kKept, false},
    {"LEV6", "CLEVEL06GAME", 2000, 4000, true, 2000, 4000, {0.18f, 0.23f, 0.3f}, {0.18f, 0.23f, 0.3f}, kKept, false},
    {"LEV7", "CLEVEL07GAME", 2100, 10000, true, 9000, 10000, {0, 0, 0}, {0, 0, 0}, kKept, false},
    {"VR01", "CLEVELVR01", 3000, 50000, true, 20000, 30000, {0.031f, 0.34f, 0.58f}, {0.031f, 0.34f, 0.58f}, kKept, false},
    {"VR02", "CLEVELVR02", 3100, 50000, true, 20000, 30000, {0.031f, 0.34f, 0.58f}, {0.031f, 0.34f, 0.58f}, kKept, false},
    {"VR03", "CLEVELVR03", 3200, 50000, true, 20000, 30000, {0.031f, 0.34f, 0.58f}, {0.031f, 0.34f, 0.58f}, kKept, false},
    {"VR04", "CLEVELVR04", 3300, 50000, true, 20000, 30000, {0.031f, 0.34f, 0.58f}, {0.031f, 0.34f, 0.58f}, kKept, false},
    {"VR05", "CLEVELVR05", 3400, 50000, true, 20000, 30000, {0.031f, 0.34f, 0.58f}, {0.031f, 0.34f, 0.58f}, kKept, false},
    {"VR06", "CLEVELVR06", 3500, 50000, true, 20000, 30000, {0.031f, 0.34f, 0.58f}, {0.031f, 0.34f, 0.58f}, kKept, false},
    {"VR07", "CLEVELVR07", 3600, 50000, true, 20000, 30000, {0.031f, 0.34f, 0.58f}, {0.031f, 0.34f, 0.58f}, kKept, false},
    {"VR08", "CLEVELVR08", 3700, 50000, true, 20000, 30000, {0.031f, 0.34f, 0.58f}, {0.031f, 0.34f, 0.58f}, kKept, false},
};

// Packs the first four characters with the first one in the highest byte: "LEV1" gives 0x4C455631.
// The step through uint8_t keeps a negative char from spreading its sign over the other bytes.
int32_t Code(const char* s)
{
    return int32_t(uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
                   uint32_t(uint8_t(s[3])));
}

void ExpectColour(const OMediaRGBColor& c, const Rgb& want, float kept, const std::string& what)
{
    // Red alone decides whether the colour counts as kept, so a colour is expected to be kept or
    // written as a whole. For a kept sky fog, 0.6 is then expected in all three parts. Alpha is
    // not compared here.
    const Rgb w = want.r == kLeft ? Rgb{kept, kept, kept} : want;
    EXPECT_NEAR(c.r, w.r, 1e-6) << what;
    EXPECT_NEAR(c.g, w.g, 1e-6) << what;
    EXPECT_NEAR(c.b, w.b, 1e-6) << what;
}

std::string SkyFile()
{
    return SkyStream ? SkyStream->filepath().path() : std::string("none");
}
}  // namespace

TEST_F(LevelGamesTest, everyLevelCodeSetsUpItsLayersAndLeavesTheRest)
{
    // A level added to only one of the two tables stops the test here, before the loop.
    ASSERT_EQ(LevelRows().size(), std::size(kExpected));
    for (const Expect& e : kExpected) {
        SCOPED_TRACE(e.code);
        // Repeated for each level, since the layers still hold what the one before wrote. Without
        // it LV1B, which writes no fog range, would show the 600 to 4500 of LV1A.
        Sentinels();
        // Goes through the general object factory, so the way from a code to its level class is
        // tested too.
        CGameObject* object = CreateObject(Code(e.code));
        auto* level = dynamic_cast<CLevelGame*>(object);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(CurrentGame, level);
        EXPECT_EQ(level->ObjectID, Code(e.code));
        EXPECT_NE(std::string(level->TypeName()).find(e.typeName), std::string::npos) << level->TypeName();
        EXPECT_EQ(level->PickupIndexBase, e.base);
        EXPECT_FALSE(level->IsSavedInLevel());
        EXPECT_FLOAT_EQ(WorldLayer->far_plane, e.far);
        EXPECT_EQ(WorldLayer->fog_on, e.fogOn);
        // An untouched range must still read 1 and 2, the values from Sentinels().
        EXPECT_FLOAT_EQ(WorldLayer->fog_start, e.fogStart == kLeft ? 1 : e.fogStart);
        EXPECT_FLOAT_EQ(WorldLayer->fog_end, e.fogEnd == kLeft ? 2 : e.fogEnd);
        ExpectColour(WorldLayer->fog_color, e.worldFog, 0.5f, "world fog");
        ExpectColour(SkyLayer->background, e.background, 0.7f, "background");
        ExpectColour(SkyLayer->fog_color, e.skyFog, 0.6f, "sky fog");
        EXPECT_EQ(SkyLayer->fog_on, !e.skyFogOff);
        // A kept colour still has the alpha 0.5 of Sentinels(), so alpha 0 is asked for only where
        // the level wrote the colour.
        if (e.worldFog.r != kLeft) {
            EXPECT_FLOAT_EQ(WorldLayer->fog_color.a, 0.0f);  // level colours carry alpha 0
        }
        // Removing the level must also give up CurrentGame, or the pointer would outlive its
        // object into the next round.
        UnInitObjects();
        EXPECT_EQ(CurrentGame, nullptr);
    }
}

TEST_F(LevelGamesTest, theHubTakesTheSkyAndTintOfTheStoryPhase)
{
    OMediaOmtWriter sky;
    OMedia3DShape dome;
    // The same dome goes into all three sky databases, so only the file name in SkyStream tells
    // them apart.
    dome.make_sphere(100, 4, 6);
    sky.add_shape(0, "dome", dome);
    for (const char* name : {"bluesky3.omt", "dusksky.omt", "nightsky.omt"})
        ASSERT_TRUE(WriteDatabase(name, sky));
    // Material 7 is made with colour parts of 0.5, so even the day tint of 1, 1, 1 shows that the
    // hub wrote it.
    ASSERT_TRUE(WriteDatabase("level1.omt", TerrainDatabase({{0, "ground", 7}})));
    struct Row {
        int32_t scene;
        const char* sky;
        float r, g, b;
    };
    AddItem("SCENE", 0);
    // Scenes 249 and 250 lie on either side of the step from day to dusk; 320 is a night scene.
    for (Row r : {Row{249, "omt/bluesky3.omt", 1, 1, 1}, Row{250, "omt/dusksky.omt", 1, 0.9f, 0.9f},
                  Row{320, "omt/nightsky.omt", 0.7f, 0.7f, 0.8f}}) {
        SCOPED_TRACE(r.scene);
        // The scene is set before the hub is created, because the constructor picks sky and tint.
        SetTask("SCENE", r.scene);
        auto* hub = dynamic_cast<CLevelGame*>(CreateObject(Code("LEV1")));
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(SkyFile(), r.sky);
        ASSERT_NE(hub->SkyObject, nullptr);
        const OMediaFARGBColor c = hub->Terrain.database->get_material(7)->get_color();
        EXPECT_FLOAT_EQ(c.red, r.r);
        EXPECT_FLOAT_EQ(c.green, r.g);
        EXPECT_FLOAT_EQ(c.blue, r.b);
        // The objects go first, as the hub refers to its terrain database; the reset then keeps
        // this phase's databases out of the next round.
        UnInitObjects();
        ResetDatabasesForTest();
    }
}

TEST_F(LevelGamesTest, theSkyFogOfThePowerRampShowsInLaterLevelsUntilTheHubTurnsItOff)
{
    auto* lab = dynamic_cast<CLevel04BGame*>(CreateObject(kLevel04BCode));
    ASSERT_NE(lab, nullptr);
    EXPECT_STREQ(lab->TaskName, "POWER");
    // Turned off by hand, so that a switch found on later must come from the ramp.
    SkyLayer->fog_on = false;
    lab->SetTaskState(1);
    lab->Update(1.5f);  // mid-way
    EXPECT_TRUE(lab->PowerRamp);
    // The factor is the time in seconds, not the share of the ramp: at 1.5 s the far plane is
    // 12000 + 28500 = 40500, the world fog ends at 38500 and the sky fog starts at 39500.
    EXPECT_FLOAT_EQ(WorldLayer->far_plane, 12000 + 19000 * 1.5f);
    EXPECT_FLOAT_EQ(WorldLayer->fog_end, 10000 + 19000 * 1.5f);
    EXPECT_FLOAT_EQ(WorldLayer->fog_start, 500);
    EXPECT_FLOAT_EQ(SkyLayer->fog_start, 11000 + 19000 * 1.5f);
    EXPECT_TRUE(SkyLayer->fog_on);
    EXPECT_TRUE(WorldLayer->fog_on);
    // 1.5 + 1.5 is exactly 3.0 in floating point, so the ramp ends on this call. The far plane
    // then takes the fixed value 22000, and only the world's fog goes off.
    lab->Update(1.5f);  // the end
    EXPECT_FALSE(lab->PowerRamp);
    EXPECT_FALSE(WorldLayer->fog_on);
    EXPECT_FLOAT_EQ(WorldLayer->far_plane, 22000);
    EXPECT_TRUE(SkyLayer->fog_on);

    // A second start keeps the time run: the ramp ends on the next frame.
    lab->SetTaskState(1);
    lab->Update(0.01f);
    EXPECT_FALSE(lab->PowerRamp);
    EXPECT_FLOAT_EQ(WorldLayer->far_plane, 22000);
    lab->PostLoad();
    EXPECT_STREQ(lab->TaskName, "POWER");
    UnInitObjects();

    // A level that writes only the sky fog's colour shows it; the next town level turns it off.
    ASSERT_NE(CreateObject(Code("LV3B")), nullptr);
    // Sentinels() is not called between these levels, because the test is about what carries over.
    // LV3B writes the sky fog colour but not the switch, so the switch is still on from the ramp.
    EXPECT_TRUE(SkyLayer->fog_on);
    EXPECT_FLOAT_EQ(SkyLayer->fog_color.b, 0.75f);
    UnInitObjects();
    ASSERT_NE(CreateObject(Code("LEV3")), nullptr);
    EXPECT_FALSE(SkyLayer->fog_on);
}

// The pairs share 500, 1500 and 3800. The last two checks use codes that are in no row: the lookup
// and the creation both answer null.
TEST_F(LevelGamesTest, pairedLevelsShareTheirPickupBase)
{
    for (auto [a, b] : {std::pair{"LV1D", "LV1E"}, std::pair{"LV4A", "LV4D"}, std::pair{"LV1F", "LV2B"}})
        EXPECT_EQ(FindLevelRow(Code(a))->pickupBase, FindLevelRow(Code(b))->pickupBase) << a << " " << b;
    EXPECT_EQ(FindLevelRow(Code("MAIN")), nullptr);
    EXPECT_EQ(CreateLevelGame(Code("3CUB")), nullptr);
}

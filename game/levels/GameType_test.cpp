/*
 * Checks the shared level object against small databases written by the tests themselves. A test
 * usually writes a file, opens it through the game type, calls one operation and reads the result
 * from the globals, the world layer or the object list. Game types made as locals close their
 * databases when they leave scope, and since the newest becomes current, the order in which they
 * are made and go matters.
 */
#include "game/levels/GameType.h"

#include <gtest/gtest.h>

#include "game/levels/LevelTestSupport.h"
#include "game/objects/3DSky.h"
#include "game/objects/3DTerrain.h"
#include "game/objects/ObjectServices.h"
#include "toolkit/scene/OMediaWorld.h"

using namespace level_test;

namespace {
class GameTypeTest : public LevelTest {
protected:
    GameTypeTest() : LevelTest("gametype") {}
};

// Collects the shape id of each terrain object in the order of the object list. A terrain without
// a shape gives -1, so it shows up as a wrong entry instead of being passed over.
std::vector<int32_t> TerrainShapeIds()
{
    std::vector<int32_t> ids;
    CObjectList::ForEach([&](CGameObject* o) {
        if (auto* t = dynamic_cast<C3DTerrain*>(o))
            ids.push_back(t->get_shape() ? t->get_shape()->db_id() : -1);
    });
    return ids;
}

// Adds up the time handed to UpdateCamera, which shows both that the call came and that it got the
// frame's own dt.
class CCameraProbe : public CTaskObject {
public:
    void UpdateCamera(float dt) override { cameraTime += dt; }
    float cameraTime = 0;
};
}  // namespace

TEST_F(GameTypeTest, theNewestGameTypeIsCurrentAndDeletingAnOlderOneKeepsIt)
{
    auto* first = new CGameType;
    EXPECT_EQ(CurrentGame, first);
    EXPECT_TRUE(first->IsA("CGAMETYPE"));
    EXPECT_EQ(first->ObjectID, kGameTypeCode);
    EXPECT_EQ(first->getworld(), GameWorld);
    auto* second = new CGameType;
    EXPECT_EQ(CurrentGame, second);
    // Deleting the older one first is the case that matters: its destructor must see that it is no
    // longer current and leave the pointer alone.
    delete first;
    EXPECT_EQ(CurrentGame, second);
    delete second;
    EXPECT_EQ(CurrentGame, nullptr);
}

TEST_F(GameTypeTest, isGameRunningIsTrueUntilTheFirstPauseRequestWhateverThePauseByteHolds)
{
    struct Row {
        uint8_t paused, neverSet;
        bool running;
    };
    // All four combinations of the two bytes. Only a set pause byte after a first request stops
    // the game; in the second row the byte is set too, but no request has been made yet.
    for (Row r : {Row{0, 1, true}, Row{1, 1, true}, Row{0, 0, true}, Row{1, 0, false}}) {
        GamePaused = r.paused;
        PauseNeverSet = r.neverSet;
        EXPECT_EQ(IsGameRunning(), r.running) << int(r.paused) << int(r.neverSet);
    }
}

TEST_F(GameTypeTest, terrainObjectsAreBuiltUpToTheFirstMissingIdAndPropsAreSkipped)
{
    // Id 2 is left out for its "3d" name and does not end the run, while the missing 5 does, so
    // "beyond" gets no terrain.
    ASSERT_TRUE(WriteDatabase("t.omt", TerrainDatabase({{0, "floor"}, {1, "wall"}, {2, "3dprop"}, {3, "roof"},
                                                        {4, "step"}, {6, "beyond"}})));
    CGameType game;
    game.InitTerrainDatabase("omt\\t.omt");
    ASSERT_NE(game.Terrain.database, nullptr);
    game.CreateTerrainObjects();
    EXPECT_EQ(TerrainShapeIds(), (std::vector<int32_t>{0, 1, 3, 4}));
    EXPECT_FALSE(CPhysics::PolyRecords.empty());
    // Closed by hand here and once more by the destructor, which then meets empty pairs.
    game.UnInitDatabases();
    EXPECT_EQ(game.Terrain.database, nullptr);
    EXPECT_EQ(game.Terrain.stream, nullptr);
}

TEST_F(GameTypeTest, theFogColourComesFromTheFogMaterialAndWithoutOneStays)
{
    ASSERT_TRUE(WriteDatabase("fog.omt", TerrainDatabase({{0, "floor"}})));
    ASSERT_TRUE(WriteDatabase("nofog.omt", TerrainDatabase({{0, "floor"}}, false)));
    // A colour unlike those of both fog materials, so that a value left alone can be told from one
    // that was set.
    WorldLayer->fog_color = {0.9f, 0.9f, 0.9f, 0.9f};
    {
        // The inner scope ends this game type, and closes its database, before the next one is
        // made.
        CGameType game;
        game.InitTerrainDatabase("omt\\nofog.omt");
        game.SetFogColour();
        EXPECT_FLOAT_EQ(WorldLayer->fog_color.r, 0.9f);
    }
    CGameType game;
    game.InitTerrainDatabase("omt\\fog.omt");
    SkyAlternative = false;
    game.SetFogColour();
    EXPECT_FLOAT_EQ(WorldLayer->fog_color.r, 0.1f);
    EXPECT_FLOAT_EQ(WorldLayer->fog_color.g, 0.2f);
    EXPECT_FLOAT_EQ(WorldLayer->fog_color.b, 0.3f);
    EXPECT_FLOAT_EQ(WorldLayer->fog_color.a, 0.25f);
    SkyAlternative = true;  // the last sky took its alternative textures
    // Called again on the same database: the fog does not follow the flag by itself.
    game.SetFogColour();
    EXPECT_FLOAT_EQ(WorldLayer->fog_color.r, 0.7f);
    // The flag is a global that outlives the test, so it is put back.
    SkyAlternative = false;
}

TEST_F(GameTypeTest, aMissingDatabaseLeavesThePairEmptyAndBuildsNothing)
{
    CGameType game;
    game.InitTerrainDatabase("omt\\missing.omt");
    EXPECT_EQ(game.Terrain.database, nullptr);
    // Without a database the call returns before looking for shapes or setting the fog.
    game.CreateTerrainObjects();
    EXPECT_TRUE(TerrainShapeIds().empty());
}

TEST_F(GameTypeTest, theCameraTargetDrivesTheCameraAndIsForgottenWhenItGoes)
{
    CGameType game;
    auto* target = new CCameraProbe;
    game.SetCameraTarget(target);
    game.Update(0.25f);
    EXPECT_FLOAT_EQ(target->cameraTime, 0.25f);
    delete target;  // the controlled object goes mid-level
    // Were the pointer still set, the next Update would call UpdateCamera on a deleted object.
    EXPECT_EQ(CameraTarget, nullptr);
    game.Update(0.25f);  // and nothing drives a dead camera
}

TEST_F(GameTypeTest, contactSoundQuestionsReachTheCurrentGameType)
{
    struct CSounding : CGameType {
        // Each question has its own number, so a kind sent to the wrong method would be noticed.
        // The null objects below do no harm, as these overrides never look at them.
        int32_t GetTouchSound(CGameObject*, CGameObject*) override { return 3; }
        int32_t GetTouchingSound(CGameObject*, CGameObject*) override { return 4; }
        int32_t GetUnTouchSound(CGameObject*, CGameObject*) override { return 5; }
    };
    EXPECT_EQ(ObjectServices().TouchSound(TouchSoundKind::Touch, nullptr, nullptr), -1);  // no game type
    CSounding game;
    EXPECT_EQ(ObjectServices().TouchSound(TouchSoundKind::Touch, nullptr, nullptr), 3);
    EXPECT_EQ(ObjectServices().TouchSound(TouchSoundKind::Touching, nullptr, nullptr), 4);
    EXPECT_EQ(ObjectServices().TouchSound(TouchSoundKind::UnTouch, nullptr, nullptr), 5);
}

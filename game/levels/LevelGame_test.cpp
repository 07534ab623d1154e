/*
 * Checks the common level behaviour through a bare level class and a fake player that counts the
 * calls it receives. Terrain tests write a small database, build from it and inspect the resulting
 * physics records, materials and scrolling list. Ground tests feed chosen material ids to
 * GroundContact in sequence, so their expected counts depend on the contacts made earlier in the
 * same test.
 */
#include "game/levels/LevelGame.h"

#include <gtest/gtest.h>

#include "game/levels/LevelTestSupport.h"
#include "game/objects/3DTerrain.h"
#include "game/player/PlayerInterface.h"

using namespace level_test;

namespace {
class LevelGameTest : public LevelTest {
protected:
    LevelGameTest() : LevelTest("levelgame") {}
};

/// A level game type with no set-up of its own, as a level class would be.
class CPlainLevel : public CLevelGame {
public:
    // InitObject is called from this constructor because virtual calls made during construction
    // reach no further than the class being built. InitGame has therefore already run when a test
    // gets the object.
    CPlainLevel() { CGameType::InitObject(); }
};

/// Stands in for the player: counts each reaction.
class CFakePlayer : public CTaskObject, public CPlayerInterface {
public:
    // GroundContact picks its handler by this code, so without it the fake would get no reactions.
    CFakePlayer() { ObjectID = kPlayerCode; }
    void UpdateControls(float) override { ++controls; }
    bool IsHurt() const override { return hurtActive; }
    void Splash() override { ++splashes; }
    void SmallHit() override { ++smallHits; }
    void Hurt(float, float, float) override
    {
        // Nothing clears hurtActive again, so one hurt lasts for the rest of the test and blocks
        // later ones.
        ++hurts;
        hurtActive = true;
    }
    void EnterWater() override { ++enters; }
    void LeaveWater() override { ++leaves; }
    void KnockBack(const OMedia3DVector&) override { ++knocks; }
    void SetFootstepSound(int32_t s) override { footsteps.push_back(s); }
    int controls = 0, splashes = 0, smallHits = 0, hurts = 0, enters = 0, leaves = 0, knocks = 0;
    bool hurtActive = false;
    std::vector<int32_t> footsteps;
};

OMedia3DMaterial* MaterialWithId(int32_t id)
{
    // The static list holds a reference to each material, which keeps the returned raw pointer
    // valid after this function ends.
    static std::vector<omt_Ref<OMedia3DMaterial>> keep;
    auto m = omt_MakeRef<OMedia3DMaterial>();
    m->set_db_record(id, "");
    keep.push_back(m);
    return m.get();
}
}  // namespace

TEST_F(LevelGameTest, theSetUpGivesTheCommonLevelDefaults)
{
    // A different starting value shows that constructing the level is what writes -800.
    CPhysics::Gravity = OMedia3DVector(0, -5000, 0, 0);
    CPlainLevel game;
    EXPECT_FLOAT_EQ(CPhysics::Gravity.y, -800.0f);
    EXPECT_TRUE(WorldLayer->flags & 0x20);
    EXPECT_FALSE(game.IsSavedInLevel());
    EXPECT_FALSE(game.GetLevelBound());
    EXPECT_TRUE(game.GetDesignLevelBound());  // the reset after a load makes it level-bound again
    EXPECT_EQ(game.PickupIndexBase, 100);
    EXPECT_EQ(game.SurfaceSound, 5);
}

TEST_F(LevelGameTest, pickupsAreNumberedFromTheBaseAgainAfterEachLoadAndThe101stStillCounts)
{
    CPlainLevel game;
    // Set after construction, since InitGame puts the base back to 100.
    game.PickupIndexBase = 300;
    game.PostLoad();
    EXPECT_EQ(game.NextPickupIndex(), 301);
    EXPECT_EQ(game.NextPickupIndex(), 302);
    game.PostLoad();
    EXPECT_EQ(game.NextPickupIndex(), 301);
    // Index 1 was used just above and the loop takes 2 to 100, so the next call is the 101st: 300
    // + 101 = 401.
    for (int i = 2; i <= 100; ++i)
        game.NextPickupIndex();
    // Emptied so that the message found below can come only from the next call.
    mTrace.clear();
    EXPECT_EQ(game.NextPickupIndex(), 401);
    EXPECT_TRUE(mTrace.contains("ERROR: PickupIndexCounter > 100  300 + 101"));
}

TEST_F(LevelGameTest, theSkyPhaseFollowsTheStoryCounter)
{
    CPlainLevel game;
    struct Row {
        int32_t scene, phase;
    };
    AddItem("SCENE", 0);
    // The rows sit on both sides of each limit, 249 and 250, then 319 and 320, to catch an
    // off-by-one comparison.
    for (Row r : {Row{30, 0}, Row{249, 0}, Row{250, 1}, Row{319, 1}, Row{320, 2}, Row{600, 2}}) {
        SetTask("SCENE", r.scene);
        EXPECT_EQ(game.GetSkyPhase(), r.phase) << r.scene;
    }
}

TEST_F(LevelGameTest, noCollisionShapesStayOutOfTheWorldAndShowBothSides)
{
    // The upper-case "NC" also proves that the prefix is matched without regard to case.
    ASSERT_TRUE(WriteDatabase("t.omt", TerrainDatabase({{0, "floor", 1}, {1, "NCbridge", 2, -1, 500}})));
    CPlainLevel game;
    game.InitTerrainDatabase("omt\\t.omt");
    game.CreateTerrainObjects();
    ASSERT_EQ(CountOf(k3DTerrainCode), 2u);
    EXPECT_EQ(CPhysics::PolyRecords.size(), 6u);  // the floor's cube only
    OMedia3DShape* bridge = game.Terrain.database->get_shape(1);
    ASSERT_NE(bridge, nullptr);
    // Only the bridge's material may carry the both-sides flag; the floor is checked as the
    // contrast.
    EXPECT_TRUE(bridge->polygons()[0].get_material()->get_flags() & 0x2);
    EXPECT_FALSE(game.Terrain.database->get_shape(0)->polygons()[0].get_material()->get_flags() & 0x2);
}

TEST_F(LevelGameTest, texturesOfTheScrollingIdsScrollAndOnlyTheCurrentLevelMovesThem)
{
    ASSERT_TRUE(WriteDatabase("t.omt", TerrainDatabase({{0, "belt", 1, 805}, {1, "floor", 2, 870}})));
    CMainMenu menu;  // as at start-up: the main menu, then the first level
    // Built after the menu, so this level takes over as CurrentGame and the menu's updates are
    // ignored.
    CPlainLevel game;
    game.InitTerrainDatabase("omt\\t.omt");
    game.CreateTerrainObjects();
    EXPECT_EQ(ScrollingTextures.size(), 6u);  // the belt's six faces; 870 does not scroll
    for (const ScrollingTexture& s : ScrollingTextures)
        EXPECT_EQ(s.shape, game.Terrain.database->get_shape(0)) << "the renderer is told of each scroll";
    OMedia3DPolygon& face = game.Terrain.database->get_shape(0)->polygons()[0];
    // Taken before the first update, so later values can be compared as offsets from the start.
    const float v0 = face.corners[0].v, u0 = face.corners[0].u;
    game.Update(0.5f);
    // Half a second moves v by 0.1, which is 0.2 a second, and leaves u alone.
    EXPECT_FLOAT_EQ(face.corners[0].v, v0 + 0.1f);
    EXPECT_FLOAT_EQ(face.corners[0].u, u0);

    // A game type that outlives its level (the main menu) does not scroll them a second time.
    EXPECT_EQ(CurrentGame, &game);
    menu.Update(0.5f);
    game.Update(0.5f);
    // Two updates of the current level add 0.1 each. Had the menu's call counted too, the offset
    // would be 0.3.
    EXPECT_FLOAT_EQ(face.corners[0].v, v0 + 0.2f);

    game.UnInitGame();  // the terrain goes: nothing may point into it
    EXPECT_TRUE(ScrollingTextures.empty());
}

TEST_F(LevelGameTest, theMainMenuIsAnUnboundGameTypeWithoutTerrain)
{
    CMainMenu menu;
    // Construction alone makes the menu current.
    EXPECT_EQ(CurrentGame, &menu);
    EXPECT_EQ(menu.ObjectID, kMainMenuCode);
    EXPECT_TRUE(menu.IsA("CMAINMENU"));
    EXPECT_FALSE(menu.GetLevelBound());
    EXPECT_EQ(CountOf(k3DTerrainCode), 0u);
    EXPECT_EQ(StartMainMenu(), nullptr);  // no shell: no main menu
}

TEST_F(LevelGameTest, groundReactionsOfThePlayer)
{
    CPlainLevel game;
    CFakePlayer player;
    // Burning and knock-back need the player on the ground, while hot ground and water react in
    // the air as well.
    player.SetOnGround(true);
    OMediaCanvas canvas(1, 1);
    auto contact = [&](int32_t m) { game.GroundContact(&player, MaterialWithId(m), &canvas, 0.1f); };

    contact(112);  // hot: one splash on arrival, a small hit every frame
    contact(115);
    EXPECT_EQ(player.splashes, 1);
    EXPECT_EQ(player.smallHits, 2);
    // Material 40 is in no reaction range, so it counts as having left the hot surface.
    contact(40);
    EXPECT_EQ(player.OnHotSurface, 0);

    contact(186);  // burning: hurt once while the hurt lasts
    contact(186);
    EXPECT_EQ(player.hurts, 1);

    contact(101);  // water in and out
    contact(101);
    contact(40);
    EXPECT_EQ(player.enters, 1);
    EXPECT_EQ(player.leaves, 1);

    contact(121);
    EXPECT_EQ(player.knocks, 1);
    player.SetOnGround(false);
    // The same material does nothing in the air, so the count stays at one.
    contact(121);
    EXPECT_EQ(player.knocks, 1);

    // The footstep sound goes out only when it changes.
    player.footsteps.clear();
    // The last contact above left the sound at 5, so 52 sends 124. Then 53 shares that sound and
    // sends nothing, 57 sends 126, and 0 falls back to 5.
    contact(52);
    contact(53);
    contact(57);
    contact(0);
    EXPECT_EQ(player.footsteps, (std::vector<int32_t>{124, 126, 5}));

    // No canvas: no reaction at all.
    game.GroundContact(&player, MaterialWithId(112), nullptr, 0.1f);
    // Still the two hits from materials 112 and 115 at the start.
    EXPECT_EQ(player.smallHits, 2);
}

TEST_F(LevelGameTest, footstepSoundsByMaterial)
{
    struct Row {
        int32_t m, sound;
    };
    // Both ends of each range are tried, with 91, 184 and 0 as ids outside them that must give the
    // default.
    for (Row r : {Row{185, 35}, Row{189, 35}, Row{110, 35}, Row{119, 35}, Row{50, 124}, Row{55, 124}, Row{56, 126},
                  Row{59, 126}, Row{130, 123}, Row{135, 123}, Row{136, 128}, Row{149, 128}, Row{150, 127},
                  Row{159, 127}, Row{70, 129}, Row{79, 129}, Row{90, 125}, Row{91, 5}, Row{0, 5}, Row{184, 5}})
        EXPECT_EQ(FootstepSoundForMaterial(r.m), r.sound) << r.m;
}

TEST_F(LevelGameTest, thePlayerIsSteeredOnceAFrameAndPauseIsLatched)
{
    CPlainLevel game;
    CFakePlayer player;
    ThePlayer = &player;
    game.Update(0.1f);
    EXPECT_EQ(player.controls, 1);
    // Cleared before the local player is destroyed, so the global doesn't point at a dead object.
    ThePlayer = nullptr;
    // The game counts as running before any pause call as well as after an explicit unpause.
    EXPECT_TRUE(IsGameRunning());
    game.SetPaused(true);
    EXPECT_FALSE(IsGameRunning());
    game.SetPaused(false);
    EXPECT_TRUE(IsGameRunning());
    EXPECT_EQ(PauseNeverSet, 0);
}

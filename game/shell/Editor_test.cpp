#include "game/shell/Editor.h"

#include <gtest/gtest.h>

#include "game/levels/LevelGame.h"
#include "game/levels/ObjectFactory.h"
#include "game/app/BuildDefaults.h"
#include "game/objects/3DCube.h"
#include "game/shell/ShellTestSupport.h"

using namespace shell_test;

namespace {
class EditorTest : public ShellTest {
protected:
    EditorTest() : ShellTest("editor") {}
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(WriteDatabase("splash.omt", SplashDatabaseOf({3, 0, 1})));
    }
    void Escape(bool down) { KeyDown[27] = down ? 1 : 0; }
    /// A level file written by the game's own writer: the game type of `code` and no objects.
    void WriteEmptyLevel(const char* file, int32_t code)
    {
        ASSERT_NE(CreateObject(code), nullptr);
        ASSERT_TRUE(mShell->SaveGame(file));
        UnInitObjects();
        ResetGameTypeGlobals();
    }
    static int32_t LV1B() { return omt_FourCCFrom("LV1B"); }
};

/// Not level-bound: it survives swaps, as the player and the HUD do.
class CSurvivor : public C3DCube {
public:
    CSurvivor()
    {
        SetDesignLevelBound(false);
        SavedInLevel = 0;
    }
    void PostLoad() override { ++postLoads; }
    int postLoads = 0;
};
}  // namespace

TEST_F(EditorTest, theSplashTimerAdvancesOnlyPastThreeSeconds)
{
    ASSERT_NE(StartMainMenu(), nullptr);
    EXPECT_EQ(ShownSplash(), 3);
    mShell->GameTick(3.0f);
    EXPECT_EQ(mShell->SplashStage, 0);
    EXPECT_EQ(ShownSplash(), 3);
    mShell->GameTick(0.001f);
    EXPECT_EQ(mShell->SplashStage, 1);
    EXPECT_EQ(ShownSplash(), 0);
    EXPECT_FLOAT_EQ(mShell->SplashTimer, 0.0f);
    mShell->GameTick(3.01f);
    EXPECT_EQ(ShownSplash(), 1);
    EXPECT_EQ(mShell->LoadCountdown, 2);
    EXPECT_STREQ(mShell->PendingLevelFile, "level5a.gam");
}

TEST_F(EditorTest, heldEscapeSkipsOneScreenAtOnceAndTheRestByTheTimer)
{
    StartMainMenu();
    Escape(true);
    mShell->GameTick(0.01f);
    EXPECT_EQ(ShownSplash(), 0);
    for (int i = 0; i < 300; ++i)  // held for 3.0 s: no further skip
        mShell->GameTick(0.01f);
    EXPECT_EQ(ShownSplash(), 0);
    mShell->GameTick(0.01f);
    EXPECT_EQ(ShownSplash(), 1);
}

TEST_F(EditorTest, threeEscapePressesShowBothScreensRequestTheLevelAndEndTheSequence)
{
    StartMainMenu();
    struct Step {
        bool escape;
        int stage;
        int shown;
    };
    // press 1, release, press 2 (the load is requested), release, press 3 (the sequence ends)
    const Step steps[] = {{true, 1, 0}, {false, 1, 0}, {true, 2, 1}, {false, 2, 1}, {true, 3, 1}};
    for (const Step& s : steps) {
        Escape(s.escape);
        mShell->GameTick(0.0f);
        EXPECT_EQ(mShell->SplashStage, s.stage);
    }
    EXPECT_EQ(SplashDatabase, nullptr);      // the splash database goes at the end
    EXPECT_EQ(SplashElement->get_canvas(), nullptr);  // and no element keeps its pictures
    EXPECT_TRUE(SplashElement->hidden());
}

TEST_F(EditorTest, aDelayedLoadSwapsOnTheThirdTickAfterTheRequest)
{
    WriteEmptyLevel("next.gam", LV1B());
    mShell->SplashStage = 3;
    mShell->LoadLevelDelayed("next.gam");
    mShell->GameTick(0.01f);
    mShell->GameTick(0.01f);
    EXPECT_EQ(CurrentGame, nullptr);
    mShell->GameTick(0.01f);
    ASSERT_NE(CurrentGame, nullptr);
    EXPECT_EQ(CurrentGame->ObjectID, LV1B());
    EXPECT_FALSE(mShell->PendingLoad);
    EXPECT_EQ(mShell->LoadCountdown, -1);
}

TEST_F(EditorTest, theLastLoadRequestOfAFrameWins)
{
    WriteEmptyLevel("first.gam", omt_FourCCFrom("LV1A"));
    WriteEmptyLevel("second.gam", LV1B());
    mShell->SplashStage = 3;
    mShell->LoadLevel("first.gam");
    mShell->LoadLevel("second.gam");
    mShell->GameTick(0.01f);
    EXPECT_STREQ(mShell->CurrentLevelFile, "second.gam");
    EXPECT_EQ(CurrentGame->ObjectID, LV1B());
}

TEST_F(EditorTest, theMainMenuOutlivesTheFirstSwapOnlyAndNeverRunsBesideTheLevel)
{
    WriteEmptyLevel("a.gam", LV1B());
    WriteEmptyLevel("b.gam", omt_FourCCFrom("LV1A"));
    CGameType* menu = StartMainMenu();
    ASSERT_NE(menu, nullptr);
    mShell->SplashStage = 3;
    mShell->LoadLevel("a.gam");
    mShell->GameTick(0.01f);
    EXPECT_EQ(CountOf(kMainMenuCode), 1u);
    EXPECT_EQ(CurrentGame->ObjectID, LV1B());
    EXPECT_NE(CurrentGame, menu);
    EXPECT_TRUE(menu->GetLevelBound());  // the level's reset made it level-bound again
    mShell->LoadLevel("b.gam");
    mShell->GameTick(0.01f);
    EXPECT_EQ(CountOf(kMainMenuCode), 0u);
    EXPECT_EQ(CountOf(LV1B()), 0u);  // a level's game type goes with the swap after its load
    EXPECT_EQ(CurrentGame->ObjectID, omt_FourCCFrom("LV1A"));
}

TEST_F(EditorTest, aSecondMainMenuStartsTheSplashSequenceAfresh)
{
    StartMainMenu();
    for (int i = 0; i < 3; ++i) {
        Escape(true);
        mShell->GameTick(0.0f);
        Escape(false);
        mShell->GameTick(0.0f);
    }
    ASSERT_EQ(mShell->SplashStage, 3);
    Escape(true);  // Escape still held when the menu comes back
    mShell->EscapeLatch = true;
    UnInitObjects();
    ASSERT_NE(StartMainMenu(), nullptr);
    EXPECT_EQ(mShell->SplashStage, 0);
    EXPECT_FLOAT_EQ(mShell->SplashTimer, 0.0f);
    EXPECT_FALSE(mShell->EscapeLatch);
    EXPECT_NE(SplashDatabase, nullptr);
    EXPECT_EQ(ShownSplash(), 3);
    Escape(false);
    mShell->GameTick(3.5f);
    EXPECT_EQ(ShownSplash(), 0);
}

TEST_F(EditorTest, aSwapKeepsUnboundObjectsAndRegistersThemWithTheEmptiedWorldAgain)
{
    WriteEmptyLevel("a.gam", LV1B());
    auto* keeper = new CSurvivor;
    keeper->InitPhysics();
    ASSERT_EQ(CPhysics::ObjectList.size(), 1u);
    auto* bound = new C3DCube;
    mShell->LoadLevel("a.gam");
    mShell->GameTick(0.01f);
    EXPECT_EQ(CountOf(k3DCubeCode), 1u);  // the survivor; the bound cube went
    (void)bound;
    EXPECT_EQ(keeper->postLoads, 1);
    EXPECT_TRUE(CPhysics::ObjectList.empty());
    EXPECT_EQ(keeper->PhysicsInitialised, 0);
    keeper->InitPhysics();
    EXPECT_EQ(CPhysics::ObjectList.size(), 1u);
}

TEST_F(EditorTest, aMissingLevelFileGivesTheDefaultGameTypeWithoutAReset)
{
    auto* keeper = new CSurvivor;
    mShell->LoadGame("nowhere.gam", LV1B());
    ASSERT_NE(CurrentGame, nullptr);
    EXPECT_EQ(CurrentGame->ObjectID, LV1B());
    EXPECT_EQ(keeper->postLoads, 0);
    EXPECT_STREQ(mShell->CurrentLevelFile, "nowhere.gam");
}

TEST_F(EditorTest, aSwapToAMissingFileLeavesNoGameNoOldLevelAndNoScrollingEntry)
{
    ASSERT_TRUE(WriteDatabase("level1b.omt", level_test::TerrainDatabase({{0, "belt", 1, 805}})));
    WriteEmptyLevel("a.gam", LV1B());
    mShell->LoadLevel("a.gam");
    mShell->GameTick(0.01f);
    ASSERT_NE(CurrentGame, nullptr);
    EXPECT_FALSE(ScrollingTextures.empty());
    mShell->LoadLevel("gone.gam");
    mShell->GameTick(0.01f);
    EXPECT_EQ(CurrentGame, nullptr);
    EXPECT_EQ(CObjectList::Count(), 0u);
    EXPECT_TRUE(ScrollingTextures.empty());
}

TEST_F(EditorTest, refusedLevelNamesDropTheRequest)
{
    WriteEmptyLevel("a.gam", LV1B());
    const std::string longName(90, 'x');
    for (const char* bad : {"../a.gam", "/tmp/a.gam", "C:a.gam", "sub/a.gam", "sub\\a.gam", "", longName.c_str()}) {
        SCOPED_TRACE(bad);
        mShell->LoadLevel("a.gam");
        mShell->LoadLevel(bad);
        EXPECT_FALSE(mShell->PendingLoad);
        EXPECT_STREQ(mShell->PendingLevelFile, "");
        mShell->LoadLevelDelayed(bad);
        EXPECT_EQ(mShell->LoadCountdown, -1);
        mShell->PendingLoad = true;  // a fade raising the swap later finds nothing to load
        mShell->SwapLevel();
        EXPECT_FALSE(mShell->PendingLoad);
        EXPECT_EQ(CurrentGame, nullptr);
    }
    EXPECT_TRUE(IsPlainFileName("level1a.gam_bak_001", 84));
}

TEST_F(EditorTest, findsObjectsByCodeAndPersistentOnesOnly)
{
    auto* a = new C3DCube;
    auto* b = new C3DCube;
    EXPECT_EQ(mShell->FindObjectByID(k3DCubeCode), a);
    EXPECT_EQ(mShell->FindObjectByID(omt_FourCCFrom("NONE")), nullptr);
    EXPECT_FALSE(mShell->IsPersistentObjectLoaded(k3DCubeCode));
    b->Persistent = 1;
    EXPECT_TRUE(mShell->IsPersistentObjectLoaded(k3DCubeCode));
}

TEST_F(EditorTest, aSplashPictureIsScaledToTheModeAndShowsWholeFromCornerToCorner)
{
    OMediaOmtWriter w;
    OMediaCanvas picture(640, 480);
    picture.fill(0xFF2040A0u);
    w.add_canvas(3, "", picture);
    ASSERT_TRUE(WriteDatabase("splash.omt", w));
    const int16_t oldW = ScreenWidth, oldH = ScreenHeight;
    const float oldSX = ScreenScaleX, oldSY = ScreenScaleY;
    struct Mode {
        int16_t w, h;
    };
    // The picture is made for 640 x 480; in every mode it covers the screen exactly.
    for (const Mode m : {Mode{640, 480}, Mode{320, 240}, Mode{800, 600}}) {
        SCOPED_TRACE(std::to_string(m.w) + "x" + std::to_string(m.h));
        ScreenWidth = m.w;
        ScreenHeight = m.h;
        ScreenScaleX = float(m.w) * 0.0015625f;
        ScreenScaleY = float(m.h) * 0.0020833334f;
        mShell->LoadSplash();
        mShell->DrawSplash(3);
        ASSERT_NE(SplashElement, nullptr);
        ASSERT_NE(SplashElement->get_canvas(), nullptr);
        EXPECT_NEAR(SplashElement->get_width(), m.w, 0.01);
        EXPECT_NEAR(SplashElement->get_height(), m.h, 0.01);
        // Anchored at its lower-left corner, origin at the screen's centre, y up.
        EXPECT_NEAR(SplashElement->x, -m.w / 2.0, 0.01);
        EXPECT_NEAR(SplashElement->y, -m.h / 2.0, 0.01);
    }
    ScreenWidth = oldW;
    ScreenHeight = oldH;
    ScreenScaleX = oldSX;
    ScreenScaleY = oldSY;
}

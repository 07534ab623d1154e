#include "game/shell/Editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/core/BuildDefaults.h"
#include "game/levels/LevelGame.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/3DCube.h"
#include "game/objects/3DTerrain.h"
#include "game/player/PlayerInterface.h"
#include "game/player/StandInPlayerTestSupport.h"
#include "game/shell/ShellTestSupport.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"

using namespace shell_test;

namespace {
/// The player the levels are played by: he outlives every swap, as the real one does.
class CStandInPlayer : public player_test::CQuietPlayer {};

class EditorTest : public ShellTest {
protected:
    EditorTest() : ShellTest("editor") {}
    void SetUp() override
    {
        ShellTest::SetUp();
        ResetHudStateForTest();
        ThePlayer = &mPlayer;
        ASSERT_TRUE(WriteDatabase("splash.omt", SplashDatabaseOf({3, 0, 1})));
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        ThePlayer = nullptr;
        ResetHudStateForTest();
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
    static void WriteBytes(const char* file, const std::string& bytes)
    {
        std::ofstream(std::string("gam/") + file, std::ios::binary) << bytes;
    }
    /// The swap to `file` at the next tick, as a level exit asks for it.
    void SwapTo(const char* file)
    {
        mShell->LoadLevel(file);
        mShell->GameTick(0.01f);
    }
    /// The player's HUD, which outlives swaps with him.
    static C2DInGameMenu* PlayersHud()
    {
        auto* hud = new C2DInGameMenu;
        hud->SetDesignLevelBound(false);
        return hud;
    }
    /// A tick of the HUD with `key` held, then one with it let go.
    static void Answer(int key)
    {
        KeyDown[key] = 1;
        TheHud->Update(0.01f);
        KeyDown[key] = 0;
        TheHud->Update(0.01f);
    }
    static bool MessageShown()
    {
        return PopupOpen && PopupType == kPopupMessage && std::string(PopupText) == kLevelNotLoadedMessage;
    }
    CStandInPlayer mPlayer;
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
    std::filesystem::remove("gam/a.gam");  // nor is there a level to go back to
    mShell->LoadLevel("gone.gam");
    mShell->GameTick(0.01f);
    EXPECT_EQ(CurrentGame, nullptr);
    EXPECT_EQ(CountOf(LV1B()), 0u);
    EXPECT_EQ(CountOf(k3DTerrainCode), 0u);
    ASSERT_NE(TheHud, nullptr);  // only the HUD that says so
    EXPECT_EQ(CObjectList::Count(), 1u);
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

TEST_F(EditorTest, aLevelThatCannotBePlayedGivesWayOnceAndThePlayerIsTold)
{
    const int32_t LV1A = omt_FourCCFrom("LV1A");
    struct Case {
        const char* name;
        const char* running;  // the level loaded before, "" for none
        const char* request;
        std::string bytes;    // the requested file; empty: missing
        const char* landsIn;  // the level played afterwards
        int32_t code;
    } cases[] = {
        {"missing: back to the running level", "a.gam", "gone.gam", "", "a.gam", LV1B()},
        {"no game type: back to the running level", "a.gam", "tobin.gam", std::string("BOT3\0\0\0\0", 8), "a.gam", LV1B()},
        {"cut before its code: back to the running level", "a.gam", "cut.gam", "1V", "a.gam", LV1B()},
        {"nothing ran: the first level", "", "gone.gam", "", kFirstLevelFile, LV1A},
        {"the running level itself failed: the first level", "a.gam", "a.gam", std::string("BOT3\0\0\0\0", 8), kFirstLevelFile, LV1A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnInitObjects();
        ResetGameTypeGlobals();
        ResetHudStateForTest();
        mShell->CurrentLevelFile[0] = 0;
        WriteEmptyLevel("a.gam", LV1B());
        WriteEmptyLevel(kFirstLevelFile, LV1A);
        mShell->SplashStage = 3;
        PlayersHud();
        if (c.running[0]) {
            SwapTo(c.running);
            ASSERT_NE(CurrentGame, nullptr);
        }
        std::filesystem::remove(std::string("gam/") + c.request);
        if (!c.bytes.empty())
            WriteBytes(c.request, c.bytes);
        mTrace.clear();
        SwapTo(c.request);
        ASSERT_NE(CurrentGame, nullptr);
        EXPECT_EQ(CurrentGame->ObjectID, c.code);
        EXPECT_STREQ(mShell->CurrentLevelFile, c.landsIn);
        EXPECT_FALSE(mShell->NoLevelToPlay);
        EXPECT_TRUE(MessageShown());
        EXPECT_TRUE(mTrace.contains(std::string("ERROR: the level ") + c.request + " cannot be played; back to " +
                                    c.landsIn));
        Answer(13);  // OK, and play goes on
        EXPECT_FALSE(PopupOpen);
        EXPECT_TRUE(IsGameRunning());
        KeyDown[27] = 1;  // Escape is the player's own again
        mShell->GameTick(0.01f);
        KeyDown[27] = 0;
        EXPECT_FALSE(PopupOpen);
    }
}

TEST_F(EditorTest, aLevelStartsPopUpComesFirstAndTheMessageFollowsIt)
{
    WriteEmptyLevel("a.gam", LV1B());
    mShell->SplashStage = 3;
    PlayersHud();
    SwapTo("a.gam");
    OpenPopup(kPopupBonusHub);  // as a level start may open one
    SwapTo("gone.gam");
    EXPECT_EQ(PopupType, kPopupBonusHub);
    EXPECT_TRUE(mShell->LevelMessagePending);
    Answer(78);  // No
    EXPECT_FALSE(PopupOpen);
    mShell->GameTick(0.01f);
    EXPECT_TRUE(MessageShown());
    EXPECT_FALSE(mShell->LevelMessagePending);
}

TEST_F(EditorTest, withNothingToPlayTheGameSaysSoOnceAndEscapeAsksToQuit)
{
    // The first level without its player, and no level before it: the player never existed.
    ThePlayer = nullptr;
    WriteEmptyLevel(kFirstLevelFile, LV1B());
    ASSERT_NE(StartMainMenu(), nullptr);
    for (int i = 0; i < 2; ++i) {
        Escape(true);
        mShell->GameTick(0.0f);
        Escape(false);
        mShell->GameTick(0.0f);
    }
    ASSERT_EQ(mShell->LoadCountdown, 1);  // the first level is asked for
    mShell->GameTick(0.01f);
    mTrace.clear();
    mShell->GameTick(0.01f);
    ASSERT_TRUE(mShell->NoLevelToPlay);
    EXPECT_TRUE(mTrace.contains("ERROR: the level level5a.gam cannot be played; no level to go back to"));
    ASSERT_NE(TheHud, nullptr);
    EXPECT_TRUE(MessageShown());
    EXPECT_EQ(CountOf(LV1B()), 1u);  // the scenery stays behind the message

    Escape(true);  // the splash's last screen goes first
    mShell->GameTick(0.01f);
    Escape(false);
    mShell->GameTick(0.01f);
    EXPECT_EQ(mShell->SplashStage, 3);
    Escape(true);  // over the message Escape asks nothing
    mShell->GameTick(0.01f);
    Escape(false);
    mShell->GameTick(0.01f);
    EXPECT_EQ(PopupType, kPopupMessage);
    Answer(13);
    EXPECT_FALSE(PopupOpen);
    for (int press = 0; press < 2; ++press) {  // asked, declined, asked again
        Escape(true);
        mShell->GameTick(0.01f);
        TheHud->Update(0.01f);
        EXPECT_TRUE(PopupOpen);
        EXPECT_EQ(PopupType, kPopupQuit);
        Escape(false);
        TheHud->Update(0.01f);
        mShell->GameTick(0.01f);
        Answer(78);
        EXPECT_FALSE(PopupOpen);
    }
    // No round of retries: nothing more is loaded, nothing more is said.
    for (int i = 0; i < 30; ++i)
        mShell->GameTick(0.1f);
    size_t said = 0;
    for (const std::string& line : mTrace.lines())
        said += line.find("cannot be played") != std::string::npos;
    EXPECT_EQ(said, 1u);
    EXPECT_FALSE(PopupOpen);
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

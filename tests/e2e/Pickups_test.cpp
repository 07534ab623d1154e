// Tobin takes the pickups of the story level in the running game: the coins and the counted gem
// with the HUD's pop-up, the clapperboard whose chain starts a conversation, the shrink ray once the
// story has reached it, the humming crystal that falls silent when taken, and they stay taken
// (and the crystal silent) after leaving the level through its exit and coming back, and after a
// save to a slot and its load.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "game/engine/Sound.h"
#include "game/levelobjects/EnergyCells.h"
#include "game/levelobjects/MultiCutSceneCamera.h"
#include "game/levelobjects/TriggerType.h"
#include "game/levelobjects/PickupItem.h"
#include "game/levelobjects/PickupTable.h"
#include "game/levelobjects/ToolChest.h"
#include "game/levelobjects/Trophy.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DPlayer.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerScore.h"
#include "game/shell/Editor.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"
#include "tests/driver/DemoGameTest.h"
#include "toolkit/audio/OMediaSoundDevice.h"

namespace {
constexpr int kUp = 38, kN = 78, kSpace = 32;

class PickupsInGame : public DemoGameTest {
protected:
    PickupsInGame() : DemoGameTest("gam/level1b.gam") {}

    // A loopback device in place of the sound card, so that sounds and voices play.
    void SetUp() override
    {
        mDevice = OMediaSoundDevice::open_loopback(22050);
        omt_sound_device::use(mDevice);
        DemoGameTest::SetUp();
    }
    void TearDown() override
    {
        DemoGameTest::TearDown();
        ResetSoundForTest();
        omt_sound_device::use_default();
    }
    std::shared_ptr<OMediaSoundDevice> mDevice;

    void Capture(const std::string& name) { DemoGameTest::Capture("pickups-" + name); }
    static C3DTobin* Tobin() { return dynamic_cast<C3DTobin*>(ThePlayer); }
    static C3DPickupItem* Item(const char* tag) { return dynamic_cast<C3DPickupItem*>(FindObjectByTag(tag)); }
    static bool InLevel(const char (&code)[5])
    {
        return CurrentGame && CurrentGame->ObjectID == int32_t(omt_FourCCFrom(code));
    }
    static bool Gone(const C3DPickupItem* p) { return p && p->hidden() && !p->GetCollisionEnabled(); }
    /// A sound of the item's own plays somewhere.
    static bool Hums(const C3DPickupItem* p)
    {
        for (int ch = 0; ch < kSoundChannels; ++ch)
            if (IsChannelPlaying(ch) && SoundChannels[ch].Owner == p)
                return true;
        return false;
    }

    /// Into the story level at its start, past the splash screens.
    void EnterStoryLevel()
    {
        GameShell->SplashStage = 3;
        GameShell->LoadLevel("level1b.gam");
        Play(1.0);
        // The level's opening shots, skipped as a player does, until Tobin has the camera again.
        for (int i = 0; i < 20 && CameraTarget != static_cast<CGameObject*>(Tobin()); ++i) {
            Press(kSpace);
            Play(0.3);
        }
        // Loaded directly, the level has no effects database active until a chain's end opens
        // one, as the end of its intro does.
        if (!ActiveSoundDatabase)
            ReopenSoundEffects();
    }
    /// Stands him 150 short of (x, z), facing +z, and walks him forward for half a second.
    void WalkInto(float x, float z)
    {
        Tobin()->SetPosition(x, Tobin()->GetPosition().y, z - 150);
        Tobin()->SetRotation(0, 0, 0);
        mGame->key_down(kUp);
        Play(0.5);
        mGame->key_up(kUp);
        Play(0.3);
    }
    /// Walks him into the level exit at (x, z), heading -z, until the level `code` has come.
    void LeaveBy(float x, float z, const char (&code)[5])
    {
        Tobin()->SetPosition(x, Tobin()->GetPosition().y, z + 250);
        Tobin()->SetRotation(0, 180.0f, 0);
        mGame->key_down(kUp);
        for (int i = 0; i < 240 && !InLevel(code); ++i)
            mGame->pass(1.0 / 30);
        mGame->key_up(kUp);
        Play(1.0);
    }
};
}  // namespace

TEST_F(PickupsInGame, tobinTakesThePickupsAndTheShrinkRayAndTheyStayTakenAcrossLevelsAndASave)
{
    EnterStoryLevel();
    ASSERT_TRUE(InLevel("LV1B"));
    ASSERT_NE(Tobin(), nullptr);
    ASSERT_NE(TheHud, nullptr);
    C3DPickupItem* coin1 = Item("COIN1");
    C3DPickupItem* coin2 = Item("COIN2");
    C3DPickupItem* gem = Item("GEM1");
    C3DPickupItem* ray = Item("SHRINKRAY");
    ASSERT_TRUE(coin1 && coin2 && gem && ray);
    // Numbered from the level's band in the order the level holds them.
    EXPECT_GT(coin1->PickupIndex, 300);
    EXPECT_LE(coin1->PickupIndex, 400);
    EXPECT_EQ(coin2->PickupIndex, coin1->PickupIndex + 1);
    EXPECT_EQ(gem->PickupIndex, coin1->PickupIndex + 2);
    EXPECT_EQ(gem->PIC_NUMBER, 9);
    EXPECT_TRUE(ray->hidden()) << "the shrink ray waits for SCENE 35";
    Capture("1-start");

    // Straight ahead through both coins.
    const int32_t score = Score;
    mGame->key_down(kUp);
    for (int i = 0; i < 150 && Tobin()->GetPosition().z < 650; ++i)
        mGame->pass(1.0 / 30);
    mGame->key_up(kUp);
    EXPECT_EQ(Score, score + 100);
    EXPECT_TRUE(Gone(coin1));
    EXPECT_TRUE(Gone(coin2));
    EXPECT_EQ(PickupCollectedTable.Get(coin1->PickupIndex), 1);
    EXPECT_NE(PickupSoundChannel.Channel, -1) << "the chime got a channel";
    Capture("2-coins");

    // The gem counts item 9, and the HUD shows it.
    WalkInto(gem->GetPosition().x, gem->GetPosition().z);
    EXPECT_TRUE(Gone(gem));
    EXPECT_EQ(GetPickupCount(9), 1);
    EXPECT_EQ(GetItemState(2, 9), kItemAvailable);
    EXPECT_EQ(PickupPopupKind, 9);
    EXPECT_GT(PickupPopupTime, 0.0f);
    Capture("3-gem-popup");

    // The red energy cell: a red cell, 200 points and 25 energy.
    C3DRedProxium* cell = dynamic_cast<C3DRedProxium*>(FindObjectByTag("REDCELL1"));
    ASSERT_NE(cell, nullptr);
    ASSERT_FALSE(cell->Collected);
    const int32_t before = Score;
    const int16_t cells = RedCellCount;
    const float energy = Energy;
    WalkInto(cell->GetPosition().x, cell->GetPosition().z - 200);
    EXPECT_TRUE(cell->Collected);
    EXPECT_EQ(Score, before + 200);
    EXPECT_EQ(RedCellCount, cells + 1);
    EXPECT_FLOAT_EQ(Energy, std::min(energy + 25.0f, 100.0f));
    EXPECT_EQ(PickupCollectedTable.Get(cell->PickupIndex), 1);
    EXPECT_NE(GetTask("SCENE"), 90) << "not the story's cell";
    Play(1.0);
    EXPECT_TRUE(cell->hidden()) << "its burst has played";

    // The clapperboard's chain starts the yard's conversation; Space skips it and he is back.
    auto* talk = dynamic_cast<C3DMultiCutSceneCamera*>(FindObjectByTag("CUTPICKUP"));
    ASSERT_NE(talk, nullptr);
    C3DPickupItem* clapper = Item("CUTPICK");
    WalkInto(clapper->GetPosition().x, clapper->GetPosition().z);
    EXPECT_TRUE(Gone(clapper));
    EXPECT_TRUE(talk->Running) << "the pickup's chain started the conversation";
    Capture("4-conversation");
    for (int i = 0; i < 10 && talk->Running; ++i) {
        Press(kSpace);
        Play(0.3);
    }
    EXPECT_FALSE(talk->Running);
    Play(0.5);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));

    // The shrink ray: there once the teleporter has been explained (SCENE 35), and taking it
    // moves the story on.
    EXPECT_TRUE(ray->hidden());
    WalkInto(600, -300);
    ASSERT_EQ(GetTask("SCENE"), 35) << "the teleporter's explanation";
    Play(0.2);
    EXPECT_FALSE(ray->hidden());
    WalkInto(ray->GetPosition().x, ray->GetPosition().z);
    EXPECT_EQ(GetTask("SCENE"), 50);
    EXPECT_EQ(CurrentHint, 2);
    EXPECT_EQ(GetItemState(0, 3), kItemAvailable);
    EXPECT_TRUE(IsPopupOpen());
    EXPECT_EQ(PopupType, 0);
    Capture("5-shrinkray-question");
    Press(kN);
    Play(0.5);
    EXPECT_FALSE(IsPopupOpen());
    EXPECT_TRUE(Gone(ray));

    // Out through the exit to the hall and back through the hall's: what he took stays taken.
    LeaveBy(0, -1200, "LV1A");
    ASSERT_TRUE(InLevel("LV1A"));
    // The hall's trophy and tool chest; the trophy is worth 300 and goes when he walks into it,
    // the chest stays shut (its key waits for a later part of the story).
    auto* trophy = dynamic_cast<C3DTrophy*>(FindObjectByTag("TROPHY1"));
    auto* chest = dynamic_cast<C3DToolChest*>(FindObjectByTag("TOOLCHEST1"));
    ASSERT_TRUE(trophy && chest);
    EXPECT_FALSE(trophy->hidden());
    EXPECT_TRUE(chest->IsSequence("CLOSED"));
    Tobin()->SetPosition(0, Tobin()->GetPosition().y, -200);
    Tobin()->SetRotation(0, 0, 0);
    Play(1.0);
    Capture("6-hall-trophy-chest");
    const int32_t hallScore = Score;
    WalkInto(trophy->GetPosition().x, trophy->GetPosition().z);
    EXPECT_TRUE(trophy->hidden());
    EXPECT_EQ(Score, hallScore + 300);
    WalkInto(chest->GetPosition().x, chest->GetPosition().z);
    EXPECT_TRUE(chest->IsSequence("CLOSED"));
    EXPECT_NE(GetTask("SCENE"), 230);
    LeaveBy(0, -1150, "LV1B");
    ASSERT_TRUE(InLevel("LV1B"));
    for (const char* tag : {"COIN1", "COIN2", "GEM1", "CUTPICK", "SHRINKRAY"})
        EXPECT_TRUE(Gone(Item(tag))) << tag;
    Capture("7-back");

    // Back without the opening scene, the crystal by the machine hums; taken, it falls silent.
    C3DPickupItem* hum = Item("HUMCRYSTAL");
    ASSERT_NE(hum, nullptr);
    EXPECT_TRUE(Hums(hum));
    const int32_t humScore = Score;
    WalkInto(hum->GetPosition().x, hum->GetPosition().z);
    EXPECT_TRUE(Gone(hum));
    EXPECT_EQ(Score, humScore + 25);
    EXPECT_FALSE(Hums(hum));

    // Saved to a slot, forgotten, and loaded again.
    SaveSlotSelector = 6;
    const bool slotWasThere = std::filesystem::exists("TobinGame1.tsk");
    ASSERT_TRUE(SaveGameSlot());
    const int32_t coinIndex = Item("COIN1")->PickupIndex;
    const int32_t scene = GetTask("SCENE");
    PickupCollectedTable.Clear();
    SetTask("SCENE", 30);
    LoadGameSlot();
    for (int i = 0; i < 150 && GetTask("SCENE") != scene; ++i)
        mGame->pass(1.0 / 30);
    Play(1.5);
    ASSERT_TRUE(InLevel("LV1B"));
    EXPECT_EQ(GetTask("SCENE"), scene);
    EXPECT_EQ(PickupCollectedTable.Get(coinIndex), 1);
    for (const char* tag : {"COIN1", "COIN2", "GEM1", "CUTPICK", "SHRINKRAY", "HUMCRYSTAL"})
        EXPECT_TRUE(Gone(Item(tag))) << tag;
    EXPECT_FALSE(Hums(Item("HUMCRYSTAL"))) << "no hum at the crystal's empty place";
    Capture("8-loaded");
    if (!slotWasThere)
        std::filesystem::remove("TobinGame1.tsk");
}


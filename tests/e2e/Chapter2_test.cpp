// The demo's second chapter played as a player plays it, by keys and the mouse alone: the race
// won on the scooter, the cave's hazard, a game saved there into an empty slot, on to the hub's
// merry-go-round, and the saved game loaded back with everything its file keeps. A second run
// loses the race. The game's state is only read, to steer and to check what a player sees. It
// runs in a program folder of its own, sound on a loopback device; captures at every stop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/engine/Sound.h"
#include "game/levelobjects/PickupTable.h"
#include "game/levelobjects/Rides.h"
#include "game/levelobjects/Tesla.h"
#include "game/levelobjects/Pickup.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerScore.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"
#include "tests/driver/DemoGameTest.h"
#include "tools/mkdemo/HazardsData.h"
#include "tools/mkdemo/RaceData.h"
#include "tools/mkdemo/RidesData.h"

namespace {
constexpr int kEscape = 27, kEnter = 13, kSpace = 32;
constexpr int kRate = 22050;
constexpr int kMiddleSlot = 5;  // empty in a fresh folder
// What a task file keeps of the menus: the gadget page's items and the destination page's.
constexpr int kGadgetMenu = 0, kGadgetItems = 9, kDestinationMenu = 1, kDestinationItems = 10;

int32_t Code(const char (&c)[5]) { return int32_t(omt_FourCCFrom(c)); }

/// Everything a task file keeps, as the game holds it.
struct SavedState {
    int32_t level = 0;
    std::string startPoint;
    int32_t score = 0;
    float energy = 0;
    int16_t redCells = 0;
    std::map<std::string, int32_t> tasks;
    std::vector<int16_t> gadgets, destinations;
    std::vector<int32_t> pickupCounts;
    std::vector<int32_t> collected;

    static SavedState Now()
    {
        SavedState s;
        s.level = CurrentGame ? CurrentGame->ObjectID : 0;
        if (CGameObject* p = FindObjectByTag("TOB1"))
            if (const SObjectProperty* sp = p->FindProperty("StartPoint"))
                s.startPoint = static_cast<const char*>(sp->data);
        s.score = Score;
        s.energy = Energy;
        s.redCells = RedCellCount;
        for (const TaskEntry* t : TaskEntries)
            s.tasks[t->name] = t->value;
        for (int16_t i = 0; i < kGadgetItems; ++i)
            s.gadgets.push_back(GetItemState(kGadgetMenu, i));
        for (int16_t i = 0; i < kDestinationItems; ++i)
            s.destinations.push_back(GetItemState(kDestinationMenu, i));
        for (int32_t k = 0; k < kPickupKinds; ++k)
            s.pickupCounts.push_back(GetPickupCount(k));
        s.collected.assign(PickupCollectedTable.data(), PickupCollectedTable.data() + CPickupCollectedTable::kSize);
        return s;
    }
};

class Chapter2 : public DemoGameTest {
protected:
    Chapter2() : DemoGameTest("gam/level2a.gam", kRate) { PlayInAFreshFolder({mkdemo::kRaceSlotFile}); }

    void TearDown() override
    {
        DemoGameTest::TearDown();
        ResetSoundForTest();
    }

    /// "chapter2-<number>-<name>", numbered in the order of the run.
    void Capture(const std::string& name)
    {
        char n[16];
        std::snprintf(n, sizeof n, "%02d", ++mCaptures);
        DemoGameTest::Capture("chapter2-" + mRun + n + "-" + name);
    }
    /// Past the splash screens and the lab's welcome.
    void PastTheSplash()
    {
        for (int i = 0; i < 3; ++i)
            Press(kEscape);
        Play(1.0);
        ASSERT_NE(Tobin(), nullptr);
        Press(kEnter);
        Play(0.5);
    }
    /// Answers a pop-up a level's start raises; true when he has control.
    bool InControl()
    {
        for (int i = 0; i < 5 && IsPopupOpen(); ++i) {
            Press(kEnter);
            Play(0.5);
        }
        return PlayUntil([] { return HasControl(); }, 3);
    }
    /// Walks along `way` and on into the exit at its last point, until the level `code` runs
    /// and he has control there.
    void ThroughTheExit(std::vector<std::pair<float, float>> way, const char (&code)[5])
    {
        const int32_t from = LevelCode(), to = Code(code);
        auto left = [&] { return !FadeIdle || LevelCode() != from; };
        for (size_t i = 0; i < way.size() && !left(); ++i) {
            const bool last = i + 1 == way.size();
            WalkTo(way[i].first, way[i].second, last ? 10 : 60, 30, left);
            ASSERT_TRUE(left() || Apart(way[i].first, way[i].second) < 200)
                << "stuck on the way to " << code << " at " << At().x << ", " << At().z << " (leg " << i << ")";
        }
        ASSERT_TRUE(PlayUntil([&] { return LevelCode() == to && FadeIdle && Tobin(); }, 8))
            << "into " << code << "; at " << At().x << ", " << At().z;
        Play(1.0);
        ASSERT_TRUE(InControl());
    }
    /// Faces (x, z) and lets a moment pass, for a capture that shows it.
    void Look(float x, float z)
    {
        TurnTo(HeadingTowards(x, z));
        Play(0.3);
    }

    // ---- the stops of the road

    /// Emil's talk, onto the scooter, and three laps by the keys: won, SCENE 130.
    void RaceWon()
    {
        ASSERT_EQ(LevelCode(), Code("LV2A"));
        ASSERT_EQ(GetTask("SCENE"), mkdemo::kRaceScene) << "Emil's call made";
        Capture("race-emil-waits");
        ASSERT_TRUE(WalkUpToEmil()) << "at " << At().x << ", " << At().z << "; Emil at " << Emil()->GetPosition().x << ", "
                                    << Emil()->GetPosition().z << " in state " << Emil()->CurrentState;
        Play(0.8);
        Capture("race-emil-talks");
        ASSERT_TRUE(PlayUntil([&] { return Emil()->CurrentState != AI_TALK && HasControl(); }, 15));
        ASSERT_NO_FATAL_FAILURE(OntoTheScooter());
        Capture("race-on-the-scooter");
        bool shown = false;
        const bool won = DriveRound([&] {
            if (!shown && FindCheckPoint("FINISHLINE")->PlayerCount == 3) {
                Capture("race-second-lap");
                shown = true;
            }
            return GetTask("SCENE") == 130;
        }, 90);
        ASSERT_TRUE(won) << "SCENE " << GetTask("SCENE");
        ASSERT_TRUE(PlayUntil([] { return HasControl(); }, 3)) << "off the scooter";
        Play(0.5);
        Capture("race-won");
    }
    /// Into the cave's coil from the side: it throws him back, and his energy drops.
    void HurtInTheCave()
    {
        ASSERT_EQ(LevelCode(), Code("LV3B"));
        auto* coil = dynamic_cast<C3DTesla*>(FindObjectByTag("TESLA1"));
        ASSERT_NE(coil, nullptr);
        Look(mkdemo::kCaveCoilX, mkdemo::kCaveCoilZ);
        Capture("cave-arrival");
        const float energy = Energy;
        ASSERT_TRUE(WalkTo(mkdemo::kCaveCoilX + 600, mkdemo::kCaveCoilZ, 40, 15)) << At().x << ", " << At().z;
        Look(mkdemo::kCaveCoilX, mkdemo::kCaveCoilZ);
        ASSERT_TRUE(WalkTo(mkdemo::kCaveCoilX, mkdemo::kCaveCoilZ, 10, 4, [] { return Tobin()->KnockBackActive != 0; }));
        ASSERT_NE(Tobin()->KnockBackActive, 0) << "the coil's throw";
        const float hit = At().x;
        Play(0.4);
        Capture("cave-coil-throws");
        ASSERT_TRUE(PlayUntil([] { return Tobin()->KnockBackActive == 0; }, 2));
        Play(0.3);
        EXPECT_GT(At().x, hit + 100.0f) << "thrown back east, away from the coil";
        EXPECT_LT(Energy, energy) << "it hurts";
        ASSERT_TRUE(InControl());
    }
    /// The merry-go-round: walked onto, seated, and off by Space at its start point.
    void MerryGoRound(std::vector<std::pair<float, float>> way)
    {
        auto* merry = dynamic_cast<C3DMerryGo*>(FindObjectByTag("MERRYGO1"));
        ASSERT_NE(merry, nullptr);
        way.push_back({mkdemo::kFairRampFoot.x, mkdemo::kFairRampFoot.z});
        for (const auto& [x, z] : way)
            ASSERT_TRUE(WalkTo(x, z, 60, 30)) << "on the way to " << x << ", " << z << ": at " << At().x << ", " << At().z;
        Look(mkdemo::kFairMerryGo.x, mkdemo::kFairMerryGo.z);
        Capture("hub-the-merry-go-round");
        const OMedia3DVector at = merry->GetPosition();
        WalkTo(at.x, at.z, 5, 15, [&] { return merry->Riding != 0; });
        ASSERT_NE(merry->Riding, 0) << "seated; at " << At().x << ", " << At().z;
        EXPECT_EQ(Tobin()->MovementState, kSeated);
        Play(2.0);
        Capture("hub-riding");
        mGame->key_down(kSpace);
        Play(0.2);
        mGame->key_up(kSpace);
        Frame();
        EXPECT_EQ(merry->Riding, 0);
        EXPECT_EQ(Tobin()->MovementState, kWalking);
        EXPECT_LT(Apart(mkdemo::kFairMerryGoStart.x, mkdemo::kFairMerryGoStart.z), 60.0f) << "off at its start point";
        Play(1.0);
        Capture("hub-off-the-ride");
        ASSERT_TRUE(InControl());
    }
    /// The tickets beside the fair's path: taken, so the load has pickups to give back.
    void TakeTheTickets()
    {
        const int32_t tickets = GetPickupCount(kRideTicket);
        ASSERT_TRUE(WalkTo(mkdemo::kFairTicket.x + 400, mkdemo::kFairTicket.z, 40, 15)) << At().x << ", " << At().z;
        Play(0.3);
        EXPECT_EQ(GetPickupCount(kRideTicket), tickets + 3);
        Capture("hub-tickets");
    }
    /// The saved game loaded back: every value its file keeps as it was at the save.
    void LoadTheMiddleSlotBack(const SavedState& saved, float startX, float startZ)
    {
        ASSERT_NO_FATAL_FAILURE(LoadSlot(kMiddleSlot, saved.level));
        const SavedState now = SavedState::Now();
        EXPECT_EQ(now.level, saved.level);
        EXPECT_EQ(now.startPoint, saved.startPoint);
        EXPECT_LT(Apart(startX, startZ), 60.0f) << "back at " << saved.startPoint << "; at " << At().x << ", " << At().z;
        EXPECT_EQ(now.score, saved.score);
        EXPECT_FLOAT_EQ(now.energy, saved.energy);
        EXPECT_EQ(now.redCells, saved.redCells);
        EXPECT_EQ(now.tasks, saved.tasks);
        EXPECT_EQ(now.tasks.at("SCENE"), saved.tasks.at("SCENE"));
        EXPECT_EQ(now.gadgets, saved.gadgets);
        EXPECT_EQ(now.destinations, saved.destinations);
        EXPECT_EQ(now.pickupCounts, saved.pickupCounts);
        EXPECT_TRUE(now.collected == saved.collected) << "the collected pickups";
        Capture("loaded-back");
    }
    std::string mRun;
    int mCaptures = 0;
};
}  // namespace

TEST_F(Chapter2, theRoadRaceWonCaveHurtSavedHubRideAndTheMiddleSlotLoadedBack)
{
    ASSERT_NO_FATAL_FAILURE(PastTheSplash());
    ASSERT_NO_FATAL_FAILURE(LoadSlot(9, "LV2A"));
    ASSERT_NO_FATAL_FAILURE(RaceWon());

    // Back to the hub by the race's way home, and east to the cave's door.
    ASSERT_NO_FATAL_FAILURE(ThroughTheExit({{-1700, -1700}}, "LEV1"));
    Capture("hub-from-the-race");
    ASSERT_NO_FATAL_FAILURE(ThroughTheExit({{1300, -300}, {1500, -2500}, {8600, -2500}, {mkdemo::kHubCaveDoorX, mkdemo::kHubCaveDoorZ}},
                                           "LV3B"));
    ASSERT_NO_FATAL_FAILURE(HurtInTheCave());

    // Saved here, in the middle of the road.
    ASSERT_NO_FATAL_FAILURE(SaveIntoEmptySlot(kMiddleSlot));
    const SavedState saved = SavedState::Now();
    EXPECT_EQ(saved.tasks.at("SCENE"), 130);
    Capture("cave-saved");

    // On to the hub's fair: the merry-go-round, and the tickets by its path.
    ASSERT_NO_FATAL_FAILURE(ThroughTheExit({{0, -1850}}, "LEV1"));
    ASSERT_NO_FATAL_FAILURE(MerryGoRound({{8000, -2500}, {2500, -2500}, {2500, -400}}));
    ASSERT_NO_FATAL_FAILURE(TakeTheTickets());
    ASSERT_NE(SavedState::Now().pickupCounts, saved.pickupCounts) << "something to give back";

    ASSERT_NO_FATAL_FAILURE(LoadTheMiddleSlotBack(saved, 0, -1500));
}

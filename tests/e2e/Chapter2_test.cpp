// The demo's second chapter played as a player plays it, by keys and the mouse alone: from slot 8
// on the hub into the race, won on the scooter; through the race's gated exit to the alien base,
// flown over the field where the cargo craft lays its mines, landed; the lever that opens the
// door, the floor pads to the gate; the cave's hazard, a game saved there into an empty slot; the
// street's turret and saucer; the hub's merry-go-round; and the saved game loaded back with
// everything its file keeps. A second run loses the race, and the base's exit refuses him. The
// game's state is only read, to steer and to check what a player sees. It runs in a program folder
// of its own, sound on a loopback device; captures at every stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/characters/Harrier.h"
#include "game/characters/ZorvanShip.h"
#include "game/engine/Sound.h"
#include "game/levelobjects/Mine.h"
#include "game/levelobjects/Missile.h"
#include "game/levelobjects/PickupTable.h"
#include "game/levelobjects/SlidingDoors.h"
#include "game/levelobjects/Switches.h"
#include "game/levelobjects/ZorCargo.h"
#include "game/levelobjects/Rides.h"
#include "game/levelobjects/Tesla.h"
#include "game/levelobjects/Pickup.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerScore.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"
#include "game/vehicles/RocketShip.h"
#include "tests/driver/DemoGameTest.h"
#include "tools/mkdemo/ChapterTwoData.h"
#include "tools/mkdemo/MachinesData.h"
#include "tools/mkdemo/HazardsData.h"
#include "tools/mkdemo/RaceData.h"
#include "tools/mkdemo/RidesData.h"

namespace {
constexpr int kEnter = 13, kSpace = 32, kLeft = 37, kUp = 38, kRight = 39;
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
    Chapter2() : DemoGameTest(std::string("gam/") + mkdemo::kBaseLevelFile, kRate)
    {
        PlayInAFreshFolder({mkdemo::kChapterTwoSlotFile});
    }
    template <class T>
    static T* Find(const char* tag)
    {
        return dynamic_cast<T*>(FindObjectByTag(tag));
    }
    static C3DRocketShip* Rocket() { return Tobin() ? dynamic_cast<C3DRocketShip*>(Tobin()->RocketShip) : nullptr; }
    /// Slot 8 from the save page: the hub beside the race's exit, Emil's call made.
    void FromSlotEight()
    {
        ASSERT_NO_FATAL_FAILURE(PastTheSplash());
        ASSERT_NO_FATAL_FAILURE(LoadSlot(8, "LEV1"));
        ASSERT_TRUE(InControl());
        EXPECT_EQ(GetTask("SCENE"), mkdemo::kChapterTwoScene);
        EXPECT_LT(Apart(700, -300), 60.0f) << "at " << mkdemo::kChapterTwoStartPoint;
        Look(700, -700);
        Capture("hub-slot-eight");
    }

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
    /// Answers a pop-up a level's start raises; true when he has control, on foot or flying.
    bool InControl()
    {
        for (int i = 0; i < 5 && IsPopupOpen(); ++i) {
            Press(kEnter);
            Play(0.5);
        }
        return PlayUntil([] { return HasControl() || (Rocket() && CameraTarget == static_cast<CGameObject*>(Rocket())); }, 3);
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
    /// Along `way` into the exit `e`, to its level at its start point.
    /// (`near`: how far from it he may be by then.)
    void ThroughTheExit(std::vector<std::pair<float, float>> way, const mkdemo::ChapterTwoExit& e, const char (&code)[5],
                        float near = 80)
    {
        way.push_back({e.place.x, e.place.z});
        ASSERT_NO_FATAL_FAILURE(ThroughTheExit(way, code));
        const OMedia3DVector at = Rocket() && Rocket()->Pilot ? Rocket()->GetPosition() : At();
        EXPECT_LT(std::hypot(at.x - e.toPlace.x, at.z - e.toPlace.z), near) << "at " << e.toStart << "; at " << At().x << ", " << At().z;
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
    /// Flies the rocket by the keys alone (up for thrust, left and right to steer) through `way`;
    /// true when it passed every point.
    bool FlyThrough(const std::vector<std::pair<float, float>>& way, double seconds)
    {
        size_t next = 0;
        int held = 0;
        mGame->key_down(kUp);
        for (int i = 0; i < int(seconds * 30) && next < way.size() && Rocket() && Rocket()->Pilot; ++i) {
            if (i == 4)
                mGame->key_up(kUp);  // up to speed: it coasts on
            const OMedia3DVector p = Rocket()->GetPosition();
            const auto [x, z] = way[next];
            if (std::hypot(p.x - x, p.z - z) < 350) {
                ++next;
                continue;
            }
            const float want = std::atan2(p.x - x, z - p.z) * 180.0f / 3.14159265f;
            const float off = std::remainder(want - Rocket()->GetRotation().y, 360.0f);
            HoldOnly(off > 4 ? kLeft : off < -4 ? kRight : 0, held);
            Frame();
        }
        HoldOnly(0, held);
        mGame->key_up(kUp);
        Frame();
        return next == way.size();
    }
    /// The base: arrived in the rocket, flown over the field and the cargo craft's round, landed
    /// from the gadget page south of the compound; the cargo craft's mines seen dropping.
    void FlightOverTheBase()
    {
        ASSERT_EQ(LevelCode(), Code("LV5A"));
        ASSERT_NE(Rocket(), nullptr);
        ASSERT_EQ(Rocket()->Pilot, static_cast<CGameObject*>(Tobin())) << "in the rocket";
        EXPECT_EQ(GetTask("SCENE"), mkdemo::kBaseLevelScene) << "the base's level start";
        auto* cargo = Find<C3DZorCargo>(mkdemo::kBaseCargoTag);
        ASSERT_NE(cargo, nullptr);
        Capture("base-in-the-rocket");
        const mkdemo::ChapterTwoPlace c = mkdemo::kBaseCargo, land = mkdemo::kBaseLanding;
        // North over the field and under the craft's round, to above the landing place.
        const bool flown = FlyThrough({{c.x, c.z}}, 4);
        Capture("base-over-the-field");
        ASSERT_TRUE(flown && FlyThrough({{land.x, land.z}}, 4))
            << "rocket at " << Rocket()->GetPosition().x << ", " << Rocket()->GetPosition().z;
        Capture("base-towards-the-compound");
        ASSERT_NO_FATAL_FAILURE(ChooseGadget(3));
        EXPECT_EQ(PlayerMode, -1) << "on foot";
        ASSERT_TRUE(PlayUntil([] { return Tobin()->MovementState == kWalking; }, 6)) << "landed";
        ASSERT_TRUE(InControl());
        EXPECT_LT(Apart(land.x, land.z), 500.0f) << "south of the compound; at " << At().x << ", " << At().z;
        Look(mkdemo::kBaseDoor.x, mkdemo::kBaseDoor.z);
        Capture("base-landed");
        // The craft's own drops begin after its first rounds: seen from the ground.
        ASSERT_TRUE(PlayUntil([&] { return cargo->MineIndex >= 2; }, 30)) << "the cargo craft's mines";
        C3DMine* dropped = cargo->Mines[cargo->MineIndex - 1];
        ASSERT_NE(dropped, nullptr);
        EXPECT_FALSE(dropped->hidden());
        Play(0.2);
        const OMedia3DVector m = dropped->GetPosition();
        EXPECT_NEAR(m.y, mkdemo::kBaseCargoY, 100.0f) << "laid where the craft flies";
        Look(m.x, m.z);
        // From below and behind the craft's round: the craft and the mine it left behind it.
        const OMedia3DVector craft = cargo->GetPosition();
        SeenFrom(OMedia3DVector(m.x - 1600, 300, m.z - 1600, 1),
                 OMedia3DVector((m.x + craft.x) / 2, (m.y + craft.y) / 2, (m.z + craft.z) / 2, 1),
                 [&] { Capture("base-mines-dropping"); });
    }
    /// The lever outside the south wall: thrown, it opens the door; he walks in.
    void TheLeverOpensTheDoor()
    {
        auto* lever = Find<C3DSwitch>(mkdemo::kBaseSwitchTag);
        auto* door = Find<C3DDoorUpDown>(mkdemo::kBaseDoorTag);
        ASSERT_TRUE(lever && door);
        ASSERT_EQ(door->Travel.Closed, 1);
        const float closedY = door->GetPosition().y;
        const mkdemo::ChapterTwoPlace s = mkdemo::kBaseSwitch, d = mkdemo::kBaseDoor;
        // To the lever from the door's side, so that the door is a step away once it is thrown.
        ASSERT_TRUE(WalkTo(d.x - 100, s.z - 100, 30, 15)) << At().x << ", " << At().z;
        Look(s.x, s.z);
        Capture("base-the-lever");
        WalkTo(s.x, s.z, 10, 8, [&] { return lever->MyState == 0; });
        ASSERT_EQ(lever->MyState, 0) << "thrown; at " << At().x << ", " << At().z;
        EXPECT_EQ(door->Travel.Closed, 0) << "it opens the door";
        const int thrown = mFrames;
        mGame->key_down(40);  // back from the lever, still facing it, out of its reach
        Play(0.5);
        mGame->key_up(40);
        Look(d.x, d.z);
        ASSERT_TRUE(PlayUntil([&] { return door->GetPosition().y > closedY + 150.0f; }, door->DoorSpeed + 1))
            << "door at " << door->GetPosition().y << " from " << closedY << ", closed " << int(door->Travel.Closed)
            << ", moving " << door->Travel.Moving() << ", lever " << lever->MyState << "; at " << At().x << ", " << At().z;
        Capture("base-door-rising");
        EXPECT_EQ(lever->MyState, 0);
        // One straight line from here through the opening, turning as little as he can: the
        // door stays open for a few seconds only.
        ASSERT_TRUE(WalkTo(d.x - 200, d.z + 300, 40, 6)) << "through the door; at " << At().x << ", " << At().z << "; door at "
                                                   << door->GetPosition().y << ", closed " << door->Travel.Closed
                                                   << ", lever " << lever->MyState << ", " << (mFrames - thrown) / 30.0 << " s after the lever";
    }
    /// The floor pads in order, the last before the gate: the story (500) lets the gate open.
    void ThePadsOpenTheGate()
    {
        C3DSteamVent* pad[3];
        for (int i = 0; i < 3; ++i) {
            pad[i] = Find<C3DSteamVent>(mkdemo::kBaseFloorPadTags[i]);
            ASSERT_NE(pad[i], nullptr) << i;
        }
        auto* gate = Find<C3DGate1>(mkdemo::kBaseGateTag);
        ASSERT_NE(gate, nullptr);
        ASSERT_EQ(pad[0]->ButtonAvailable, 1);
        const float closedY = gate->GetPosition().y;
        const auto& at = mkdemo::kBaseFloorPads;
        Look(at[0].x, at[0].z);
        Capture("base-inside-the-pads");
        const int32_t score = Score;
        for (int i = 0; i < 2; ++i) {
            WalkTo(at[i].x, at[i].z, 10, 10, [&] { return pad[i]->ButtonAvailable == 0; });
            ASSERT_EQ(pad[i]->ButtonAvailable, 0) << "pad " << i << "; at " << At().x << ", " << At().z;
            EXPECT_EQ(pad[i + 1]->ButtonAvailable, 1) << "the next one lights";
            EXPECT_EQ(Score, score + 50 * (i + 1));
        }
        Look(at[2].x, at[2].z);
        Capture("base-two-pads-pressed");
        const mkdemo::ChapterTwoPlace g = mkdemo::kBaseGate;
        ASSERT_TRUE(WalkTo(at[2].x, at[2].z - 200, 20, 8));
        ASSERT_EQ(gate->Travel.Closed, 1);
        WalkTo(g.x, g.z - 160, 20, 4, [&] { return pad[2]->ButtonAvailable == 0; });
        ASSERT_EQ(pad[2]->ButtonAvailable, 0) << "the last pad; at " << At().x << ", " << At().z;
        EXPECT_EQ(Score, score + 150);
        EXPECT_GE(GetTask("SCENE"), kGateUnlockScene);
        EXPECT_EQ(gate->Travel.Closed, 0) << "the gate opens";
        WalkTo(g.x, g.z - 300, 30, 1);
        Look(g.x, g.z);
        ASSERT_TRUE(PlayUntil([&] { return gate->GetPosition().y > closedY + 150.0f; }, gate->DoorSpeed + 1));
        Capture("base-gate-opens");
        ASSERT_TRUE(PlayUntil([&] { return !gate->Travel.Moving(); }, gate->DoorSpeed + 1));
    }
    /// The street: the saucer lifting its abductee, then the turret's missile on the way south.
    void TheStreetsMachines()
    {
        ASSERT_EQ(LevelCode(), Code("LV1C"));
        auto* ship = Find<C3DZorvanShip>("SHIP1");
        auto* turret = Find<C3DZorTurret>("TUR1");
        ASSERT_TRUE(ship && turret && ship->Abductee && ship->Beam);
        Capture("street-arrival");
        Look(mkdemo::kStreetSaucer.x, mkdemo::kStreetSaucer.z + 1200);
        // From the start of a lift: the abductee low in the beam, then rising through it.
        ASSERT_TRUE(PlayUntil([&] { return ship->Lifting && ship->Abductee->GetPosition().y < 150.0f; }, 15.0));
        EXPECT_FALSE(ship->Beam->hidden());
        const float low = ship->Abductee->GetPosition().y;
        ASSERT_TRUE(PlayUntil([&] { return ship->Abductee->GetPosition().y > low + 250.0f; }, 5)) << "the abductee rises";
        Capture("street-saucer-lifts");
        SeenFrom(OMedia3DVector(mkdemo::kStreetSaucer.x + 2600, 900, mkdemo::kStreetSaucer.z - 600, 1),
                 ship->Abductee->GetPosition(), [&] { Capture("street-saucer-from-the-side"); });
        const float energy = Energy;
        WalkTo(0, -200, 60, 10);  // round the block, as from the street's start
        WalkTo(mkdemo::kStreetTurret.x, mkdemo::kStreetTurret.z + 1300, 100.0f, 25.0, [&] { return Energy < energy; });
        bool hit = Energy < energy;
        if (!hit) {
            Look(mkdemo::kStreetTurret.x, mkdemo::kStreetTurret.z);  // in its line of fire
            hit = PlayUntil([&] { return Energy < energy; }, 12.0);
        }
        bool fired = false;
        for (C3DMissile* m : turret->Missiles)
            fired = fired || (m && (m->Flying || m->Spent));
        EXPECT_TRUE(fired) << "the turret fired";
        ASSERT_TRUE(hit) << "a missile hit him; at " << At().x << ", " << At().z;
        Play(0.5);
        Capture("street-missile-hit");
        SeenFrom(OMedia3DVector(mkdemo::kStreetTurret.x - 900, 900, mkdemo::kStreetTurret.z + 1600, 1),
                 turret->GetPosition(), [&] { Capture("street-the-turret"); });
        ASSERT_TRUE(InControl());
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
        ASSERT_TRUE(WalkTo(-300, -1200, 40, 15)) << At().x << ", " << At().z;  // clear of the mine and the stalactite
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
    /// F2, the save page, the empty middle slot and save: written at once, the menu closed.
    void SaveIntoTheMiddleSlot()
    {
        ASSERT_NO_FATAL_FAILURE(OpenTheSavePage());
        ASSERT_NO_FATAL_FAILURE(ChooseSlot(kMiddleSlot));
        Capture("cave-save-page");
        ClickItem(4, 4);
        Play(0.3);
        ASSERT_FALSE(IsPopupOpen()) << "an empty slot asks nothing";
        ASSERT_EQ(MenuOpen, 0);
        ASSERT_TRUE(std::filesystem::exists("TobinGame" + std::to_string(kMiddleSlot) + ".tsk"));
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
    void Frame() override
    {
        DemoGameTest::Frame();
        ++mFrames;
    }

    std::string mRun;
    int mCaptures = 0;
    int mFrames = 0;
};
}  // namespace

TEST_F(Chapter2, theRoadRaceWonBaseDoorAndGateCaveHurtSavedStreetHubRideAndTheMiddleSlotLoadedBack)
{
    ASSERT_NO_FATAL_FAILURE(FromSlotEight());
    ASSERT_NO_FATAL_FAILURE(ThroughTheExit({{700, -700}}, "LV2A"));
    ASSERT_NO_FATAL_FAILURE(RaceWon());

    // The race's gated way on, open now: to the base, in the rocket.
    ASSERT_NO_FATAL_FAILURE(ThroughTheExit({{-1600, -1400}}, mkdemo::kRaceBaseExit, "LV5A", 400));  // it flies off
    ASSERT_NO_FATAL_FAILURE(FlightOverTheBase());
    ASSERT_NO_FATAL_FAILURE(TheLeverOpensTheDoor());
    ASSERT_NO_FATAL_FAILURE(ThePadsOpenTheGate());

    // Beyond the gate, on to the cave.
    ASSERT_NO_FATAL_FAILURE(ThroughTheExit({{mkdemo::kBaseGate.x, mkdemo::kBaseGate.z + 300}}, mkdemo::kBaseCaveExit, "LV3B"));
    ASSERT_NO_FATAL_FAILURE(HurtInTheCave());

    // Saved here, in the middle of the road.
    ASSERT_NO_FATAL_FAILURE(SaveIntoTheMiddleSlot());
    const SavedState saved = SavedState::Now();
    EXPECT_EQ(saved.startPoint, mkdemo::kCaveFromBase);
    EXPECT_GE(saved.tasks.at("SCENE"), mkdemo::kBaseLevelScene);
    Capture("cave-saved");

    ASSERT_NO_FATAL_FAILURE(ThroughTheExit({{-300, -1200}, {mkdemo::kCaveStreetExit.place.x, -1500}}, mkdemo::kCaveStreetExit, "LV1C"));
    ASSERT_NO_FATAL_FAILURE(TheStreetsMachines());
    ASSERT_NO_FATAL_FAILURE(ThroughTheExit({}, mkdemo::kStreetHubExit, "LEV1"));
    Capture("hub-from-the-street");

    // The hub's fair: the merry-go-round, and the tickets by its path.
    ASSERT_NO_FATAL_FAILURE(MerryGoRound({{1000, -400}, {2500, -400}}));
    ASSERT_NO_FATAL_FAILURE(TakeTheTickets());
    ASSERT_NE(SavedState::Now().pickupCounts, saved.pickupCounts) << "something to give back";
    ASSERT_NE(SavedState::Now().energy, saved.energy) << "the missile's hurt to undo";

    ASSERT_NO_FATAL_FAILURE(LoadTheMiddleSlotBack(saved, mkdemo::kCaveFromBasePlace.x, mkdemo::kCaveFromBasePlace.z));
}

TEST_F(Chapter2, theRaceLostAndTheBaseExitRefuses)
{
    mRun = "lost-";
    ASSERT_NO_FATAL_FAILURE(FromSlotEight());
    ASSERT_NO_FATAL_FAILURE(ThroughTheExit({{700, -700}}, "LV2A"));
    ASSERT_TRUE(WalkUpToEmil());
    ASSERT_TRUE(PlayUntil([&] { return Emil()->CurrentState != AI_TALK && HasControl(); }, 15));
    ASSERT_NO_FATAL_FAILURE(OntoTheScooter());
    Capture("race-on-the-scooter");
    // Left idle on the scooter: Emil's three laps win.
    ASSERT_TRUE(PlayUntil([] { return GetTask("SCENE") == 125; }, 90)) << "Emil won";
    ASSERT_TRUE(PlayUntil([] { return HasControl(); }, 3));
    Play(0.5);
    Look(Emil()->GetPosition().x, Emil()->GetPosition().z);
    Capture("race-emil-won");

    // The base's exit does nothing below 130.
    const mkdemo::ChapterTwoPlace e = mkdemo::kRaceBaseExit.place;
    ASSERT_TRUE(WalkTo(-1600, -1400, 60, 15));
    WalkTo(e.x, e.z, 10, 15, [] { return !FadeIdle; });
    EXPECT_LT(Apart(e.x, e.z), e.radius) << "on the exit";
    Play(2.0);
    EXPECT_EQ(LevelCode(), Code("LV2A")) << "refused";
    EXPECT_TRUE(FadeIdle);
    EXPECT_TRUE(HasControl());
    Look(-1400, 0);
    Capture("race-exit-refuses");
}

/*
 * Checks when and where the container lays mines, how the level's code decides on the pool, and
 * when the container shows. Cargo puts the level code in place, makes a container and sets it
 * patrolling; Drops then runs frames and notes the times at which the mine index moved. Expected
 * times are multiples of the frame length, because a timer has to pass its limit and can do so
 * only at a frame.
 */
#include "game/levelobjects/ZorCargo.h"

#include <gtest/gtest.h>

#include <string>

#include "game/levelobjects/HazardTestSupport.h"
#include "game/levelobjects/Mine.h"
#include "game/tasks/TaskList.h"

using namespace hazard_test;
using pickup_test::CStandIn;

namespace {
// A quarter second is exact in binary, so the summed timers and the expected times can be compared
// without a tolerance.
constexpr float kDt = 0.25f;

class ZorCargoTest : public HazardTest {
protected:
    /// A patrolling container in the level of that code (none: no current game).
    C3DZorCargo* Cargo(const char* code)
    {
        // The four letters are packed with the first in the highest byte. Going through uint8_t
        // keeps a negative char from spreading its sign into the other bytes. This must come
        // before Make, as the container's constructor reads the code to decide on its mines.
        if (code)
            level->ObjectID = int32_t(uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
                                      uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3])));
        else
            CurrentGame = nullptr;
        auto* cargo = Make<C3DZorCargo>("ZCA1");
        std::snprintf(cargo->PatrolPoint, sizeof cargo->PatrolPoint, "FAR");
        Load();
        cargo->SetAIState(AI_PATROL);
        return cargo;
    }
    int MineCount(const C3DZorCargo& c) const
    {
        int n = 0;
        for (C3DMine* m : c.Mines)
            n += m != nullptr;
        return n;
    }
    /// The seconds of patrol at which mines were dropped, over `seconds`.
    std::vector<float> Drops(C3DZorCargo& c, float seconds)
    {
        // Times count from the start of this call, not from the start of the patrol. A drop is
        // seen by the index changing, so one from an empty slot would not be noted.
        std::vector<float> at;
        int32_t index = c.MineIndex;
        for (int i = 1; float(i) * kDt <= seconds; ++i) {
            c.Update(kDt);
            if (c.MineIndex != index)
                at.push_back(float(i) * kDt);
            index = c.MineIndex;
        }
        return at;
    }
};
}  // namespace

TEST_F(ZorCargoTest, fiveLevelsGetNoMinesEveryOtherLevelAndNoGameAtAllThirty)
{
    struct Row {
        const char* code;
        int mines;
    };
    // Cargo does not put CurrentGame back after clearing it, so the row without a game stands
    // last.
    const Row rows[] = {{"LEV3", 0}, {"LEV5", 0}, {"LV4C", 0}, {"LV3D", 0}, {"LV1D", 0},
                        {"LV3B", 30}, {"LEV1", 30}, {nullptr, 30}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code ? r.code : "no game");
        C3DZorCargo* c = Cargo(r.code);
        EXPECT_EQ(MineCount(*c), r.mines);
        EXPECT_EQ(c->GetDesignRadius(), 100.0f);
        EXPECT_EQ(Edge(*c), 20.0f);
        EXPECT_EQ(c->Speed, 500.0f);
        EXPECT_FALSE(c->hidden());
        for (C3DMine* m : c->Mines)
            if (m) {
                EXPECT_TRUE(m->hidden());
                EXPECT_FALSE(m->IsSavedInLevel());
            }
        for (int i = 0; i < 20 * 4; ++i)
            c->Update(1.0f);
        // The patrol passes 25 s in frame 26, which also gives the drop timer its first second. It
        // exceeds 5 s in frame 31 and then in every sixth frame up to 79, which makes nine mines
        // within the 80 frames.
        EXPECT_EQ(c->MineIndex, r.mines ? 9 : 0);  // every 6 frames of 1 s from 31 s
        delete c;
    }
}

TEST_F(ZorCargoTest, theRocketShip6000AwayMakesIt1400WithAMineEvery2sAfter25sOnFootItStays500At5s)
{
    C3DZorCargo* c = Cargo("LV3B");
    CStandIn ship("C3DRocketShip");
    ship.SetPosition4(6000, 0, 0, 1);
    CameraTarget = &ship;
    // One frame is enough to see the ship and change the speed. It also uses up 0.25 s of patrol
    // before Drops starts counting.
    c->Update(kDt);
    EXPECT_EQ(c->Speed, 1400.0f);
    // 25 s of patrol, then a mine each time the drop timer passes 2 s.
    std::vector<float> drops = Drops(*c, 32.0f - kDt);
    // In patrol time the mines fall at 27.25, 29.5 and 31.75 s, nine frames apart, since 2 s is
    // only passed at 2.25 s. The frame already run is taken off each.
    EXPECT_EQ(drops, (std::vector<float>{27.25f - kDt, 29.5f - kDt, 31.75f - kDt}));
    C3DMine* first = c->Mines[0];
    EXPECT_FALSE(first->hidden());
    EXPECT_TRUE(first->GetCollisionEnabled());
    EXPECT_EQ(first->GetPosition().x, c->GetPosition().x);
    EXPECT_EQ(first->GetDesignPosition().y, c->GetPosition().y);

    c->ResetObject();
    c->SetAIState(AI_PATROL);
    // Set by hand, because the chase speed from the first half would keep the short interval.
    c->Speed = 500.0f;
    CameraTarget = tobin;
    // Well inside the chase range, so only his not being the rocket ship keeps the speed at 500.
    tobin->SetPosition4(100, 0, 0, 1);
    drops = Drops(*c, 37.0f);
    EXPECT_EQ(c->Speed, 500.0f);
    // With the 5 s interval the mines are 21 frames, or 5.25 s, apart; a third would come at 40.75
    // s, after the 37 s run.
    EXPECT_EQ(drops, (std::vector<float>{30.25f, 35.5f}));
}

TEST_F(ZorCargoTest, theThirtyFirstMineReusesTheFirstWhereverItLies)
{
    C3DZorCargo* c = Cargo("LV3B");
    for (int i = 0; i < 30; ++i)
        c->DropMine();
    // Thirty drops used slots 0 to 29 and brought the index round to the first again.
    EXPECT_EQ(c->MineIndex, 0);
    C3DMine* first = c->Mines[0];
    first->Explode();
    // Frames adding up to 1.2 s take the exploded mine to its gone state, from which the next drop
    // has to bring it back.
    for (int i = 0; i < 12; ++i)
        first->Update(0.1f);
    ASSERT_EQ(first->State, kMineGone);
    c->SetPosition4(777, 100, -50, 1);
    c->DropMine();
    EXPECT_EQ(c->MineIndex, 1);
    EXPECT_EQ(first->State, kMineIdle);
    EXPECT_FALSE(first->hidden());
    EXPECT_EQ(first->GetPosition().x, 777.0f);
    EXPECT_TRUE(first->GetCollisionEnabled());
}

TEST_F(ZorCargoTest, aMineDeletedFirstLeavesAnEmptySlotThatDropsNothingAndHoldsTheIndex)
{
    C3DZorCargo* c = Cargo("LV3B");
    delete c->Mines[0];
    EXPECT_EQ(c->Mines[0], nullptr);
    c->DropMine();
    // The index moves only when a mine was laid, so another call would look at the same empty
    // slot.
    EXPECT_EQ(c->MineIndex, 0);
}

TEST_F(ZorCargoTest, inLev5ItShowsOnlyFromScene490ElsewhereAlways)
{
    C3DZorCargo* c = Cargo("LEV5");
    SetTask("SCENE", 489);
    // The 0 passed here does not decide the showing in 'LEV5'; "SCENE" does, and 489 and 490 lie
    // on either side of the limit.
    c->SetTaskState(0);
    EXPECT_TRUE(c->hidden());
    SetTask("SCENE", 490);
    c->SetTaskState(0);
    EXPECT_FALSE(c->hidden());
    delete c;
    C3DZorCargo* other = Cargo("LV3B");
    SetTask("SCENE", 10);
    other->SetTaskState(0);
    EXPECT_FALSE(other->hidden());
}

// In the editor every sprite shows itself; the craft's mines not laid yet would stand in a heap at
// the origin and take the designer's clicks, so only placed and laid mines show there.
TEST_F(ZorCargoTest, inTheEditorOnlyPlacedAndLaidMinesShowNotTheCraftsWaitingOnes)
{
    auto* placed = Make<C3DMine>("MINE1");
    C3DZorCargo* c = Cargo("LV3B");
    ASSERT_EQ(MineCount(*c), 30);
    // Both the placed and the laid mine are hidden by hand first, so that being visible afterwards
    // can only come from EditorUpdate.
    placed->hide();
    c->DropMine();
    C3DMine* laid = c->Mines[0];
    laid->hide();
    for (C3DMine* m : {placed, laid, c->Mines[1], c->Mines[29]})
        m->EditorUpdate(kDt);
    EXPECT_FALSE(placed->hidden());
    EXPECT_FALSE(laid->hidden());
    EXPECT_TRUE(c->Mines[1]->hidden());
    EXPECT_TRUE(c->Mines[29]->hidden());
}

/*
 * Exercises what the pickups share: their numbers, and the rules that show or hide them. Objects
 * are made first and then loaded, because Load resets the level's counter and gives out the
 * numbers; task values set afterwards reach the pickups that follow the task. The collected table
 * overrides those task rules.
 */
#include "game/levelobjects/Pickup.h"

#include <gtest/gtest.h>

#include "game/levelobjects/EnergyCells.h"
#include "game/levelobjects/GadgetPickups.h"
#include "game/levelobjects/PickupItem.h"
#include "game/levelobjects/PickupTestSupport.h"

using namespace pickup_test;

namespace {
class PickupBaseTest : public PickupTest {};

// Shown and Hidden each ask for all three signs, so a pickup left half way, say invisible but
// still colliding, satisfies neither.
bool Shown(const CPickup& p) { return !p.hidden() && p.GetFlag1() && p.GetCollisionEnabled(); }
bool Hidden(const CPickup& p) { return p.hidden() && !p.GetFlag1() && !p.GetCollisionEnabled(); }
}  // namespace

TEST_F(PickupBaseTest, pickupsAreNumberedInListOrderFromTheBandAndAgainAtEachLoad)
{
    auto* a = Make<C3DPickupItem>("A");
    auto* cell = Make<C3DRedProxium>("CELL");
    new CStandIn("C3DAI");  // not a pickup: draws nothing
    auto* bubble = Make<C3DBubblePickup>("BUBBLE");
    auto* b = Make<C3DPickupItem>("B");
    // The level game is reset first in each load, so the counter starts over and the numbers
    // repeat instead of going on from 205. Saved collected entries depend on that.
    for (int load = 0; load < 3; ++load) {
        Load();
        EXPECT_EQ(a->PickupIndex, 201);
        EXPECT_EQ(cell->PickupIndex, 202);
        EXPECT_EQ(bubble->PickupIndex, 203);
        EXPECT_EQ(b->PickupIndex, 204);
    }
    EXPECT_TRUE(mTrace.contains("PostLoad::PI=204"));
    // The enemies that hold pickups go on from the same counter.
    EXPECT_EQ(NextPickupIndex(), 205);
}

TEST_F(PickupBaseTest, withoutALevelGameThereIsNoNumber)
{
    delete level;
    EXPECT_EQ(NextPickupIndex(), -1);
}

TEST_F(PickupBaseTest, aCollectedPickupIsHiddenAfterAReloadAndATakenOneStaysHiddenWhateverTheStory)
{
    auto* a = Make<C3DBubblePickup>("A");
    auto* b = Make<C3DBubblePickup>("B");
    Load();
    EXPECT_TRUE(Shown(*a));
    // Written straight into the table, without a touch: the pickup learns of it at the next load.
    PickupCollectedTable.Set(a->PickupIndex, 1);
    Load();
    EXPECT_TRUE(Hidden(*a));
    EXPECT_TRUE(Shown(*b));
    // By the task rule alone 30 would show it, since a bubble's required level is 0.
    a->SetTaskState(30);
    EXPECT_TRUE(Hidden(*a));
}

TEST_F(PickupBaseTest, theTaskValueShowsAndHidesByRequiredAndExactLevel)
{
    struct Case {
        const char* task;
        int32_t required, exact, scene;
        bool shown;
    };
    // -1 switches a rule off. A required level is a minimum, so 100 and 110 pass where 90 fails.
    // An exact level must match, so 110 fails against 100, and 60 fails there although it passes
    // the required 50. A task named "none" leaves the pickup as it was.
    const Case cases[] = {
        {"SCENE", 100, -1, 90, false}, {"SCENE", 100, -1, 100, true}, {"SCENE", 100, -1, 110, true},
        {"SCENE", -1, 100, 100, true}, {"SCENE", -1, 100, 110, false}, {"SCENE", 50, 100, 60, false},
        {"SCENE", 0, -1, 30, true},    {"none", 100, -1, 90, true},    {"SCENE", -1, -1, 90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.task) + " required " + std::to_string(c.required) + " exact " +
                     std::to_string(c.exact) + " at " + std::to_string(c.scene));
        auto* p = Make<C3DBubblePickup>();
        std::snprintf(p->TaskName, sizeof p->TaskName, "%s", c.task);
        p->RequiredLevel = c.required;
        p->ExactLevel = c.exact;
        Load();
        // Loading shows the pickup even where SCENE at 30 falls short of its rule, so a hidden
        // result must come from the task values set next.
        ASSERT_TRUE(Shown(*p));
        SetTask("SCENE", c.scene);  // reaches every follower of "SCENE"
        p->SetTaskState(c.scene);   // and the one following "none" directly
        EXPECT_EQ(Shown(*p), c.shown);
        EXPECT_EQ(Hidden(*p), !c.shown);
        EXPECT_EQ(p->TaskState, c.scene);
        delete p;
        // The next case has to load with the same starting value.
        SetTask("SCENE", 30);
    }
}

TEST_F(PickupBaseTest, anItemKeepsItsVisibilityByDefaultAndTheBaseShowsFromZero)
{
    auto* item = Make<C3DPickupItem>();
    auto* bubble = Make<C3DBubblePickup>();
    EXPECT_EQ(item->RequiredLevel, -1);
    EXPECT_EQ(bubble->RequiredLevel, 0);
    EXPECT_EQ(item->ExactLevel, -1);
    Load();
    // Hidden by hand first, because an item that was already visible could not tell "left alone"
    // from "shown".
    item->HidePickup();
    SetTask("SCENE", 500);
    EXPECT_TRUE(Hidden(*item));  // no rule: unchanged
    EXPECT_TRUE(Shown(*bubble));
}

TEST_F(PickupBaseTest, restoreStateHandsItsOwnTaskValueToEveryFollower)
{
    auto* a = Make<C3DBubblePickup>();
    auto* b = Make<C3DBubblePickup>();
    Load();
    SetTask("SCENE", 77);
    // Both copies are wiped while the task list still holds 77. Restoring one pickup must then
    // refresh the other as well.
    a->TaskState = b->TaskState = 0;
    a->RestoreState();
    EXPECT_EQ(a->TaskState, 77);
    EXPECT_EQ(b->TaskState, 77);
    EXPECT_EQ(GetTask("SCENE"), 77);
}

TEST_F(PickupBaseTest, theEditorShowsEveryPickup)
{
    auto* p = Make<C3DBubblePickup>();
    // Hides the image directly, with no pickup rule behind it.
    p->hide();
    p->EditorUpdate(0.02f);
    EXPECT_FALSE(p->hidden());
}

// The band starts at 200, so the hundredth pickup gets 300 and the next one 301. The overrun is
// traced, but the number is still given out.
TEST_F(PickupBaseTest, theHundredAndFirstPickupRunsIntoTheNextBandWithATrace)
{
    std::vector<CPickup*> pickups;
    for (int i = 0; i < 101; ++i)
        pickups.push_back(Make<C3DBubblePickup>());
    Load();
    EXPECT_EQ(pickups[99]->PickupIndex, 300);
    EXPECT_EQ(pickups[100]->PickupIndex, 301);
    EXPECT_TRUE(mTrace.contains("ERROR: PickupIndexCounter > 100  200 + 101"));
}

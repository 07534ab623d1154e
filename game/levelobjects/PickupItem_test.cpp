#include "game/levelobjects/PickupItem.h"

#include <gtest/gtest.h>

#include <map>

#include "game/levelobjects/PickupTestSupport.h"

using namespace pickup_test;
using scene_test::ImageWidth;

namespace {
// Records the chain links it hands on.
class CChainItem : public C3DPickupItem {
public:
    // Does not call the base, so a test sees which links were handed on without any trigger
    // running.
    bool CallNextTrigger(const char* name) override
    {
        chain.push_back(name);
        return true;
    }
    std::vector<std::string> chain;
};

class PickupItemTest : public PickupTest {
protected:
    // The defaults give 50 points and sound 7, so a score of 50 means one collection. Tests that
    // watch something else pass 0 points.
    CChainItem* Item(const char* tag = "ITEM", int32_t points = 50, int32_t sound = 7)
    {
        auto* i = Make<CChainItem>(tag);
        i->PointValue = points;
        i->SoundIndex = sound;
        return i;
    }
};

// Needs both conditions: an item swapped to its picked-up image is not hidden, but its collision
// is off, so it does not count as shown.
bool Shown(const C3DPickupItem& p) { return !p.hidden() && p.GetCollisionEnabled(); }

// Taking the array by reference keeps its full size for sizeof. A longer text is cut to fit and
// still terminated.
void Set(char (&field)[kTextFieldSize], const char* text) { std::snprintf(field, sizeof field, "%s", text); }
}  // namespace

TEST_F(PickupItemTest, theItemIsAnInvisibleUntilLoadedSpriteOfSpritesOmt)
{
    // Neither the item maker nor Load has touched this item, so the values checked are those of
    // the constructor.
    C3DPickupItem i;
    EXPECT_STREQ(i.TypeName(), "CGAMEOBJECT_C3DSPRITE_C3DTRIGGERTYPE_C3DPICKUPITEM");
    EXPECT_EQ(i.ObjectID, kPickupItemCode);
    EXPECT_STREQ(i.SpriteDatabase, "sprites.omt");
    EXPECT_EQ(i.SpriteIndex, 8);
    EXPECT_EQ(i.SpriteSize, 50);
    EXPECT_TRUE(i.EditorOnly);
    EXPECT_FLOAT_EQ(i.GetDesignRadius(), 100.0f);
    EXPECT_FALSE(i.GetDesignPhysicsActive());
    EXPECT_TRUE(i.GetDesignIntangible());
    EXPECT_EQ(i.HitCount, 0);
    // The properties follow the pickup base's, in order.
    std::vector<std::string> names;
    for (const SObjectProperty* p = i.FirstProperty(); p; p = p->next)
        names.push_back(p->name);
    const std::vector<std::string> tail = {"PickupIndex", "PIC_NUMBER", "RequiredLevel", "ExactLevel", "SoundIndex",
                                           "NeedMoreSound", "TimesToTrigger", "Radius", "IsAmbient", "PointValue",
                                           "PickedUpIndex", "RequiredPicNum", "ReqPicNumAmount", "InitallyActive",
                                           "ActivateObject", "PassThru", "ShowArrow"};
    // Must stop the test here: with fewer than 17 names the subtraction below would step in front
    // of the vector's start.
    ASSERT_GE(names.size(), tail.size());
    // Compares only the last 17 names, so a base class further up may gain properties without
    // breaking this test, as long as they come earlier in the list.
    EXPECT_EQ(std::vector<std::string>(names.end() - long(tail.size()), names.end()), tail);
}

TEST_F(PickupItemTest, aTouchByTheControlledObjectCollectsOnceAndASecondTouchDoesNothing)
{
    auto* i = Item();
    Set(i->NextTrigger, "CUT1");
    i->PIC_NUMBER = 9;
    auto* other = new CStandIn("C3DAI");
    Load();
    Touch(i, other);  // not in control: nothing
    EXPECT_EQ(Score, 0);
    Touch(i, tobin);
    EXPECT_EQ(PickupCollectedTable.Get(i->PickupIndex), 1);
    EXPECT_TRUE(i->hidden());
    EXPECT_FALSE(i->GetCollisionEnabled());
    EXPECT_EQ(Score, 50);
    EXPECT_EQ(GetPickupCount(9), 1);
    EXPECT_EQ(GetItemState(2, 9), kItemAvailable);
    EXPECT_EQ(PickupPopupKind, 9);
    EXPECT_EQ(i->chain, std::vector<std::string>{"CUT1"});
    EXPECT_EQ(sound.Ids(), std::vector<int32_t>{7});
    // Frees the channel first. Otherwise a silent second touch could be due to the sound still
    // playing rather than to the item being taken already.
    sound.End(0);
    Touch(i, tobin);
    EXPECT_EQ(Score, 50);
    EXPECT_EQ(GetPickupCount(9), 1);
    EXPECT_EQ(i->chain.size(), 1u);
    EXPECT_EQ(sound.plays.size(), 1u);
}

TEST_F(PickupItemTest, collectedItemsStayGoneAfterAReloadAndThePickedUpImageComesBack)
{
    auto* gone = Item("GONE");
    auto* swapped = Item("SWAPPED");
    // Set before the touch, because this value decides between hiding the item and swapping its
    // image.
    swapped->PickedUpIndex = 9;
    auto* kept = Item("KEPT");
    Load();
    // The test image's width is its index plus one: image 8 is 9 wide, and the picked-up image 9
    // is 10 wide.
    EXPECT_EQ(ImageWidth(*swapped), 9);  // image 8
    Touch(gone, tobin);
    Touch(swapped, tobin);
    // The table holds 1 for an item that is gone and 2 for one that stays as its picked-up image,
    // which lets a reload restore the right look.
    EXPECT_EQ(PickupCollectedTable.Get(swapped->PickupIndex), 2);
    EXPECT_EQ(ImageWidth(*swapped), 10);
    EXPECT_FALSE(swapped->hidden());
    Load();
    EXPECT_TRUE(gone->hidden());
    EXPECT_FALSE(swapped->hidden());
    EXPECT_EQ(ImageWidth(*swapped), 10);
    EXPECT_FALSE(swapped->GetCollisionEnabled());
    EXPECT_TRUE(Shown(*kept));
    // Switched on again, a taken item can be taken again.
    gone->NextState(1);
    EXPECT_EQ(PickupCollectedTable.Get(gone->PickupIndex), 0);
    EXPECT_TRUE(Shown(*gone));
    Touch(gone, tobin);
    // 50 for the first taking of GONE, 50 for SWAPPED and 50 for GONE taken again. NextState(1)
    // had set its table entry back to 0, which is what allows the third award.
    EXPECT_EQ(Score, 150);
    gone->NextState(0);
    EXPECT_TRUE(gone->hidden());
    EXPECT_FALSE(gone->GetCollisionEnabled());
}

TEST_F(PickupItemTest, anIndexPastTheTableIsNeverStoredAndGoesAfterItsFirstCollection)
{
    // Numbers are given from base plus one in the order the items are made, so the two become 4199
    // and 4200, and the second lies past the table.
    level->PickupIndexBase = 4198;
    auto* last = Item("LAST");
    auto* over = Item("OVER", 0, 7);
    Set(over->NextTrigger, "CUT1");
    Load();
    EXPECT_EQ(last->PickupIndex, 4199);
    EXPECT_EQ(over->PickupIndex, 4200);
    EXPECT_TRUE(Shown(*over));
    Touch(over, tobin);
    EXPECT_TRUE(mTrace.contains("ERROR: OVER max pickup items in C3DPickupItem"));
    EXPECT_TRUE(over->hidden());
    EXPECT_FALSE(over->GetCollisionEnabled());
    EXPECT_EQ(over->chain.size(), 1u);
    // With the channel free again, a second collection would be heard, so the unchanged play count
    // below proves there was none.
    sound.End(0);
    Touch(over, tobin);  // even if something touches it again before it is out of the world
    SetTask("SCENE", 40);
    EXPECT_EQ(over->chain.size(), 1u);
    EXPECT_EQ(sound.plays.size(), 1u);
    EXPECT_TRUE(over->hidden());
    // LAST is never touched, so the whole table must still be zero. A value written for OVER into
    // some other entry would be found here, with its index in the message.
    for (size_t n = 0; n < CPickupCollectedTable::kSize; ++n)
        ASSERT_EQ(PickupCollectedTable.data()[n], 0) << n;
    // The next load brings it back: nothing was stored.
    Load();
    EXPECT_TRUE(Shown(*over));
    // NextState(1) leaves an item past the table alone.
    over->NextState(0);
    over->NextState(1);
    EXPECT_TRUE(over->hidden());
}

TEST_F(PickupItemTest, anItemWithoutANumberSwitchesItsObjectsAndGoesWithoutBeingStored)
{
    auto* i = Item("ZERO", 0);
    i->PIC_NUMBER = 4;
    Set(i->ActivateObject, "DOOR");
    Set(i->ToggleObject, "LAMP");
    i->Toggle = 1;
    auto* door = new CStandIn("C3DDoor", "DOOR");
    auto* lamp = new CStandIn("C3DLamp", "LAMP");
    Load();
    // Has to follow Load, which gives the item a number of its own. Zero stands for an item
    // without one.
    i->PickupIndex = 0;
    Touch(i, tobin);
    EXPECT_EQ(GetItemState(2, 4), kItemAvailable);
    EXPECT_EQ(GetPickupCount(4), 0);  // made available, not counted
    // Comparing the whole list also checks that the target was switched once only; a second call
    // would make it {1, 1}.
    EXPECT_EQ(door->nextStates, std::vector<int32_t>{1});
    EXPECT_EQ(lamp->nextStates, std::vector<int32_t>{1});
    EXPECT_TRUE(i->hidden());
    EXPECT_FALSE(i->GetFlag1());
    EXPECT_EQ(PickupCollectedTable.Get(0), 0);
    EXPECT_EQ(sound.Ids(), std::vector<int32_t>{7});
}

TEST_F(PickupItemTest, kindsOutsideTheInventoryAreNotCounted)
{
    for (int32_t kind : {-1, 29, 28, 0}) {
        SCOPED_TRACE(kind);
        Fresh();
        auto* i = Item("KIND");
        i->PIC_NUMBER = kind;
        Load();
        Touch(i, tobin);
        EXPECT_EQ(PickupCollectedTable.Get(i->PickupIndex), 1);
        int32_t total = 0;
        for (int32_t k = 0; k < kHudPickupKindCount; ++k)
            total += PickupCounts[k];
        // The sum over all counters shows that one item was counted or none at all. Which kind it
        // was is checked by the pop-up on the next line.
        EXPECT_EQ(total, IsInventoryItem(kind) ? 1 : 0);
        EXPECT_EQ(PickupPopupKind, IsInventoryItem(kind) ? kind : -1);
        delete i;
    }
}

TEST_F(PickupItemTest, theImageDecidesTheInventoryItemAndImage106IsNeverSeen)
{
    struct Case {
        int32_t image, stored, item;
    };
    // Each row is image, stored item, item after loading. Image 71 overrides a stored 1 with 8,
    // while images 8 and 106 keep the stored 12 and 14. Image 75 also stands for nothing, so -1
    // stays -1.
    const Case cases[] = {
        {70, -1, 5},  {71, 1, 8},    {72, -1, 8},  {87, -1, 8},   {73, -1, 7},   {74, -1, 23}, {104, -1, 4},
        {107, -1, 4}, {116, -1, 27}, {117, -1, 18}, {136, -1, 3}, {140, -1, 21}, {142, 2, 19}, {152, -1, 9},
        {153, -1, 6}, {159, -1, 6},  {154, -1, 11}, {8, 12, 12},  {106, 14, 14}, {75, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        auto* i = Item();
        i->SpriteIndex = c.image;
        i->PIC_NUMBER = c.stored;
        Load();
        EXPECT_EQ(i->PIC_NUMBER, c.item);
        EXPECT_EQ(i->hidden(), c.image == kInvisiblePickupImage);
        delete i;
    }
    // The invisible one is taken all the same, and stays unseen when switched on again.
    auto* ghost = Item("GHOST");
    ghost->SpriteIndex = kInvisiblePickupImage;
    Load();
    // Being unseen must not switch off collision, or the item could not be taken.
    EXPECT_TRUE(ghost->GetCollisionEnabled());
    Touch(ghost, tobin);
    EXPECT_EQ(PickupCollectedTable.Get(ghost->PickupIndex), 1);
    EXPECT_EQ(Score, 50);
    ghost->NextState(1);
    EXPECT_TRUE(ghost->hidden());
    EXPECT_TRUE(ghost->GetCollisionEnabled());
}

TEST_F(PickupItemTest, anItemNotInitiallyActiveWaitsToBeSwitchedOn)
{
    auto* i = Item();
    // Set before Load because the value is applied at post-load. The item is not marked as
    // collected; it only waits for NextState(1).
    i->InitallyActive = 0;
    Load();
    EXPECT_TRUE(i->hidden());
    EXPECT_FALSE(i->GetCollisionEnabled());
    i->NextState(1);
    EXPECT_TRUE(Shown(*i));
}

TEST_F(PickupItemTest, theRequirementUsesUpItemsOrPlaysNeedMore)
{
    struct Case {
        int16_t state;
        int32_t count, amount;
        bool taken;
        int32_t left;
        int16_t stateAfter;
    };
    // With 2 in stock and 2 needed, none are left and the inventory item becomes hidden; with 3,
    // one is left and it stays available. Having 1 of 2 is refused and uses up nothing. A hidden
    // item is refused even with 5 in stock, but a greyed one is accepted.
    const Case cases[] = {
        {kItemAvailable, 2, 2, true, 0, kItemHidden},  {kItemAvailable, 3, 2, true, 1, kItemAvailable},
        {kItemAvailable, 1, 2, false, 1, kItemAvailable}, {kItemHidden, 5, 1, false, 5, kItemHidden},
        {kItemGreyed, 1, 1, true, 0, kItemHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " " + std::to_string(c.count) + "/" + std::to_string(c.amount));
        Fresh();
        auto* i = Item();
        i->RequiredPicNum = 9;
        i->ReqPicNumAmount = c.amount;
        i->NeedMoreSound = 12;
        // State and count are stored apart, so both have to be prepared; the rows vary them
        // independently.
        ActivateItem(2, 9, c.state);
        PickupCounts[9] = c.count;
        Load();
        Touch(i, tobin);
        EXPECT_EQ(PickupCollectedTable.IsCollected(i->PickupIndex), c.taken);
        EXPECT_EQ(Score, c.taken ? 50 : 0);
        EXPECT_EQ(GetPickupCount(9), c.left);
        EXPECT_EQ(GetItemState(2, 9), c.stateAfter);
        // Exactly one sound is expected: the collection sound 7 when the item is taken, or the
        // need-more sound 12 when it is refused.
        EXPECT_EQ(sound.Ids(), std::vector<int32_t>{c.taken ? 7 : 12});
        delete i;
    }
    // RequiredPicNum is -1 by default, so the check passes without looking for stock.
    C3DPickupItem free;
    EXPECT_TRUE(free.CheckRequirement());
}

TEST_F(PickupItemTest, timesToTriggerLimitsPointsAndSoundButNotTheCollection)
{
    struct Case {
        int32_t times;
        int32_t points;
        size_t sounds;
    };
    // The limit is compared with the count before this collection: 0 < 0 fails, so a limit of 0
    // gives nothing, and 0 < 1 passes. A limit of -1 skips the comparison.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 50, 1}, Case{-1, 50, 1}}) {
        SCOPED_TRACE(c.times);
        Fresh();
        auto* i = Item();
        i->TimesToTrigger = c.times;
        Load();
        Touch(i, tobin);
        EXPECT_EQ(PickupCollectedTable.Get(i->PickupIndex), 1);
        EXPECT_EQ(Score, c.points);
        EXPECT_EQ(sound.plays.size(), c.sounds);
        // The count rises only when points and sound are given, so it stays 0 under a limit of 0
        // although the item was taken.
        EXPECT_EQ(i->CollectionCount, c.times == 0 ? 0 : 1);
        delete i;
    }
}

TEST_F(PickupItemTest, soundsDoNotPileUpButAChannelTakenByAnotherSoundIsNotOurs)
{
    auto* a = Item("A", 10, 7);
    auto* b = Item("B", 10, 8);
    auto* c = Item("C", 10, 9);
    auto* d = Item("D", 10, 11);
    Load();
    Touch(a, tobin);
    Touch(b, tobin);  // within the first sound: no second one
    EXPECT_EQ(sound.Ids(), std::vector<int32_t>{7});
    EXPECT_EQ(PickupSoundChannel.Channel, 0);
    // Our sound ends and footsteps loop on its channel: that is not a pickup sound playing.
    sound.End(0);
    // Channel 0 is busy again, but with sound 5. A test of the channel number alone would take
    // this for our sound and keep the next pickup silent.
    sound.Take(0, 5);
    Touch(c, tobin);
    EXPECT_EQ(sound.Ids(), (std::vector<int32_t>{7, 9}));
    // Channel 0 is occupied, so the new sound gets the next one, and the shared record now follows
    // channel 1.
    EXPECT_EQ(PickupSoundChannel.Channel, 1);
    EXPECT_EQ(sound.channels[0], 5);  // the loop plays on
    EXPECT_TRUE(sound.stops.empty());
    // While the new one plays, the next waits again.
    Touch(d, tobin);
    EXPECT_EQ(sound.plays.size(), 2u);
    // Four items at 10 points each: B and D were silent but were still collected and paid.
    EXPECT_EQ(Score, 40);
}

TEST_F(PickupItemTest, anAmbientItemLoopsFromItsFirstFrameAndStopsWhenTaken)
{
    auto* i = Item("HUM", 0, 21);
    i->IsAmbient = 1;
    Load();
    i->Update(0.02f);
    // The second update must not start the loop again, so one play is expected after two frames.
    i->Update(0.02f);
    ASSERT_EQ(sound.plays.size(), 1u);
    EXPECT_EQ(sound.plays[0].id, 21);
    EXPECT_TRUE(sound.plays[0].loop);
    EXPECT_TRUE(sound.plays[0].positional);
    const int32_t ch = i->AmbientChannel.Channel;
    Touch(i, tobin);
    ASSERT_EQ(sound.stops.size(), 1u);
    // The pair is the channel and the release argument, so the loop is stopped with release false.
    EXPECT_EQ(sound.stops[0], std::make_pair(ch, false));
    EXPECT_EQ(sound.plays.size(), 1u);  // no collection sound for an ambient item

    // A loop whose channel went to another sound is not stopped.
    auto* j = Item("HUM2", 0, 22);
    j->IsAmbient = 1;
    Load();
    j->Update(0.02f);
    const int32_t ch2 = j->AmbientChannel.Channel;
    sound.End(ch2);
    // The item still remembers this channel number, but it now carries sound 5. Taking the item
    // has to leave that sound alone, so the stop count stays at the 1 from the first item.
    sound.Take(ch2, 5);
    Touch(j, tobin);
    EXPECT_EQ(sound.stops.size(), 1u);
    EXPECT_EQ(sound.channels[ch2], 5);
}

TEST_F(PickupItemTest, aTakenAmbientItemStaysSilentAtItsEmptyPlaceWhenItsLevelIsBuiltAgain)
{
    // Makes the same two items in the same order each time, because their numbers in the table
    // follow from that order.
    auto build = [&] {
        auto* hum = Item("HUM", 0, 21);
        hum->IsAmbient = 1;
        auto* buzz = Item("BUZZ", 0, 22);
        buzz->IsAmbient = 1;
        return std::pair{hum, buzz};
    };
    auto [hum, buzz] = build();
    Load();
    hum->Update(0.02f);
    buzz->Update(0.02f);
    ASSERT_EQ(sound.Ids(), (std::vector<int32_t>{21, 22}));
    Touch(hum, tobin);
    const int32_t index = hum->PickupIndex;
    ASSERT_EQ(PickupCollectedTable.Get(index), 1);

    // The table as a saved game keeps it; the level built again from its file, as a load does.
    const std::vector<int32_t> saved(PickupCollectedTable.data(), PickupCollectedTable.data() + CPickupCollectedTable::kSize);
    // Emptied and refilled from the copy, so that the rebuilt items can learn of the collection
    // only from the saved values.
    PickupCollectedTable.Clear();
    delete hum;
    delete buzz;
    // Drops the old loops and their record, so every sound found below was started by the rebuilt
    // items.
    sound.ClearChannels();
    sound.plays.clear();
    for (size_t n = 0; n < saved.size(); ++n)
        PickupCollectedTable.Set(int64_t(n), saved[n]);
    // The old pointers dangle after the deletes until they are assigned here.
    std::tie(hum, buzz) = build();
    Load();
    // The rest relies on this: with another number, the saved entry would belong to a different
    // item.
    ASSERT_EQ(hum->PickupIndex, index);
    // Several frames show both that the taken item does not start late and that the other one
    // starts only once.
    for (int i = 0; i < 3; ++i) {
        hum->Update(0.02f);
        buzz->Update(0.02f);
    }
    EXPECT_TRUE(hum->hidden());
    EXPECT_FALSE(hum->GetCollisionEnabled());
    EXPECT_EQ(sound.Ids(), std::vector<int32_t>{22}) << "only the item still there hums";
    EXPECT_EQ(hum->AmbientChannel.Channel, -1);
    EXPECT_NE(buzz->AmbientChannel.Channel, -1);
    // The same for one shown as its picked-up image.
    delete hum;
    delete buzz;
    sound.plays.clear();
    PickupCollectedTable.Set(index, 2);
    std::tie(hum, buzz) = build();
    // Must be set before Load, which needs the image to show for the table value 2.
    hum->PickedUpIndex = 9;
    Load();
    hum->Update(0.02f);
    EXPECT_FALSE(hum->hidden());
    // This item is visible and still silent, so what keeps the loop off is the collected state,
    // not being hidden.
    EXPECT_EQ(hum->AmbientChannel.Channel, -1);
}

TEST_F(PickupItemTest, theRobotDogTakesOnlyTheSewerPartOrAnItemThatContinuesNoChain)
{
    auto* dog = new CStandIn("C3DRusko", "DOG");
    auto* chained = Item("CHAINED");
    Set(chained->NextTrigger, "CUT1");
    auto* plain = Item("PLAIN");
    auto* sewer = Item("SEWERPART", 0);
    Set(sewer->NextTrigger, "CUT2");
    // The sewer part's story row acts at 290 and moves the scene to 300.
    SetTask("SCENE", 290);
    Load();
    CameraTarget = dog;
    // Refused because the item has a NextTrigger. The sewer part has one as well and is let
    // through by its name.
    Touch(chained, dog);
    EXPECT_FALSE(PickupCollectedTable.IsCollected(chained->PickupIndex));
    Touch(plain, dog);
    EXPECT_TRUE(PickupCollectedTable.IsCollected(plain->PickupIndex));
    // Comes last because it hands control back to the player; after that the dog would no longer
    // be the controlled object.
    Touch(sewer, dog);
    EXPECT_TRUE(PickupCollectedTable.IsCollected(sewer->PickupIndex));
    EXPECT_EQ(GetTask("SCENE"), 300);
    EXPECT_EQ(CameraTarget, tobin);  // the sewer part gives control back
    EXPECT_EQ(sound.calls, (std::vector<std::string>{"leave:TOB1", "control:TOB1"}));
}

TEST_F(PickupItemTest, theStoryRowsActOnlyAtTheirSceneValue)
{
    struct Case {
        const char* name;
        int32_t scene, after;
        std::vector<std::pair<int, int>> items;  // (menu, item) made available
        int32_t popup;                           // -1 none
        std::vector<std::string> calls;
        std::map<int, int> counts;               // inventory counters raised
    };
    // Names appear both at and off their scene value: SHRINKRAY moves 35 to 50, and at 36 nothing
    // happens. BUBBLEPICKUP acts at 12 and at 400 alike and leaves the scene unchanged.
    const Case cases[] = {
        {"SHRINKRAY", 35, 50, {{0, 3}}, 0, {"restart:TOB1", "gadget 3:TOB1"}, {}},
        {"shrinkray", 36, 36, {}, -1, {}, {}},
        {"SCOOTERPART", 100, 108, {{0, 4}, {1, 2}}, 1, {}, {}},
        {"SCOOTERPART", 99, 99, {}, -1, {}, {}},
        {"BUBBLEPICKUP", 12, 12, {{0, 0}}, 10, {}, {}},
        {"BUBBLEPICKUP", 400, 400, {{0, 0}}, 10, {}, {}},
        {"TELEPORT2SPACE", 170, 172, {}, -1, {}, {}},
        {"CAVE2", 500, 510, {}, -1, {}, {}},
        {"CAVE2", 510, 510, {}, -1, {}, {}},
        {"PASSCARD", 430, 460, {{1, 5}}, -1, {}, {}},
        {"SEWERPART", 290, 300, {{2, 15}}, -1, {"leave:TOB1", "control:TOB1"}, {{15, 1}}},
        {"SEWERPART", 280, 280, {}, -1, {}, {}},
        {"OTHER", 35, 35, {}, -1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.scene));
        Fresh();
        // The pop-ups are read from the trace below, so lines from the previous row must be gone.
        mTrace.clear();
        SetTask("SCENE", c.scene);
        auto* i = Item(c.name, 0);
        Load();
        Touch(i, tobin);
        EXPECT_EQ(GetTask("SCENE"), c.after);
        int available = 0;
        // Counts everything not hidden in all menus. Together with the check of the named items,
        // this also catches one made available by mistake.
        for (int m = 0; m < kHudMenuCount; ++m)
            for (int n = 0; n < kHudItemCount; ++n)
                available += GetItemState(m, int16_t(n)) != kItemHidden;
        EXPECT_EQ(available, int(c.items.size()));
        for (auto [m, n] : c.items)
            EXPECT_EQ(GetItemState(m, int16_t(n)), kItemAvailable) << m << "," << n;
        std::vector<std::string> popups;
        for (const std::string& line : mTrace.lines())
            if (line.find("OpenPopup") != std::string::npos)
                popups.push_back(line);
        // There is no HUD in the test, so a request to open a pop-up shows up as an error line
        // carrying its number.
        EXPECT_EQ(popups, c.popup >= 0 ? std::vector<std::string>{"ERROR: OpenPopup " + std::to_string(c.popup) +
                                                                    " without a HUD"}
                                       : std::vector<std::string>{});
        EXPECT_EQ(sound.calls, c.calls);
        std::map<int, int> counts;
        // Gathers only counters that are not zero, so an unexpected one makes the maps differ.
        for (int k = 0; k < kHudPickupKindCount; ++k)
            if (PickupCounts[k])
                counts[k] = PickupCounts[k];
        EXPECT_EQ(counts, c.counts);
        delete i;
        // Puts the player back in control for the next row, whatever this one did.
        CameraTarget = tobin;
    }
}

TEST_F(PickupItemTest, theShrinkRayTakenByAnotherControlledObjectStillMovesTheStory)
{
    auto* rocket = new CStandIn("C3DRocketShip", "SHIP");
    SetTask("SCENE", 35);
    auto* ray = Item("SHRINKRAY", 0);
    Load();
    CameraTarget = rocket;
    Touch(ray, rocket);
    EXPECT_EQ(GetTask("SCENE"), 50);
    EXPECT_EQ(GetItemState(0, 3), kItemAvailable);
    // Taken by the player, the same item also stores a restart point and selects gadget 3. Those
    // calls are absent here, while the scene and the inventory still change.
    EXPECT_TRUE(sound.calls.empty());
}

TEST_F(PickupItemTest, countedPickupsQueueTheirPopUp)
{
    auto* a = Item("A");
    a->PIC_NUMBER = 9;
    auto* b = Item("B");
    b->PIC_NUMBER = 3;
    Load();
    Touch(a, tobin);
    Touch(b, tobin);
    // The first kind is still showing, so the second waits in the queue. Its count rises at once
    // and does not wait for the pop-up.
    EXPECT_EQ(PickupPopupKind, 9);
    EXPECT_EQ(PickupPopupQueued, 3);
    EXPECT_EQ(GetPickupCount(3), 1);
}

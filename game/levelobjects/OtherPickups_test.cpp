// The twelve special collectibles and story props, and the general item beside them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "game/engine/Gfx.h"
#include "game/levelobjects/AnimatedSprite.h"
#include "game/levelobjects/EnergyCells.h"
#include "game/levelobjects/GadgetPickups.h"
#include "game/levelobjects/PickupItem.h"
#include "game/levelobjects/PickupTestSupport.h"
#include "game/levelobjects/StoryItems.h"
#include "game/levelobjects/ToolChest.h"
#include "game/levelobjects/Trophy.h"
#include "game/levels/ObjectFactory.h"

using namespace pickup_test;
using scene_test::ImageWidth;

namespace {
class OtherPickupsTest : public PickupTest {
protected:
    CGameObject* Create(const char* code)
    {
        // The first character lands in the top byte, so "3PIC" becomes 0x33504943. Going through
        // uint8_t keeps a character above 127 from being sign-extended over the bytes beside it.
        const int32_t id = int32_t(uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
                                   uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3])));
        CGameObject* o = CreateObject(id);
        EXPECT_NE(o, nullptr) << code;
        return o;
    }
    // Asks the sprite element first and the animated object second, since the objects under test
    // are of both kinds. An object of neither kind counts as not hidden.
    static bool Hidden(CGameObject* o)
    {
        if (auto* s = dynamic_cast<OMediaCanvasElement*>(o))
            return s->hidden();
        if (auto* a = dynamic_cast<C3DAnimated*>(o))
            return a->hidden();
        return false;
    }
    // Scans every menu and item rather than the expected ones, so that a touch lighting a wrong
    // item fails the comparison as surely as one that lights none.
    static std::set<std::pair<int, int>> Available()
    {
        std::set<std::pair<int, int>> s;
        for (int m = 0; m < kHudMenuCount; ++m)
            for (int n = 0; n < kHudItemCount; ++n)
                if (GetItemState(m, int16_t(n)) != kItemHidden)
                    s.insert({m, n});
        return s;
    }
    static std::map<int, int> Counts()
    {
        std::map<int, int> c;
        for (int k = 0; k < kHudPickupKindCount; ++k)
            if (PickupCounts[k])
                c[k] = PickupCounts[k];
        return c;
    }
};

// Records the chain links it hands on, as a cut-scene camera would be started.
class CCameraStandIn : public C3DTriggerType {
public:
    CCameraStandIn(const char* typeName, const char* tag)
    {
        SetTypeName(typeName);
        std::snprintf(ObjectTag, sizeof ObjectTag, "%s", tag);
    }
    bool CallNextTrigger(const char* name) override
    {
        chain.push_back(name);
        return true;
    }
    std::vector<std::string> chain;
};

// A real red cell in all but its chain call, so the touch, table and story code run as they are
// while the links they would follow are written down.
class CChainCell : public C3DRedProxium {
public:
    bool CallNextTrigger(const char* name) override
    {
        chain.push_back(name);
        return true;
    }
    std::vector<std::string> chain;
};
}  // namespace

// ---- what a touch gives, who may take it, what a second touch does

TEST_F(OtherPickupsTest, whatATouchGivesByClassAndToucher)
{
    using Items = std::set<std::pair<int, int>>;
    using Counted = std::map<int, int>;
    // The first four fields set a row up; the others are the state expected after one touch,
    // including what must stay unchanged. A row for a refused touch therefore repeats the starting
    // values: score 0, energy 50 and the scene it began with.
    struct Case {
        const char* code;
        const char* toucher;  // "tobin" (in control), "dog" (Tobin in control), "other" (in control)
        int32_t scene;
        std::function<void(CGameObject*)> prepare;
        int32_t score;
        float energy;
        Counted counts;
        int32_t sceneAfter;
        Items items;
        bool gone;
        std::vector<std::string> calls;
        std::vector<int32_t> sounds;
        int marked;  // entries the touch set in the collected table
    };
    auto none = [](CGameObject*) {};
    // A load leaves an energy sprite absent or present by chance. This forces the present state,
    // with flags, element and collision in step, so that its rows do not depend on the draw.
    auto present = [](CGameObject* o) {
        auto* p = static_cast<C3DProxium*>(o);
        p->Collected = p->WaitingToRespawn = 0;
        p->show();
        p->EnableCollision();
    };
    // Gives the player one of item 25, both lit and counted. The fuel at scene 470 uses it up,
    // leaving 26 alone, while at 300 it stays beside 26.
    auto fuelled = [](CGameObject*) {
        ActivateItem(2, 25, 1);
        PickupCounts[25] = 1;
    };
    auto worth50 = [](CGameObject* o) { static_cast<C3DPickupItem*>(o)->PointValue = 50; };
    // Read "3RED" by Tobin as: 200 points, energy 50 to 75, one of kind 1 counted, item 1 of menu
    // 2 lit, sound 14 played and one table entry set. It is not gone yet because it plays its
    // remaining images first. The rows at 429 and 219 lie one below the scene values that 430 and
    // 220 satisfy.
    const Case cases[] = {
        {"3PIC", "tobin", 30, worth50, 50, 50, {}, 30, {}, true, {}, {}, 1},
        {"3PIC", "other", 30, worth50, 50, 50, {}, 30, {}, true, {}, {}, 1},
        {"3PIC", "dog", 30, worth50, 0, 50, {}, 30, {}, false, {}, {}, 0},
        {"3ANI", "tobin", 30, none, 0, 50, {}, 30, {}, false, {}, {}, 0},
        {"3BUP", "tobin", 30, none, 0, 50, {}, 30, {{0, 0}}, true, {}, {}, 0},
        {"3BUP", "other", 30, none, 0, 50, {}, 30, {}, false, {}, {}, 0},
        {"3RED", "tobin", 30, none, 200, 75, {{1, 1}}, 30, {{2, 1}}, false, {}, {14}, 1},
        {"3RED", "other", 30, none, 200, 75, {{1, 1}}, 30, {{2, 1}}, false, {}, {14}, 1},
        {"3RED", "dog", 30, none, 0, 50, {}, 30, {}, false, {}, {}, 0},
        {"3PRX", "tobin", 30, present, 5, 55, {}, 30, {{2, 0}}, false, {}, {4}, 0},
        {"3PRX", "dog", 30, present, 0, 50, {}, 30, {}, false, {}, {}, 0},
        {"3MEP", "tobin", 30, none, 0, 50, {}, 30, {}, true, {"air 5:TOB1"}, {}, 0},
        {"3MEP", "dog", 30, none, 0, 50, {}, 30, {}, true, {"air 5:TOB1"}, {}, 0},
        {"3MEP", "other", 30, none, 0, 50, {}, 30, {}, false, {}, {}, 0},
        {"3BPU", "tobin", 30, none, 0, 50, {}, 30, {{0, 6}}, true, {}, {18}, 0},
        {"3BPU", "tobin", 30, [](CGameObject*) { ActivateItem(0, 6, 1); }, 0, 50, {}, 30, {{0, 6}}, false, {}, {}, 0},
        {"3BPU", "other", 30, none, 0, 50, {}, 30, {}, false, {}, {}, 0},
        {"3HEL", "tobin", 30, none, 0, 50, {}, 30, {}, true, {}, {}, 0},
        {"3HEL", "dog", 30, none, 0, 50, {}, 30, {}, false, {}, {}, 0},
        {"3PAS", "tobin", 430, none, 0, 50, {{25, 1}}, 460, {{1, 5}, {2, 25}}, true, {}, {}, 0},
        {"3PAS", "tobin", 429, none, 0, 50, {}, 429, {}, false, {}, {}, 0},
        {"3FUE", "tobin", 470, fuelled, 100, 50, {{26, 1}}, 480, {{2, 26}}, true, {}, {}, 0},
        {"3FUE", "tobin", 300, fuelled, 100, 50, {{25, 1}, {26, 1}}, 300, {{2, 25}, {2, 26}}, true, {}, {}, 0},
        {"3FUE", "other", 470, fuelled, 0, 50, {{25, 1}}, 470, {{2, 25}}, false, {}, {}, 0},
        {"3TRO", "tobin", 30, none, 300, 50, {}, 30, {}, true, {}, {230}, 0},
        {"3TRO", "dog", 30, none, 0, 50, {}, 30, {}, false, {}, {}, 0},
        {"3ARR", "tobin", 30, none, 0, 50, {}, 30, {}, false, {}, {}, 0},
        {"3TOL", "tobin", 220, none, 0, 50, {{18, 1}}, 230, {{2, 18}, {0, 5}}, false, {}, {}, 0},
        {"3TOL", "tobin", 219, none, 0, 50, {}, 219, {}, false, {}, {}, 0},
    };
    auto* dog = new CStandIn("C3DRusko", "DOG");
    auto* other = new CStandIn("C3DAI", "OTHER");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " by " + c.toucher + " at " + std::to_string(c.scene));
        Fresh();
        SetTask("SCENE", c.scene);
        CGameObject* o = Create(c.code);
        ASSERT_NE(o, nullptr);
        Load();
        auto* task = dynamic_cast<CTaskObject*>(o);
        ASSERT_NE(task, nullptr);
        task->RestoreState();
        // Comes after the load and the restore, because a load would undo it: it decides afresh
        // whether an energy sprite is there.
        c.prepare(o);
        CGameObject* by = std::string(c.toucher) == "dog" ? dog : std::string(c.toucher) == "other" ? other : tobin;
        // In the dog rows control stays with Tobin, so these test a toucher that is not the one in
        // control; in the "other" rows control moves to the toucher.
        CameraTarget = std::string(c.toucher) == "other" ? other : tobin;
        Touch(o, by);
        EXPECT_EQ(Score, c.score);
        EXPECT_FLOAT_EQ(Energy, c.energy);
        EXPECT_EQ(Counts(), c.counts);
        EXPECT_EQ(GetTask("SCENE"), c.sceneAfter);
        EXPECT_EQ(Available(), c.items);
        EXPECT_EQ(Hidden(o), c.gone);
        EXPECT_EQ(sound.calls, c.calls);
        EXPECT_EQ(sound.Ids(), c.sounds);
        // Counts over the whole table, so an entry written under a wrong number is caught here;
        // the check below then asks for the object's own entry.
        EXPECT_EQ(std::count_if(PickupCollectedTable.data(), PickupCollectedTable.data() + CPickupCollectedTable::kSize,
                                [](int32_t e) { return e != 0; }),
                  c.marked);
        if (auto* p = dynamic_cast<CPickup*>(o)) {
            EXPECT_EQ(PickupCollectedTable.Get(p->PickupIndex), c.marked);
        }
        // A second touch, when the object can still be touched, gives nothing more.
        if (o->GetCollisionEnabled() && o->GetDesignCollisionEnabled() && c.score + int(c.counts.size()) > 0) {
            // Frees the channels first, as a pickup keeps quiet while its channel is held, and
            // that silence would hide a repeated sound. The log of sounds stays, hence the same
            // list is expected again.
            sound.ClearChannels();
            Touch(o, by);
            EXPECT_EQ(Score, c.score) << "second touch";
            EXPECT_EQ(Counts(), c.counts) << "second touch";
            EXPECT_EQ(sound.Ids(), c.sounds) << "second touch";
        }
        delete o;
        CameraTarget = tobin;
    }
}

// ---- the flip-book sprite

TEST_F(OtherPickupsTest, aFlipBookShowsItsFramesAtItsRateAndLoop2ThenHidesIt)
{
    auto* f = Make<C3DAnimatedSprite>("FLIP");
    EXPECT_EQ(f->ObjectID, kAnimatedSpriteCode);
    EXPECT_FALSE(f->GetDesignCollisionEnabled());
    f->Loop = 2;
    f->Red = 0.5f;
    Load();
    EXPECT_EQ(f->FrameCount, 3);
    EXPECT_EQ(f->SpriteIndex, 60);
    EXPECT_FALSE(f->hidden());
    EXPECT_FLOAT_EQ(f->get_color().red, 0.5f);
    // The width tells which image is up: 61, 62 and 63 are images 60, 61 and 62. The object is
    // still visible before each step, so the third update both shows the last image and hides the
    // sprite.
    std::vector<int> widths;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(f->hidden());
        f->Update(0.1f);
        widths.push_back(ImageWidth(*f));
    }
    EXPECT_EQ(widths, (std::vector<int>{61, 62, 63}));
    EXPECT_TRUE(f->hidden());
    EXPECT_FALSE(f->Playing);
}

TEST_F(OtherPickupsTest, aFlipBookCountsItsLeadingFramesAndLoopsOrStops)
{
    struct Case {
        std::vector<int32_t> sprites;
        int32_t loop;
        int32_t frames;
        bool playingAfterOneRound;
    };
    // Counting stops at the first -1, so {60, -1, 62, ...} has one frame and the seven after the
    // gap are ignored. Rows three and four differ in Loop alone: 0 stops after one round, 1 goes
    // on.
    const Case cases[] = {
        {{60, 61, 62, 63, 64, 65, 66, 67, 68}, 1, 9, true},
        {{60, -1, 62, 63, 64, 65, 66, 67, 68}, 1, 1, true},
        {{60, 61, -1, -1, -1, -1, -1, -1, -1}, 0, 2, false},
        {{60, 61, -1, -1, -1, -1, -1, -1, -1}, 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        auto* f = Make<C3DAnimatedSprite>();
        for (int i = 0; i < kFlipBookFrames; ++i)
            f->Sprite[i] = c.sprites[size_t(i)];
        f->Loop = c.loop;
        Load();
        EXPECT_EQ(f->FrameCount, c.frames);
        for (int i = 0; i < c.frames; ++i)
            f->Update(0.1f);
        EXPECT_EQ(bool(f->Playing), c.playingAfterOneRound);
        EXPECT_FALSE(f->hidden());
        delete f;
    }
}

TEST_F(OtherPickupsTest, aFlipBookTogglesAtMostOnceASecondWithItsSounds)
{
    auto* f = Make<C3DAnimatedSprite>();
    f->OnSoundIndex = 31;
    f->OffSoundIndex = 32;
    Load();
    f->Update(1.1f);
    f->NextState(-1);
    EXPECT_EQ(f->Activated, 0);
    EXPECT_TRUE(f->hidden());
    f->Update(0.5f);
    f->NextState(-1);  // within the second: ignored
    EXPECT_EQ(f->Activated, 0);
    // Now 0.5 + 0.6 = 1.1 s since the toggle that counted. The ignored call at 0.5 s did not
    // restart the second, or this one would be refused as well.
    f->Update(0.6f);
    f->NextState(-1);
    EXPECT_EQ(f->Activated, 1);
    EXPECT_FALSE(f->hidden());
    EXPECT_EQ(f->CurrentFrame, 0);
    f->NextState(0);  // direct switches know no cool-down
    f->NextState(1);
    f->NextState(7);
    EXPECT_EQ(f->Activated, 1);
    EXPECT_EQ(sound.Ids(), (std::vector<int32_t>{32, 31, 32, 31}));
}

// The first sprite leaves InitallyVisible alone and is hidden because it is off; the second
// overrides that with 1; the third is on but hidden by 0. Being hidden does not stop the third
// from playing.
TEST_F(OtherPickupsTest, aFlipBookStartsHiddenWhenNotActivatedUnlessInitiallyVisible)
{
    auto* off = Make<C3DAnimatedSprite>();
    off->Activated = 0;
    auto* shown = Make<C3DAnimatedSprite>();
    shown->Activated = 0;
    shown->InitallyVisible = 1;
    auto* hidden = Make<C3DAnimatedSprite>();
    hidden->InitallyVisible = 0;
    Load();
    EXPECT_TRUE(off->hidden());
    EXPECT_FALSE(shown->hidden());
    EXPECT_TRUE(hidden->hidden());
    EXPECT_TRUE(hidden->Playing);
}

// ---- the energy sprites

TEST_F(OtherPickupsTest, theRedCellNamedREDPROXIUM1SetsTheStoryAtAnySceneAndContinuesItsChain)
{
    // One scene below 90 and one above it: both end at 90, so this cell can also set the story
    // back.
    for (int32_t scene : {30, 500}) {
        SCOPED_TRACE(scene);
        SetTask("SCENE", scene);
        Fresh();
        auto* named = Make<CChainCell>("REDPROXIUM1");
        std::snprintf(named->NextTrigger, sizeof named->NextTrigger, "CUT1");
        auto* plain = Make<CChainCell>("REDPROXIUM2");
        Load();
        Touch(plain, tobin);
        EXPECT_EQ(GetTask("SCENE"), scene);
        EXPECT_TRUE(plain->chain.empty());
        Touch(named, tobin);
        EXPECT_EQ(GetTask("SCENE"), 90);
        EXPECT_EQ(named->chain, std::vector<std::string>{"CUT1"});
        EXPECT_EQ(RedCellCount, 2);
        EXPECT_EQ(PickupCollectedTable.Get(named->PickupIndex), 1);
        // Flag 1 is what nearest-object searches look at, so a taken cell must drop it at once,
        // even while it still plays its last images.
        EXPECT_FALSE(named->GetFlag1());
        // Collect counts up the entry each time it runs.
        named->Collect();
        EXPECT_EQ(PickupCollectedTable.Get(named->PickupIndex), 2);
        EXPECT_EQ(RedCellCount, 3);
        delete named;
        delete plain;
    }
}

TEST_F(OtherPickupsTest, theRedCellSpinsUntilTakenThenPlaysOnAndVanishesAndStaysGoneAfterAReload)
{
    auto* cell = Make<C3DRedProxium>("CELL");
    EXPECT_FLOAT_EQ(cell->GetDesignRadius(), 250.0f);
    Load();
    EXPECT_EQ(ImageWidth(*cell), 1);
    std::vector<int> frames;
    // Nine steps show the wrap: frames 0 to 7 repeat while the cell waits, so the eighth step is
    // back at 0 and the ninth at 1.
    for (int i = 0; i < 9; ++i) {
        cell->Update(0.05f);
        frames.push_back(cell->Frames.Frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1}));
    EXPECT_EQ(ImageWidth(*cell), 2);
    Touch(cell, tobin);
    // Taken at frame 1, the cell no longer wraps at 7: eleven steps bring it to frame 12, its
    // last, and one more hides it.
    for (int i = 0; i < 11; ++i)
        cell->Update(0.05f);
    EXPECT_EQ(cell->Frames.Frame, 12);
    EXPECT_FALSE(cell->hidden());
    cell->Update(0.05f);
    EXPECT_TRUE(cell->hidden());
    // It pulses as it spins.
    EXPECT_GT(cell->get_width(), 0.0f);
    EXPECT_FLOAT_EQ(cell->get_color().alpha, 0.8f);
    // The table entry outlives the load, and numbers are dealt out again in the same order, so the
    // cell finds its own entry and stays hidden.
    Load();
    EXPECT_TRUE(cell->hidden());
    EXPECT_FALSE(cell->GetCollisionEnabled());
}

TEST_F(OtherPickupsTest, theRedCellPulsesByWholeHundredsOfItsSizeAndItsBlueRisesAndFalls)
{
    struct Case {
        int32_t size;
        int frames;  // of 0.05 s
        float width, height, blue;
    };
    // The size counts in whole hundreds: 150 / 100 gives 1, so 150 and 100 share the width
    // 305.445, and 300 gives three times that, 916.336. The blue depends on time alone and is the
    // same for all sizes.
    const Case cases[] = {
        {300, 1, 916.336f, 1165.238f, 0.1046f}, {150, 1, 305.445f, 388.413f, 0.1046f},
        {100, 1, 305.445f, 388.413f, 0.1046f},  {300, 24, 1126.56f, 911.553f, 0.0f},
        {150, 24, 375.52f, 303.851f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " after " + std::to_string(c.frames) + " frames");
        auto* cell = Make<C3DRedProxium>();
        Load();
        cell->SpriteSize = c.size;
        for (int i = 0; i < c.frames; ++i)
            cell->Update(0.05f);
        EXPECT_NEAR(cell->get_width(), c.width, 0.5f);
        EXPECT_NEAR(cell->get_height(), c.height, 0.5f);
        const OMediaFARGBColor colour = cell->get_color();
        EXPECT_FLOAT_EQ(colour.red, 1.0f);
        EXPECT_FLOAT_EQ(colour.green, 0.2f);
        EXPECT_NEAR(colour.blue, c.blue, 0.001f);
        EXPECT_FLOAT_EQ(colour.alpha, 0.8f);
        delete cell;
    }
}

TEST_F(OtherPickupsTest, aboutFourEnergySpritesInTenArePresentAfterALoadAndComeBackAfterFourMinutes)
{
    uint32_t seed = 12345;
    RandomState = &seed;
    std::vector<C3DProxium*> sprites;
    for (int i = 0; i < 200; ++i)
        sprites.push_back(Make<C3DProxium>());
    Load();
    auto pattern = [&] {
        std::vector<bool> p;
        for (C3DProxium* s : sprites)
            p.push_back(!s->hidden());
        return p;
    };
    const std::vector<bool> first = pattern();
    const long present = std::count(first.begin(), first.end(), true);
    EXPECT_GT(present, 60);
    EXPECT_LT(present, 100);
    // The same seed gives the same sprites.
    seed = 12345;
    Load();
    EXPECT_EQ(pattern(), first);
    // The pointer leads to a local of this test, so it has to be cleared before the test ends.
    RandomState = nullptr;

    C3DProxium* absent = *std::find_if(sprites.begin(), sprites.end(), [](C3DProxium* s) { return s->hidden(); });
    EXPECT_TRUE(absent->WaitingToRespawn);
    EXPECT_FALSE(absent->GetCollisionEnabled());
    // 239 s falls just short of the four minutes, and the 1.5 s step after it reaches 240.5 s,
    // past the 240 at which the sprite returns.
    for (int i = 0; i < 239; ++i)
        absent->Update(1.0f);
    EXPECT_TRUE(absent->hidden());
    absent->Update(1.5f);
    EXPECT_FALSE(absent->hidden());
    EXPECT_TRUE(absent->GetCollisionEnabled());
    EXPECT_FALSE(absent->Collected);
    // Taken, it plays on to its last image, vanishes and waits again.
    Touch(absent, tobin);
    for (int i = 0; i < 13; ++i)
        absent->Update(0.05f);
    EXPECT_TRUE(absent->hidden());
    EXPECT_TRUE(absent->WaitingToRespawn);
}

TEST_F(OtherPickupsTest, anEnergySpriteAtFullEnergyDoesNotLightTheEnergyItem)
{
    auto* p = Make<C3DProxium>();
    Load();
    // Forced present, since the load may have left it absent. 98 + 5 would be 103, so energy stops
    // at 100, and unlike a sprite taken at 50 it leaves item 0 of menu 2 hidden.
    p->Collected = p->WaitingToRespawn = 0;
    Energy = 98;
    Touch(p, tobin);
    EXPECT_FLOAT_EQ(Energy, 100.0f);
    EXPECT_EQ(GetItemState(2, 0), kItemHidden);
}

// ---- the metal piece and the robot dog

TEST_F(OtherPickupsTest, aMetalPieceLuresANearDogForTenSecondsThenRestsSix)
{
    struct Case {
        float distance;
        bool lured;
    };
    // One unit either side of 1300 pins the range of the lure, measured from the metal to the dog.
    for (const Case& c : {Case{1299, true}, Case{1301, false}}) {
        SCOPED_TRACE(c.distance);
        auto* dog = new CStandIn("C3DRusko", "DOG");
        dog->target = tobin;
        sound.dog = dog;
        auto* metal = Make<C3DMetalPickup>("METAL");
        Load();
        dog->SetPosition(c.distance, 0, 0);
        for (int i = 0; i < 11; ++i)
            metal->Update(0.1f);  // past one second
        EXPECT_EQ(dog->target == metal, c.lured);
        if (c.lured) {
            EXPECT_EQ(dog->presets, std::vector<int32_t>{kDogFollowLure});
            // 101 steps of 0.1 s are 10.1 s, just past the ten-second lure, so the rest has barely
            // begun and more than 5 of its 6 s are left.
            for (int i = 0; i < 101; ++i)
                metal->Update(0.1f);
            EXPECT_EQ(dog->target, tobin);
            EXPECT_EQ(dog->presets, (std::vector<int32_t>{kDogFollowLure, kDogFollowPlayer}));
            EXPECT_GT(metal->RestLeft, 5.0f);
            for (int i = 0; i < 50; ++i)
                metal->Update(0.1f);  // resting
            EXPECT_EQ(dog->target, tobin);
            // Five seconds of rest have gone; three more outlast the sixth, and the dog is lured
            // anew.
            for (int i = 0; i < 30; ++i)
                metal->Update(0.1f);
            EXPECT_EQ(dog->target, metal);
            // Taken, it sends the dog back to Tobin.
            Touch(metal, tobin);
            EXPECT_EQ(dog->target, tobin);
            EXPECT_EQ(dog->presets.back(), kDogFollowPlayer);
            EXPECT_FLOAT_EQ(metal->LureLeft, 0.0f);
        } else {
            EXPECT_TRUE(dog->presets.empty());
        }
        delete metal;
        delete dog;
        // The code under test finds the dog through here, so it must not keep one that has been
        // deleted.
        sound.dog = nullptr;
    }
}

TEST_F(OtherPickupsTest, aMetalPieceLuresNobodyWhileAnotherObjectIsInControlOrWithoutADog)
{
    auto* dog = new CStandIn("C3DRusko", "DOG");
    auto* metal = Make<C3DMetalPickup>();
    Load();
    for (int i = 0; i < 30; ++i)
        metal->Update(0.1f);  // no dog known
    sound.dog = dog;
    CameraTarget = dog;
    for (int i = 0; i < 30; ++i)
        metal->Update(0.1f);
    EXPECT_EQ(dog->target, nullptr);
}

// ---- the story props

TEST_F(OtherPickupsTest, theHelmetFollowsItsTaskAndTheFuelComesBackAfterEveryLoad)
{
    auto* helmet = Make<C3DHelmet>();
    auto* fuel = Make<C3DRocketFuel>();
    auto* card = Make<C3DPasscard>();
    Load();
    SetTask("SCENE", 430);
    Touch(helmet, tobin);
    Touch(fuel, tobin);
    Touch(card, tobin);
    for (auto* o : std::initializer_list<C3DSpriteObject*>{helmet, fuel, card})
        EXPECT_TRUE(o->hidden());
    // The touch left the HELMET task alone, so sending the states round again shows the helmet;
    // the fuel returns too, while the card stays hidden.
    RefreshTaskStates();
    EXPECT_FALSE(helmet->hidden());
    EXPECT_TRUE(helmet->GetCollisionEnabled());
    EXPECT_FALSE(fuel->hidden());
    EXPECT_TRUE(fuel->GetCollisionEnabled());
    EXPECT_FALSE(fuel->GetPhysicsActive());
    EXPECT_TRUE(card->hidden());
    SetTask("HELMET", 1);
    RefreshTaskStates();
    EXPECT_TRUE(helmet->hidden());
    EXPECT_FALSE(helmet->GetCollisionEnabled());
}

TEST_F(OtherPickupsTest, theArrowShowsByItsTaskAndPulses)
{
    struct Case {
        const char* task;
        int32_t required, exact, value;
        bool shown;
    };
    // ExactLevel outranks RequiredLevel: at 100, required 100 with exact 40 stays hidden. The task
    // "none" counts as 0 whatever SCENE says, so required 0 shows the arrow and required 1 does
    // not.
    const Case cases[] = {
        {"SCENE", 0, -1, 30, true},    {"SCENE", 100, -1, 90, false}, {"SCENE", 100, -1, 100, true},
        {"SCENE", 100, 40, 100, false}, {"SCENE", 0, 40, 40, true},   {"none", 0, -1, 90, true},
        {"none", 1, -1, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.task) + " " + std::to_string(c.required) + " " + std::to_string(c.exact) + " " +
                     std::to_string(c.value));
        auto* a = Make<C3DArrow>();
        EXPECT_TRUE(a->EditorOnly);
        std::snprintf(a->RequiredTask, sizeof a->RequiredTask, "%s", c.task);
        a->RequiredLevel = c.required;
        a->ExactLevel = c.exact;
        SetTask("SCENE", c.value);
        // The 7 is stored but does not decide: with 100 required the arrow is hidden at SCENE 90
        // and shown at 100, by the value in the task list.
        a->SetTaskState(7);
        EXPECT_EQ(a->TaskState, 7);
        EXPECT_EQ(!a->hidden(), c.shown);
        delete a;
    }
    auto* a = Make<C3DArrow>();
    // asin(1) is a quarter turn, pi / 2, so after a tenth of it in seconds sin(10t) is 1 and the
    // height peaks at 200 + 50 = 250.
    a->Update(std::asin(1.0f) / 10.0f);  // the quarter of its pulse
    EXPECT_FLOAT_EQ(a->get_width(), 200.0f);
    EXPECT_NEAR(a->get_height(), 250.0f, 0.01f);
    EXPECT_FLOAT_EQ(a->get_color().red, 1.0f);
    EXPECT_NEAR(a->get_color().green, 0.6237f, 0.001f);
    EXPECT_FLOAT_EQ(a->get_color().blue, 0.0f);
    EXPECT_FLOAT_EQ(a->get_color().alpha, 0.5f);
    // Later in its pulse it shrinks, and its green stays at 0 while the sine is below.
    a->Update(0.5f - std::asin(1.0f) / 10.0f);
    // The two steps add up to 0.5 s: sin(5) is -0.9589, and 200 - 50 * 0.9589 = 152.054.
    EXPECT_NEAR(a->get_height(), 152.054f, 0.01f);
    EXPECT_FLOAT_EQ(a->get_color().green, 0.0f);
    EXPECT_FLOAT_EQ(a->get_color().red, 1.0f);
}

TEST_F(OtherPickupsTest, theTrophyTurnsAQuarterASecondAndIsShownAgainByAReset)
{
    auto* trophy = Make<C3DTrophy>();
    EXPECT_EQ(trophy->HitCount, 0);
    EXPECT_FLOAT_EQ(trophy->GetDesignRadius(), 20.0f);
    Load();
    const float y = trophy->GetRotation().y;
    for (int i = 0; i < 10; ++i)
        trophy->Update(0.1f);
    // Adding 360 before fmod keeps the turn positive when the angle has wrapped: from 300 to 30
    // gives 30 - 300 + 360 = 90.
    EXPECT_NEAR(std::fmod(trophy->GetRotation().y - y + 360.0f, 360.0f), 90.0f, 0.5f);
    Touch(trophy, tobin);
    EXPECT_TRUE(trophy->hidden());
    trophy->ResetObject();
    EXPECT_FALSE(trophy->hidden());
}

TEST_F(OtherPickupsTest, theToolChestStartsTheKeyCutSceneOnlyWhenThatIsACamera)
{
    for (const char* kind : {"C3DCutSceneCamera", "C3DTrigger"}) {
        SCOPED_TRACE(kind);
        // Needed in the second round, which would otherwise load the chest at the 230 left by the
        // first.
        SetTask("SCENE", 220);
        // Both objects bear the tag GOTKEY and differ in type name alone, so the type is what
        // decides.
        auto* camera = new CCameraStandIn(kind, "GOTKEY");
        auto* chest = Make<C3DToolChest>();
        Load();
        EXPECT_TRUE(chest->IsSequence("CLOSED"));
        SetTask("SCENE", 219);
        Touch(chest, tobin);
        EXPECT_TRUE(chest->IsSequence("CLOSED")) << "not yet";
        EXPECT_TRUE(camera->chain.empty());
        SetTask("SCENE", 220);
        Touch(chest, tobin);
        EXPECT_TRUE(chest->IsSequence("NOTOOLS"));
        EXPECT_EQ(GetTask("SCENE"), 230);
        EXPECT_EQ(camera->chain.size(), std::string(kind) == "C3DCutSceneCamera" ? 1u : 0u);
        if (!camera->chain.empty()) {
            EXPECT_EQ(camera->chain[0], "GOTKEY");
        }
        delete chest;
        delete camera;
    }
}

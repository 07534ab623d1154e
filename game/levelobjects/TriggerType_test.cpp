#include "game/levelobjects/TriggerType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/levelobjects/AITrigger.h"
#include "game/levelobjects/TriggerTestSupport.h"
#include "game/levelobjects/TriggerVolume.h"
#include "game/levels/LoadLevel.h"
#include "game/objects/ObjectList.h"
#include "game/vehicles/Sub.h"

using namespace trigger_test;

namespace {

/// An AI trigger that only records how it was started; its chain name may add a second kind.
class CRecordingAITrigger : public C3DAITrigger {
public:
    // The extra name has to add to the type names set by the base constructors, not replace them:
    // the BOTH row needs an object that answers to two kinds.
    CRecordingAITrigger(const char* tag, const char* extraType = nullptr)
    {
        if (extraType)
            SetTypeName(extraType);
        Name(ObjectTag, tag);
    }
    // Replaces the real start, so no depth is counted and NextTrigger is not followed.
    void CallTrigger(CGameObject* activator) override { log.push_back("called by " + Tag(activator)); }
    // Records the wrong branch: if the dispatch tried the camera kind first, "cut-scene" would
    // appear in the log.
    void StartCutScene() override { log.push_back("cut-scene"); }
    std::vector<std::string> log;
};

/// A scooter that may carry a rider.
class CTestScooter : public CTaskObject, public CChainRideable {
public:
    // Uses the tag that "DEFAULT" searches for. Both bases are needed: one makes it an object that
    // can be found, the other answers whether it has a rider.
    explicit CTestScooter(bool rider) : mRider(rider) { Name(ObjectTag, "C3DJEEP"); }
    bool HasRider() const override { return mRider; }

private:
    bool mRider;
};

class TriggerTypeTest : public TriggerTest {
protected:
    TriggerTypeTest() : TriggerTest("triggertype") {}
};

}  // namespace

TEST_F(TriggerTypeTest, constructionRegistersTheFivePropertiesAfterTheSpritesAndClearsTheSkip)
{
    // Set before the trigger is made, since it is the constructor itself that clears it.
    SkipChainFlag = 1;
    CChainKind t("C3DMusicTrigger", "M");
    EXPECT_EQ(SkipChainFlag, 0);
    EXPECT_TRUE(t.IsA("C3DTRIGGERTYPE"));
    EXPECT_TRUE(t.IsA("C3DTRIGGER"));  // the substring test every trigger kind answers

    std::vector<std::string> names;
    for (const SObjectProperty* p = t.FirstProperty(); p; p = p->next)
        names.push_back(p->name);
    const std::vector<std::string> tail = {"SpriteIndex", "Toggle", "ToggleObject", "NextTrigger", "FadeType", "FadeTime"};
    // Must stop the test when it fails: with fewer names than the tail, the subtraction below
    // would step before the start of the vector.
    ASSERT_GE(names.size(), tail.size());
    // Compares only the last six names, so properties registered before SpriteIndex do not matter
    // here.
    EXPECT_EQ(std::vector<std::string>(names.end() - long(tail.size()), names.end()), tail);
    EXPECT_EQ(t.Toggle, -1);
    EXPECT_STREQ(t.ToggleObject, "none");
    EXPECT_STREQ(t.NextTrigger, "none");
    EXPECT_EQ(t.FadeType, -1);
    EXPECT_FLOAT_EQ(t.FadeTime, 1.0f);
}

TEST_F(TriggerTypeTest, aNameStartsItsObjectByKindInTheDispatchOrder)
{
    auto* caller = new CChainKind("C3DCutSceneCamera", "CALLER");
    auto* music = new CChainKind("C3DMusicTrigger", "SONG");
    auto* camera = new CChainKind("C3DCutSceneCamera", "SHOT");
    auto* multi = new CChainKind("C3DMultiCutScene", "TALK");
    auto* ai = new CRecordingAITrigger("DIRECTOR");
    auto* both = new CRecordingAITrigger("BOTH", "C3DCutSceneCamera");  // AI trigger first
    auto* volume = new C3DTrigger;
    Name(volume->ObjectTag, "VOLUME");

    // Each row names the link, who hands on, whose log to read and what it must hold. The "song"
    // row shows that case is ignored, and the rows with a null caller show that nobody is passed
    // on as the activator.
    struct Row {
        const char* name;
        C3DTriggerType* caller;
        std::vector<std::string>* log;
        std::vector<std::string> expected;
    } rows[] = {
        {"SONG", caller, &music->log, {"music"}},
        {"song", caller, &music->log, {"music"}},
        {"SHOT", caller, &camera->log, {"cut-scene"}},
        {"TALK", caller, &multi->log, {"activated by CALLER"}},
        {"TALK", nullptr, &multi->log, {"activated by nobody"}},
        {"DIRECTOR", caller, &ai->log, {"called by CALLER"}},
        {"DIRECTOR", nullptr, &ai->log, {"called by nobody"}},
        {"BOTH", caller, &both->log, {"called by CALLER"}},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + (r.caller ? " from a caller" : " from nobody"));
        // Rows share logs, SONG and song for example, so each starts from an empty one.
        r.log->clear();
        CallNextTrigger(r.caller, r.name);
        EXPECT_EQ(*r.log, r.expected);
    }

    // A plain trigger volume is no chain kind, and a name nobody carries ends the chain.
    mTrace.clear();
    // The volume exists and is found, but its kind is not one a chain starts: it must not fire,
    // and a trace must say so.
    caller->CallNextTrigger("VOLUME");
    EXPECT_EQ(volume->FireCount, 0);
    EXPECT_NE(mTrace.lines().size(), 0u);
    mTrace.clear();
    caller->CallNextTrigger("NOBODY");
    EXPECT_TRUE(mTrace.contains("CallNextTrigger: no object named \"NOBODY\"; the chain stops"));
    // Links that failed must give their level back too, or later chains would start closer to the
    // limit.
    EXPECT_EQ(ChainDepth(), 0);
}

TEST_F(TriggerTypeTest, noneInAnyCaseEndsTheChainSilently)
{
    // If the name were looked up at all, this object would be found and would log "music".
    auto* music = new CChainKind("C3DMusicTrigger", "none");  // even an object of that name
    for (const char* name : {"none", "NONE", "None"}) {
        mTrace.clear();
        CallNextTrigger(nullptr, name);
        EXPECT_TRUE(music->log.empty());
        EXPECT_TRUE(services.calls.empty());
        EXPECT_TRUE(mTrace.lines().empty());
    }
    // A null name takes the same silent way out as "none".
    CallNextTrigger(nullptr, nullptr);
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(TriggerTypeTest, defaultWhileThePlayerHasControlOnlyReopensEffectsUnfreezesAndClearsTheSkip)
{
    auto* player = new CTestTobin;
    player->Frozen = 1;
    services.controlled = player;
    // A real song name, so the log below also proves that no song is started while the player has
    // control.
    services.music = "song.omt";
    SkipChainFlag = 1;
    for (const char* name : {"DEFAULT", "default"}) {
        services.calls.clear();
        player->Frozen = 1;
        SkipChainFlag = 1;
        KeyLatch = 0;
        CallNextTrigger(nullptr, name);
        EXPECT_EQ(services.joined(), "open SoundEffects.omt");
        EXPECT_EQ(SoundEffectsLoaded, 1);
        EXPECT_EQ(ObjectSoundsOn, 1);  // one gate
        EXPECT_EQ(player->Frozen, 0);
        EXPECT_EQ(SkipChainFlag, 0);
        // The early return comes before the latch, so it stays as it was.
        EXPECT_EQ(KeyLatch, 0);
    }
}

TEST_F(TriggerTypeTest, defaultHandsControlBackWithCatchUpLatchMusicVolumeAndEffects)
{
    auto* player = new CTestTobin;
    // Unturned, so 500 up and 500 back give exactly that point.
    player->SetPosition(100, 0, 1000);  // catch-up point (100, 500, 500)
    struct Row {
        const char* what;
        int32_t mode;
        int scooter;  // -1 none, 0 riderless, 1 ridden
        bool ship;
        float cameraDistance;
        std::string music;
        std::string expected;
        // Comes last with a default, so only the rows about a sub have to give it.
        int sub = -1;  // -1 none, 0 without a pilot, 1 piloted
    } rows[] = {
        {"walking, camera far", -1, -1, false, 1001, "none",
         "control TOB1 | camera 100 500 500 | music volume | open SoundEffects.omt"},
        {"walking, camera near", -1, -1, false, 999, "none", "control TOB1 | music volume | open SoundEffects.omt"},
        {"level music", -1, -1, false, 0, "level1.omt",
         "control TOB1 | song level1.omt | music channel 9 TOB1 | music volume | open SoundEffects.omt"},
        {"scooter ridden", 4, 1, false, 0, "none", "control C3DJEEP | music volume | open SoundEffects.omt"},
        {"scooter without rider", 4, 0, false, 0, "none", "control TOB1 | music volume | open SoundEffects.omt"},
        {"scooter mode, no scooter", 4, -1, false, 0, "none", "control TOB1 | music volume | open SoundEffects.omt"},
        {"rocket ship", 1, -1, true, 0, "none", "control C3DROCKETSHIP | music volume | open SoundEffects.omt"},
        {"rocket mode, no ship", 1, -1, false, 0, "none", "control TOB1 | music volume | open SoundEffects.omt"},
        {"another mode with a ship", 2, -1, true, 0, "none", "control TOB1 | music volume | open SoundEffects.omt"},
        {"in the sub he pilots", -1, -1, false, 0, "none", "control C3DSUB | music volume | open SoundEffects.omt", 1},
        {"by a sub without a pilot", -1, -1, false, 0, "none", "control TOB1 | music volume | open SoundEffects.omt", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Vehicles are built anew for each row and deleted at its end; one left over would be
        // found by the next row's search and could take control.
        CTestScooter* scooter = r.scooter < 0 ? nullptr : new CTestScooter(r.scooter == 1);
        CStandIn* ship = r.ship ? new CStandIn("C3DRocketShip", "C3DROCKETSHIP") : nullptr;
        C3DSub* sub = r.sub < 0 ? nullptr : new C3DSub;
        if (sub) {
            Name(sub->ObjectTag, "C3DSUB");
            // All vehicles stand where the player does, so the catch-up point is the same whoever
            // gets control.
            sub->SetPosition(100, 0, 1000);
            sub->Pilot = r.sub == 1 ? player : nullptr;
        }
        if (scooter)
            scooter->SetPosition(100, 0, 1000);
        if (ship)
            ship->SetPosition(100, 0, 1000);
        services.mode = r.mode;
        services.music = r.music;
        // With nobody in control the full handover runs; with the player left in control from the
        // row before, it would return early.
        services.controlled = nullptr;
        // Offset from the catch-up point along y alone, so cameraDistance is the exact distance:
        // 1001 is over the limit of 1000 and jumps, 999 and 0 do not.
        services.camera = {100, 500 + r.cameraDistance, 500, 1};
        services.calls.clear();
        player->Frozen = 1;
        KeyLatch = 0;
        SkipChainFlag = 1;
        SoundEffectsLoaded = 0;

        CallNextTrigger(nullptr, "DEFAULT");
        // The log also fixes the order: control first, then the camera, the song and its channel,
        // the volume, and the effects database last.
        EXPECT_EQ(services.joined(), r.expected);
        EXPECT_EQ(KeyLatch, 1);
        EXPECT_EQ(player->Frozen, 0);
        EXPECT_EQ(SkipChainFlag, 0);
        EXPECT_EQ(SoundEffectsLoaded, 1);
        delete scooter;
        delete ship;
        delete sub;
    }
}

TEST_F(TriggerTypeTest, defaultWithoutAPlayerStillRestoresVolumeEffectsAndTheSkip)
{
    SkipChainFlag = 1;
    services.openable.clear();  // the effects database does not open: the gate stays as it was
    CallNextTrigger(nullptr, "DEFAULT");
    EXPECT_EQ(services.joined(), "music volume | open SoundEffects.omt fails");
    EXPECT_EQ(SkipChainFlag, 0);
    // The gate was closed at the start and a failed open must not set it.
    EXPECT_EQ(SoundEffectsLoaded, 0);
    // The latch belongs to the handover, which needs a player, so it stays 0.
    EXPECT_EQ(KeyLatch, 0);
}

TEST_F(TriggerTypeTest, aChainThatLoopsStopsAtTheDepthGuardWithATrace)
{
    auto* a = new C3DAITrigger;
    auto* b = new C3DAITrigger;
    Name(a->ObjectTag, "LOOPA");
    Name(b->ObjectTag, "LOOPB");
    for (C3DAITrigger* t : {a, b})
        Name(t->ActivateBy, "none");
    Name(a->NextTrigger, "LOOPB");
    Name(b->NextTrigger, "LOOPA");
    // Far above the 32 firings each trigger gets here, 64 links shared by two.
    a->TimesToTrigger = b->TimesToTrigger = 1000;

    CallNextTrigger(nullptr, "LOOPA");
    EXPECT_EQ(ChainDepth(), 0);
    // The links alternate, each of them one level.
    EXPECT_EQ(a->FireCount + b->FireCount, kChainDepthLimit);
    int traces = 0;
    // Adds 1 for each line that begins with the text. The total must be 1, since refusals after
    // the first are silent.
    for (const auto& line : mTrace.lines())
        traces += line.find("ERROR: trigger chain deeper than 64 links") == 0;
    EXPECT_EQ(traces, 1);

    // The guard is spent only for the loop: the next chain runs again.
    a->FireCount = b->FireCount = 0;
    // Breaks the loop, so the second run has two links. It would not fire at all if the stop flag
    // had survived the first chain.
    Name(b->NextTrigger, "none");
    CallNextTrigger(nullptr, "LOOPA");
    EXPECT_EQ(a->FireCount, 1);
    EXPECT_EQ(b->FireCount, 1);
}

TEST_F(TriggerTypeTest, aLongStraightChainOfAITriggersRunsToItsEnd)
{
    // 33 links, each an AI trigger flipping a sign of its own, then "DEFAULT".
    auto* player = new CTestTobin;
    player->Frozen = 1;
    // Chosen to catch double counting: at two levels per link, 33 links would need 66 and hit the
    // limit of 64, while at one level each they fit with "DEFAULT" as the 34th.
    constexpr int kLinks = 33;
    std::vector<CStandIn*> signs;
    for (int i = 0; i < kLinks; ++i) {
        auto* t = new C3DAITrigger;
        Name(t->ObjectTag, ("LINK" + std::to_string(i)).c_str());
        Name(t->ActivateBy, "none");
        Name(t->NextTrigger, i + 1 < kLinks ? ("LINK" + std::to_string(i + 1)).c_str() : "DEFAULT");
        signs.push_back(new CStandIn("C3DSprite", ("SIGN" + std::to_string(i)).c_str()));
        // Each sign is tied to one link, so a link that is skipped or fires twice shows up by its
        // number in the check below.
        Name(t->ToggleObject, signs.back()->ObjectTag);
        t->Toggle = 1;
    }
    CallNextTrigger(nullptr, "LINK0");
    for (int i = 0; i < kLinks; ++i)
        EXPECT_EQ(signs[size_t(i)]->log, std::vector<std::string>{"next 1"}) << "link " << i;
    // Nobody had control at the start, so the player can be here only because "DEFAULT" ran and
    // handed it over.
    EXPECT_EQ(services.controlled, static_cast<CGameObject*>(player)) << "the chain reached DEFAULT";
    EXPECT_EQ(player->Frozen, 0);
    for (const auto& line : mTrace.lines())
        EXPECT_NE(line.find("ERROR: trigger chain deeper"), 0u) << line;
    EXPECT_EQ(ChainDepth(), 0);
}

TEST_F(TriggerTypeTest, stateSelectionTakesTheFirstExistingPairWhoseStateMatches)
{
    // Only ONE and TWO exist in this scene; GONE in the rows stands for a tag nobody carries.
    new CStandIn("C3DSprite", "ONE");
    new CStandIn("C3DSprite", "TWO");
    struct Row {
        const char* what;
        int32_t states[5];
        const char* objects[5];
        int32_t taskState;
        const char* expected;
    } rows[] = {
        {"defaults select nothing", {0, -1, -1, -1, -1}, {"none", "none", "none", "none", "none"}, 0, "nobody"},
        {"pair 0 at state 0", {0, -1, -1, -1, -1}, {"ONE", "none", "none", "none", "none"}, 0, "ONE"},
        {"pair 0 at another state", {0, -1, -1, -1, -1}, {"ONE", "none", "none", "none", "none"}, 5, "nobody"},
        {"the first match wins", {5, 5, -1, -1, -1}, {"TWO", "ONE", "none", "none", "none"}, 5, "TWO"},
        {"a missing object is passed over", {5, 5, -1, -1, -1}, {"GONE", "ONE", "none", "none", "none"}, 5, "ONE"},
        {"-1 never matches, even state -1", {-1, 3, 3, 3, -1}, {"ONE", "none", "GONE", "TWO", "none"}, -1, "nobody"},
        {"the last pair", {1, 1, 1, 1, 7}, {"none", "none", "none", "none", "two"}, 7, "TWO"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Made anew for each row, then all five pairs are overwritten, so nothing carries over
        // from the row before.
        SActivatePairs pairs;
        for (int i = 0; i < 5; ++i) {
            pairs.State[i] = r.states[i];
            Name(pairs.Object[i], r.objects[i]);
        }
        // Tag turns a null result into "nobody", which lets rows without a match use the same
        // comparison.
        EXPECT_EQ(Tag(pairs.Select(r.taskState)), r.expected);
    }
}

TEST_F(TriggerTypeTest, theSoundGateIsOneByte)
{
    // Written through one name and read through the other, in both directions, so a copy in place
    // of the reference would fail.
    SoundEffectsLoaded = 1;
    EXPECT_EQ(ObjectSoundsOn, 1);
    ObjectSoundsOn = 0;
    EXPECT_EQ(SoundEffectsLoaded, 0);
    EXPECT_TRUE(ReopenSoundEffects());
    EXPECT_EQ(ObjectSoundsOn, 1);
}

TEST_F(TriggerTypeTest, pageDownInTheEditorFollowsTheChainToTheNextLink)
{
    auto* t = new CChainKind("C3DCutSceneCamera", "FIRST");
    auto* next = new CStandIn("C3DSprite", "SECOND");
    next->SetPosition(1000, 50, 2000);
    Name(t->NextTrigger, "SECOND");
    services.selection = t;
    KeyDown[34] = 1;

    // Key and selection are already right, so edit mode is the one condition missing. The latch
    // must stay 0 as well.
    t->EditorUpdate(0.02f);  // not in edit mode
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(KeyLatch, 0);

    services.editMode = true;
    services.angles[1] = 4096;  // a quarter turn about y
    t->EditorUpdate(0.02f);
    EXPECT_EQ(KeyLatch, 1);
    // The offset (-20, 20, -100) turns to (100, 20, -20) and is added to the next link at (1000,
    // 50, 2000).
    EXPECT_EQ(services.joined(), "camera 1100 70 1980");

    services.calls.clear();
    // The key is still down and edit mode still on, so only the selection check can keep this
    // trigger quiet.
    services.selection = next;  // another object is selected
    t->EditorUpdate(0.02f);
    EXPECT_TRUE(services.calls.empty());
}

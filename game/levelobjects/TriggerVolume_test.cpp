#include "game/levelobjects/TriggerVolume.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/levelobjects/TriggerTestSupport.h"
#include "game/objects/3DAnimated.h"
#include "game/objects/ObjectList.h"

using namespace trigger_test;

namespace {

/// An animated activator that records its stop and sequences.
class CTestWalker : public C3DAnimated {
public:
    explicit CTestWalker(const char* tag) { Name(ObjectTag, tag); }
    void StopMotion() override { log.push_back("stop"); }
    void SetSequence(const char* name, int flag) override { log.push_back(std::string("seq ") + name + " " + std::to_string(flag)); }
    void Activate(CGameObject* by) override { log.push_back("activated by " + Tag(by)); }
    std::vector<std::string> log;
};

// Each test gets a new TARGET from SetUp. Tests that need another selection overwrite slot 0 after
// calling Volume.
class TriggerVolumeTest : public TriggerTest {
protected:
    TriggerVolumeTest() : TriggerTest("triggervolume") {}
    void SetUp() override
    {
        TriggerTest::SetUp();
        target = new CStandIn("C3DSprite", "TARGET");
    }
    /// A volume whose state-selected object is TARGET, so every firing shows there.
    C3DTrigger* Volume(const char* tag, const char* activateBy = "none")
    {
        auto* v = new C3DTrigger;
        Name(v->ObjectTag, tag);
        Name(v->ActivateBy, activateBy);
        // Slot 0 is the pair whose state defaults to 0, while the last pair defaults to -1.
        Name(v->Pairs.Object[0], "TARGET");
        return v;
    }
    // Grows by one for each activation TARGET receives; a test that fires several volumes clears
    // the log between them.
    size_t Fired() const { return target->log.size(); }

    CStandIn* target = nullptr;
};

}  // namespace

TEST_F(TriggerVolumeTest, constructionMakesAnEditorOnlyIntangibleSphereWithItsProperties)
{
    C3DTrigger t;
    EXPECT_EQ(t.ObjectID, kTriggerVolumeCode);
    EXPECT_TRUE(t.IsA("C3DTRIGGER"));
    EXPECT_FALSE(t.IsA("C3DTRIGGERTYPE"));  // a sibling of the chain kinds
    EXPECT_EQ(t.SpriteIndex, 0);
    EXPECT_EQ(t.SpriteSize, 50);
    EXPECT_EQ(t.EditorOnly, 1);
    EXPECT_FLOAT_EQ(t.GetDesignRadius(), 250.0f);
    EXPECT_FALSE(t.GetDesignPhysicsActive());
    EXPECT_TRUE(t.GetDesignCollisionEnabled());
    EXPECT_TRUE(t.GetDesignFlag3());
    EXPECT_TRUE(t.GetDesignIntangible());
    std::vector<std::string> names;
    bool after = false;
    for (const SObjectProperty* p = t.FirstProperty(); p; p = p->next) {
        // The flag is raised only after this check, so SpriteIndex itself is left out and the list
        // starts with the volume's own first property. Inherited properties ahead of it do not
        // affect the comparison.
        if (after)
            names.push_back(p->name);
        after = after || std::string(p->name) == "SpriteIndex";
    }
    const std::vector<std::string> expected = {
        "ActivateState0", "ActivateObject0", "ActivateState1", "ActivateObject1", "ActivateState2", "ActivateObject2",
        "ActivateState3", "ActivateObject3", "ActivateState4", "ActivateObject4", "ActivateAnim", "ActivateBy",
        "SoundDatabase", "SoundIndex", "NextTrigger", "PlayerControlled", "TimesToTrigger", "TouchActivated"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(t.Pairs.State[0], 0);
    EXPECT_EQ(t.Pairs.State[4], -1);
}

TEST_F(TriggerVolumeTest, acceptanceByNameAndByTheTriggerKinds)
{
    auto* player = new CTestTobin;
    auto* other = new CTestWalker("WALKER");
    // "none" is no wildcard and no special case in ActivateBy: it is compared as plain text, so an
    // object with that very tag is accepted.
    auto* literal = new CTestWalker("none");
    auto* camera = new CChainKind("C3DCutSceneCamera", "SHOT");
    // ActivateBy is NOBODY, yet V's notification still gets through, because V is itself a
    // trigger.
    auto* volume = Volume("OTHERVOLUME", "NOBODY");
    Name(volume->Pairs.Object[0], "none");  // notified back, it fires but selects nothing
    auto* ai = new CChainKind("C3DAITrigger", "DIRECTOR");  // a trigger type answers "C3DTRIGGER"
    struct Row {
        const char* what;
        const char* activateBy;
        bool touch;  // by contact with TouchActivated set, else Activate
        CGameObject* by;
        bool fires;
    } rows[] = {
        {"the player touching a default volume", "none", true, player, false},
        {"the player touching a volume for him", "TOB1", true, player, true},
        {"the player's name in another case", "tob1", false, player, true},
        {"another object", "TOB1", false, other, false},
        {"an object literally named none", "none", false, literal, true},
        {"a cut-scene camera activating", "none", false, camera, true},
        {"a volume activating", "none", false, volume, true},
        {"a chain trigger activating", "none", false, ai, true},
        {"a cut-scene camera touching", "SHOT", true, camera, false},
        {"a volume touching", "OTHERVOLUME", true, volume, false},
        {"nobody", "none", false, nullptr, false},
    };
    // A new volume for each row keeps FireCount and Firing from carrying over, and deleting it
    // leaves no earlier V behind.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        C3DTrigger* v = Volume("V", r.activateBy);
        // Set for the direct activations too, where it has no effect: only Touched reads it.
        v->TouchActivated = 1;
        target->log.clear();
        if (r.touch)
            v->Touched(r.by);
        else
            v->Activate(r.by);
        EXPECT_EQ(Fired(), r.fires ? 1u : 0u);
        delete v;
    }

    // Without TouchActivated a touch never fires.
    C3DTrigger* v = Volume("V", "TOB1");
    // The name matches here, so the refusal can come only from TouchActivated being 0.
    target->log.clear();
    v->Touched(player);
    EXPECT_EQ(Fired(), 0u);
}

TEST_F(TriggerVolumeTest, timesToTriggerOneFiresOnceForEveryActivator)
{
    auto* camera = new CChainKind("C3DCutSceneCamera", "SHOT");
    C3DTrigger* v = Volume("V");
    v->TimesToTrigger = 1;
    v->Activate(camera);
    v->Activate(camera);
    // The limit counts firings, not activators, so a newcomer is refused as well. V returns before
    // notifying OTHER, which would otherwise fire and add an entry to TARGET's log.
    v->Activate(Volume("OTHER"));
    EXPECT_EQ(Fired(), 1u);
    EXPECT_EQ(v->FireCount, 1);
}

TEST_F(TriggerVolumeTest, controlAndTheObjectNotified)
{
    auto* walker = new CTestWalker("WALKER");
    auto* car = new CTestWalker("CAR");
    // CAR is in control before each row. For "NULL" it is the one stopped, while WALKER, the
    // activator, is still notified; for "CAR" the notification goes to CAR and WALKER hears
    // nothing.
    struct Row {
        const char* playerControlled;
        std::string calls;
        CGameObject* controlledAfter;
        std::vector<std::string> walkerLog, carLog;
    } rows[] = {
        {"none", "", car, {"activated by V"}, {}},
        {"NULL", "control nobody", nullptr, {"activated by V"}, {"stop"}},
        {"WALKER", "control WALKER", walker, {"activated by V"}, {}},
        {"CAR", "control CAR", car, {}, {"activated by V"}},
        {"MISSPELT", "", car, {"activated by V"}, {}},  // treated as "none", with a trace
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.playerControlled);
        C3DTrigger* v = Volume("V", "WALKER");
        Name(v->PlayerControlled, r.playerControlled);
        // Restored for each row, since the previous one may have moved or removed control.
        services.controlled = car;
        services.calls.clear();
        walker->log.clear();
        car->log.clear();
        target->log.clear();
        mTrace.clear();
        v->Activate(walker);
        EXPECT_EQ(services.joined(), r.calls);
        EXPECT_EQ(services.controlled, r.controlledAfter);
        EXPECT_EQ(walker->log, r.walkerLog);
        EXPECT_EQ(car->log, r.carLog);
        EXPECT_EQ(Fired(), 1u);  // the later steps run in every case
        // Comparing two truth values demands the trace in the MISSPELT row and its absence in the
        // others.
        EXPECT_EQ(mTrace.contains("C3DTrigger V: PlayerControlled MISSPELT names no object; control stays"),
                  std::string(r.playerControlled) == "MISSPELT");
        delete v;
    }
}

TEST_F(TriggerVolumeTest, anAnimatedActivatorStopsAndPlaysActivateAnim)
{
    auto* walker = new CTestWalker("WALKER");
    C3DTrigger* v = Volume("V", "WALKER");
    Name(v->ActivateAnim, "LOOKUP");
    v->Activate(walker);
    // The order matters: the walker is stopped before the new sequence is set, and is notified
    // only after both.
    EXPECT_EQ(walker->log, (std::vector<std::string>{"stop", "seq LOOKUP 1", "activated by V"}));
}

TEST_F(TriggerVolumeTest, aClipHoldsTheChainUntilItEndsThenNextTriggerIsActivated)
{
    auto* camera = new CChainKind("C3DCutSceneCamera", "SHOT");
    auto* after = new CStandIn("C3DSprite", "AFTER");
    services.openable.insert("voices.omt");
    C3DTrigger* v = Volume("V");
    Name(v->SoundDatabase, "voices.omt");
    v->SoundIndex = 4;
    Name(v->NextTrigger, "AFTER");
    v->Activate(camera);
    EXPECT_EQ(services.joined(), "open voices.omt | play 4");
    EXPECT_EQ(Fired(), 0u);  // a clip replaces the state-selected object
    EXPECT_EQ(v->ClipChannel, 5);

    services.calls.clear();
    // Channel 5 is still listed as playing, so Update must leave the clip and the chain alone.
    v->Update(0.02f);
    EXPECT_TRUE(services.calls.empty());
    services.playing.clear();  // the clip ends
    v->Update(0.02f);
    // The voice database is closed before the effects one is opened again.
    EXPECT_EQ(services.joined(), "stop 5 release | close voices.omt | open SoundEffects.omt");
    EXPECT_EQ(after->log, std::vector<std::string>{"activated by V"});
    EXPECT_EQ(v->ClipChannel, -1);
    EXPECT_EQ(SoundEffectsLoaded, 1);
    services.calls.clear();
    // ClipRunning is 0 by now, so a further update neither closes anything nor activates AFTER a
    // second time.
    v->Update(0.02f);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(after->log.size(), 1u);
}

TEST_F(TriggerVolumeTest, aClipWithoutAChannelStillHandsOnAtTheNextUpdate)
{
    auto* camera = new CChainKind("C3DCutSceneCamera", "SHOT");
    auto* after = new CStandIn("C3DSprite", "AFTER");
    services.openable.insert("voices.omt");
    services.nextChannel = -1;  // no sound device
    C3DTrigger* v = Volume("V");
    Name(v->SoundDatabase, "voices.omt");
    Name(v->NextTrigger, "AFTER");
    v->Activate(camera);
    // One update is enough: channel -1 does not count as playing, and the hand-on depends on
    // ClipRunning rather than on a valid channel.
    v->Update(0.02f);
    EXPECT_EQ(after->log, std::vector<std::string>{"activated by V"});
}

TEST_F(TriggerVolumeTest, aClipDatabaseThatDoesNotOpenActsAsNoClip)
{
    auto* camera = new CChainKind("C3DCutSceneCamera", "SHOT");
    C3DTrigger* v = Volume("V");
    Name(v->SoundDatabase, "missing.omt");
    v->Activate(camera);
    // No "play" follows the failed open. ClipRunning stays 0, and Activate goes on to the
    // state-selected object, which is why TARGET is reached.
    EXPECT_EQ(services.joined(), "open missing.omt fails");
    EXPECT_EQ(Fired(), 1u);
    EXPECT_TRUE(mTrace.contains("C3DTrigger V: sound database missing.omt does not open"));
}

TEST_F(TriggerVolumeTest, aVolumeLinkIsActivatedWithItsOwnSelectionElseWithTheCaller)
{
    auto* camera = new CChainKind("C3DCutSceneCamera", "SHOT");
    auto* own = new CStandIn("C3DSprite", "OWN");
    // B selects nothing: A activates it with itself; B then notifies A back, which is a volume.
    C3DTrigger* a = Volume("A");
    Name(a->Pairs.Object[0], "B");
    C3DTrigger* b = Volume("B", "NOBODY");
    Name(b->Pairs.Object[0], "none");
    a->TimesToTrigger = b->TimesToTrigger = 1;
    // The camera fires A, which selects B. B has no selection, so A passes itself, and B accepts
    // it as a trigger despite NOBODY. B then notifies A, which refuses because it is still firing;
    // both counts stay at 1.
    a->Activate(camera);
    EXPECT_EQ(a->FireCount, 1);
    EXPECT_EQ(b->FireCount, 1);

    // C selects OWN: A' activates C with OWN, which C accepts by name.
    C3DTrigger* a2 = Volume("A2");
    Name(a2->Pairs.Object[0], "C");
    C3DTrigger* c = Volume("C", "OWN");
    Name(c->Pairs.Object[0], "OWN");
    a2->Activate(camera);
    EXPECT_EQ(c->FireCount, 1);
    // Two entries from one firing: C first notifies OWN as its activator, then activates it again
    // as its state-selected object.
    EXPECT_EQ(own->log, (std::vector<std::string>{"activated by C", "activated by C"}));
}

TEST_F(TriggerVolumeTest, volumesThatActivateEachOtherFireOnceEach)
{
    auto* camera = new CChainKind("C3DCutSceneCamera", "SHOT");
    C3DTrigger* a = Volume("A");
    C3DTrigger* b = Volume("B");
    Name(a->Pairs.Object[0], "B");
    Name(b->Pairs.Object[0], "A");
    // A selects B and passes B's own selection, A, as the activator. B notifies A, then selects A
    // in turn; A refuses both times because Firing is set, and the ring ends there.
    a->Activate(camera);
    EXPECT_EQ(a->FireCount, 1);
    EXPECT_EQ(b->FireCount, 1);
    EXPECT_EQ(ChainDepth(), 0);
    // A flag left set would silence its volume for good, so both must be back to 0 once the outer
    // call returns.
    EXPECT_EQ(a->Firing + b->Firing, 0);
    EXPECT_TRUE(mTrace.contains("C3DTrigger A: activated by B while it fires; ignored"));

    // Fired again later, each fires again.
    a->Activate(camera);
    // The refusal lasts only as long as one firing. TimesToTrigger is -1 here, so nothing else
    // limits the count.
    EXPECT_EQ(a->FireCount, 2);
    EXPECT_EQ(b->FireCount, 2);
}

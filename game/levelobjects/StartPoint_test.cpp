/*
 * Checks when a start point arms at its post-load and what its next update does with the script it
 * names. The fixture supplies a short cut-scene camera, INTRO, as the script and a plain sprite,
 * SIGN, as a target of the wrong type. The script tests choose the player's start point and who
 * has control, then call PostLoad and Update in the order of a level load. CameraTarget tells the
 * outcome: null while the script holds the level, the player once it is handed back.
 */
#include "game/levelobjects/StartPoint.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levelobjects/CutSceneCamera.h"
#include "game/levelobjects/CutSceneTestSupport.h"

using namespace cutscene_test;

namespace {
// snprintf cuts a tag that is too long for the field and still ends it with a null character.
void Name(CGameObject* o, const char* tag) { std::snprintf(o->ObjectTag, sizeof o->ObjectTag, "%s", tag); }

// Taking the array by reference keeps its size in N, so the text is cut to the field; a plain char
// pointer would not compile here.
template <size_t N>
void Set(char (&field)[N], const char* text)
{
    std::snprintf(field, N, "%s", text);
}

class StartPointTest : public CutSceneTest {
protected:
    StartPointTest() : CutSceneTest("startpoint") {}
    void SetUp() override
    {
        CutSceneTest::SetUp();
        auto* actor = new C3DAnimated;
        Name(actor, "ACTOR");
        // The script is a camera that looks at ACTOR and plays a short clip. With "DEFAULT" as its
        // next trigger, the level goes back to the player when it ends.
        intro = new C3DCutSceneCamera;
        Name(intro, "INTRO");
        Set(intro->CameraTargetName, "ACTOR");
        Set(intro->SoundDatabase, "voices.omt");
        intro->SoundIndex = kShortClip;
        Set(intro->PlayerControlled, "NULL");
        Set(intro->NextTrigger, "DEFAULT");
        // Its tag can be found, but it is no trigger type, so a start point naming it must not
        // arm.
        plain = new C3DSprite;
        Name(plain, "SIGN");
    }
    // Makes the start point but leaves PostLoad to the test, which first sets up the player and
    // who has control.
    C3DStartPoint* Point(const char* tag, const char* trigger)
    {
        auto* p = new C3DStartPoint;
        Name(p, tag);
        Set(p->StartTrigger, trigger);
        return p;
    }
    C3DCutSceneCamera* intro = nullptr;
    C3DSprite* plain = nullptr;
};
}  // namespace

TEST_F(StartPointTest, onlyThePlayersStartPointWithATriggerTypeScriptArmsAndTakesControl)
{
    struct Case {
        const char* what;
        const char* playerAt;
        const char* trigger;
        bool skipStart;
        bool armed;
    };
    // The first row has the player's name in lower case, so it also shows that the match ignores
    // case. Each of the other rows breaks one condition for arming.
    const Case cases[] = {
        {"the player's, a camera", "start1", "INTRO", false, true},
        {"another start point", "START2", "INTRO", false, false},
        {"skip-start set", "START1", "INTRO", true, false},
        {"a trigger that is no trigger type", "START1", "SIGN", false, false},
        {"no script", "START1", "none", false, false},
        {"a script that is not there", "START1", "NOWHERE", false, false},
    };
    for (const Case& k : cases) {
        Set(tobin->StartPoint, k.playerAt);
        tobin->SkipStart = k.skipStart;
        // Given back in every round, because a start point that arms takes control away.
        Control(tobin);
        auto* p = Point("START1", k.trigger);
        p->PostLoad();
        EXPECT_EQ(p->Armed, k.armed) << k.what;
        EXPECT_EQ(CameraTarget, k.armed ? nullptr : static_cast<CGameObject*>(tobin)) << k.what;
        // The flag outlives the load only when it was set and the start point is not the player's.
        // The one row that sets it matches START1, so 0 is expected in all of them; adding to 0
        // turns the bool into an int.
        EXPECT_EQ(tobin->SkipStart, 0 + (k.skipStart && !SameName(k.playerAt, "START1"))) << k.what;
        // Removed before the next round, so that two start points tagged START1 are not there
        // together.
        p->DeleteLater();
        DeleteMarkedObjects();
    }

    // The flag is used up by the matching start point even without a script; the next load arms.
    Set(tobin->StartPoint, "START1");
    tobin->SkipStart = 1;
    auto* p = Point("START1", "INTRO");
    p->PostLoad();
    EXPECT_FALSE(p->Armed);
    p->PostLoad();
    EXPECT_TRUE(p->Armed);

    // Nobody in control yet: a player made by the same load after the start point takes control
    // only at his own post-load, so he is the one checked. In a level without a player nothing
    // arms, and another object in control arms nothing either.
    struct Later {
        const char* what;
        const char* playerTag;
        bool otherInControl;
        bool armed;
    };
    // Holds control in the last row without being a player.
    auto* ship = new C3DSprite;
    Name(ship, "SHIP");
    const Later later[] = {
        {"the player's post-load comes later", kPlayerTag, false, true},
        {"a level without a player", "NOTOBIN", false, false},
        {"another object in control", kPlayerTag, true, false},
    };
    for (const Later& k : later) {
        // Under another tag the player is not found by kPlayerTag, which makes this a level
        // without a player as far as PostLoad can tell.
        Name(tobin, k.playerTag);
        Control(k.otherInControl ? static_cast<CGameObject*>(ship) : nullptr);
        auto* q = Point("START1", "INTRO");
        q->PostLoad();
        EXPECT_EQ(q->Armed, k.armed) << k.what;
        EXPECT_EQ(CameraTarget, k.otherInControl ? static_cast<CGameObject*>(ship) : nullptr) << k.what;
        q->DeleteLater();
        DeleteMarkedObjects();
    }
    Name(tobin, kPlayerTag);
}

TEST_F(StartPointTest, aStartPointBeforeAPlayerMadeByTheSameLoadStillStartsTheScript)
{
    // The level's order: the start point's post-load, then the player's, which takes control.
    Set(tobin->StartPoint, "START1");
    Control(nullptr);
    auto* p = Point("START1", "INTRO");
    p->PostLoad();
    ASSERT_TRUE(p->Armed);
    // Does what the player's post-load would do. It undoes the null target set while arming, so
    // Update has to clear the target a second time before it starts the script.
    Control(tobin);
    p->Update(1.0f / 30);
    EXPECT_TRUE(intro->Running);
    EXPECT_EQ(CameraTarget, nullptr) << "nobody steers during the intro";
    // Runs 0.1 s past the short clip, so that the script has ended and handed control on.
    Frames({p, intro}, kShortSeconds + 0.1);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin));
}

TEST_F(StartPointTest, anArmedStartPointStartsItsScriptOnceAtItsNextUpdate)
{
    Set(tobin->StartPoint, "START1");
    auto* p = Point("START1", "INTRO");
    p->PostLoad();
    ASSERT_TRUE(p->Armed);
    // Arming only takes control; the script itself waits for the first update.
    EXPECT_FALSE(intro->Running);
    p->Update(1.0f / 30);
    EXPECT_FALSE(p->Armed);
    EXPECT_TRUE(intro->Running) << "the camera is the chain's first link";
    Frames({p, intro}, kShortSeconds + 0.1);
    EXPECT_FALSE(intro->Running);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin));
    ExpectLevelSoundBack("after the opening script");
}

TEST_F(StartPointTest, aScriptThatIsGoneByTheFirstUpdateGivesTheLevelBackToThePlayer)
{
    Set(tobin->StartPoint, "START1");
    auto* p = Point("START1", "INTRO");
    p->PostLoad();
    ASSERT_EQ(CameraTarget, nullptr);
    // The script disappears between the post-load and the first update. Update looks the tag up
    // again instead of keeping a pointer, so it notices.
    intro->DeleteLater();
    DeleteMarkedObjects();
    // Emptied so that the error looked for below must come from this update.
    game->trace().clear();
    p->Update(1.0f / 30);
    EXPECT_TRUE(Traced("ERROR: StartTrigger not found"));
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin));
    EXPECT_FALSE(tobin->Frozen);
}

TEST_F(StartPointTest, anOpeningScriptWhoseFirstLinkDoesNotCarryTheChainOnGivesTheLevelBackToThePlayer)
{
    AddDeadEndLinks();
    Set(tobin->StartPoint, "START1");
    // Only chain kinds arm: the music trigger and the AI triggers.
    for (const char* first : {"SONG", "REFUSES", "ENDSNONE"}) {
        Control(tobin);
        auto* p = Point("START1", first);
        p->PostLoad();
        ASSERT_TRUE(p->Armed) << first;
        ASSERT_EQ(CameraTarget, nullptr) << first;
        // When the link's CallNextTrigger returns false, Update calls EndChain, so control must be
        // back with the player after this single call.
        p->Update(1.0f / 30);
        EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(tobin)) << first;
        p->DeleteLater();
        DeleteMarkedObjects();
    }
}

TEST_F(StartPointTest, editingTheStartPointTakesTheCameraAsItsArrivalView)
{
    auto* p = Point("START1", "none");
    // Three different values, so that swapped axes would show.
    GameViewPort->place(12, 34, 56);
    p->ApplyProperties();
    EXPECT_FLOAT_EQ(p->ViewportPx, 12);
    EXPECT_FLOAT_EQ(p->ViewportPy, 34);
    EXPECT_FLOAT_EQ(p->ViewportPz, 56);
    EXPECT_TRUE(p->EditorOnly);
    EXPECT_TRUE(p->IsA("C3DSTARTPOINT"));
    EXPECT_EQ(p->SpriteIndex, 5);
    // A sample from the first to the last of the properties that InitObject adds to the sprite's
    // own.
    for (const char* name : {"ViewportPx", "ViewportRz", "MusicDatabase", "MusicIndex", "StartTrigger"})
        EXPECT_NE(p->FindProperty(name), nullptr) << name;
}

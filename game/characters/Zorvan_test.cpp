/*
 * Drives the four kinds of alien through touches, state changes, shrinking, hiding and cut scenes,
 * and checks what each leaves behind. An alien is placed on a two-point patrol, pushed by a call
 * such as Touch, SetAIState or ShrinkCharacter, and then stepped with Update, Frame or Run.
 * Results are read from its own fields, from its shadow, shield and helmet, and from the sounds
 * double, which records the loops started and stopped. Tests that loop over cases mostly call
 * Fresh first, so that score and sounds of one row do not reach the next.
 */
#include "game/characters/Zorvan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "game/characters/EnemyTestSupport.h"
#include "game/characters/ZorvanHelmet.h"
#include "game/characters/ZorvanShield.h"
#include "game/core/BuildDefaults.h"
#include "game/levelobjects/AITrigger.h"
#include "game/objects/3DSpriteObject.h"

using namespace enemy_test;
using ai_test::kDt;

namespace {

// Fixture for the aliens. Its two patrol points name each other as the next one, so a patrol
// between them has no end and an alien left alone stays busy for as long as a test runs.
class ZorvanTest : public EnemyTest {
protected:
    void SetUp() override
    {
        EnemyTest::SetUp();
        ai_test::MakePoint("A1", 0, 1500, "A2");
        ai_test::MakePoint("A2", 0, 2500, "A1");
    }
    /// An alien on its round A1 -> A2, away from Tobin.
    template <class T = C3DZorvanGuard>
    T* Alien(float x = 0, float z = 800)
    {
        T* a = Place<T>("ALIEN", x, z);
        // The name is written before PostLoad, so the alien is set up with its round already
        // known; snprintf keeps it inside the fixed array.
        std::snprintf(a->PatrolPoint, sizeof a->PatrolPoint, "A1");
        a->PostLoad();
        return a;
    }
    /// An alien attacking Tobin with its loop running.
    C3DZorvanGuard* Attacking()
    {
        C3DZorvanGuard* a = Alien();
        // Entering the state starts the attack loop at once, with no Update needed, so callers can
        // read AttackChannel straight away.
        a->SetAIState(AI_ATTACK);
        return a;
    }
    static const std::function<C3DZorvan*()> kMakers[4];
};

// The order matters: the settings test pairs entry i with row i of its own table, so a new or
// moved maker needs the same change there.
const std::function<C3DZorvan*()> ZorvanTest::kMakers[4] = {
    [] { return new C3DZorvanGuard; }, [] { return new C3DZorvanSoldier; }, [] { return new C3DZorvanSpy; },
    [] { return new C3DFleetCommander; }};

}  // namespace

TEST_F(ZorvanTest, eachAlienHasTheSettingsOfItsRow)
{
    struct Case {
        const char* typeName;
        int32_t code;
        const char* anims[4];
        float radius, groundOffset;
        uint8_t flying, editorOnly;
        bool helmet;
    };
    // Guard and soldier differ here in name and code alone. The spy is the one with a helmet, and
    // the commander the one that does not fly and is marked for the editor.
    const Case cases[4] = {
        {"C3DZORVANGUARD", kZorvanGuardCode, {"WALK", "WALK", "WALK", "STOP"}, 90, 1, 1, 0, false},
        {"C3DZORVANSOLDIER", kZorvanSoldierCode, {"WALK", "WALK", "WALK", "STOP"}, 90, 1, 1, 0, false},
        {"C3DZORVANSPY", kZorvanSpyCode, {"STOP", "WALK", "STOP", "ATTACK"}, 60, 1.265f, 1, 0, true},
        {"C3DFLEETCOMMANDER", kFleetCommanderCode, {"STOP", "WALK", "STOP", "ATTACK"}, 60, 1.265f, 0, 1, false},
    };
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.typeName);
        C3DZorvan* a = kMakers[i]();
        EXPECT_TRUE(a->IsA("C3DZORVAN"));
        EXPECT_TRUE(a->IsA("C3DENEMY"));
        // The type name is a chain joined by underscores whose last piece is the most derived
        // class. Without an underscore rfind gives npos, and npos + 1 wraps to 0, so the whole
        // string is compared.
        const std::string chain = a->TypeName();
        EXPECT_EQ(chain.substr(chain.rfind('_') + 1), c.typeName);
        EXPECT_TRUE(mTrace.contains(std::string(c.typeName) + "()"));
        EXPECT_EQ(a->ObjectID, c.code);
        EXPECT_STREQ(a->IdleAnim, c.anims[0]);
        EXPECT_STREQ(a->MoveAnim, c.anims[1]);
        EXPECT_STREQ(a->RestAnim, c.anims[2]);
        EXPECT_STREQ(a->AttackAnim, c.anims[3]);
        EXPECT_STREQ(a->FlyAnim, "FLY");
        EXPECT_FLOAT_EQ(a->GetDesignRadius(), c.radius);
        EXPECT_FLOAT_EQ(a->GetDesignGroundOffsetFactor(), c.groundOffset);
        EXPECT_EQ(a->Flying, c.flying);
        EXPECT_EQ(a->EditorOnly, c.editorOnly);
        EXPECT_FLOAT_EQ(a->Speed, 200);
        EXPECT_EQ(a->CurrentState, AI_PATROL_LOOKOUT);
        EXPECT_EQ(a->AIState, AI_PATROL_LOOKOUT);
        EXPECT_FALSE(a->GetDesignAlignToGround());
        // -1 means that no attack loop is held; the sound tests below rely on the same value.
        EXPECT_EQ(a->AttackChannel, -1);
        EXPECT_TRUE(a->IsSequence("WALK"));
        ASSERT_NE(a->Shield, nullptr);
        EXPECT_TRUE(a->Shield->IsA("C3DBUBBLE"));
        EXPECT_EQ(a->Shield->ObjectID, kZorvanShieldCode);
        EXPECT_TRUE(a->Shield->GetDesignLevelBound());
        EXPECT_FALSE(a->Shield->IsSavedInLevel());
        EXPECT_FALSE(a->Shield->GetCollisionEnabled());
        ASSERT_NE(a->Shadow, nullptr);
        EXPECT_TRUE(a->Shadow->GetDesignLevelBound());
        EXPECT_EQ(a->Shadow->Width, kAlienShadowWidth);
        EXPECT_EQ(a->Shadow->Height, kAlienShadowHeight);
        EXPECT_EQ(a->Attachment != nullptr, c.helmet);
        if (c.helmet) {
            EXPECT_TRUE(a->Attachment->IsA("C3DZORHELMET"));
            EXPECT_EQ(a->Attachment->ObjectID, kZorHelmetCode);
            EXPECT_FALSE(a->Attachment->IsSavedInLevel());
            EXPECT_FALSE(a->Attachment->GetCollisionEnabled());
            EXPECT_FALSE(a->Attachment->GetPhysicsActive());
            EXPECT_FLOAT_EQ(a->Attachment->GetDesignRadius(), 10);
        }
    }
}

TEST_F(ZorvanTest, aBallInFlightStunsForTenPointsAndOtherTouchesDoNot)
{
    struct Case {
        const char* name;
        const char* typeName;
        bool onGround;
        bool stuns;
    };
    // The pickup row guards the type test: its name begins with that of the ball, so comparing
    // just the start of the name would stun here as well.
    const Case cases[] = {
        {"ball in flight", "C3DBaseball", false, true},
        {"ball on the ground", "C3DBaseball", true, false},
        {"baseball pickup", "C3DBaseballPickup", false, false},
        {"a box", "C3DBox", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        C3DZorvanGuard* a = Alien();
        auto* ball = new ai_test::CTarget("BALL", c.typeName);
        ball->SetOnGround(c.onGround);
        Touch(a, ball);
        EXPECT_EQ(Score, c.stuns ? 10 : 0);
        EXPECT_EQ(a->CurrentState, c.stuns ? AI_FLEE : AI_PATROL_LOOKOUT);
        // A stun raises the flee distance from the usual 1500 to 2200 and sets a five-second
        // timer; a touch that does not stun must leave both alone.
        EXPECT_FLOAT_EQ(a->FleeDistance, c.stuns ? 2200.0f : 1500.0f);
        EXPECT_FLOAT_EQ(a->FleeTimer, c.stuns ? 5.0f : 0.0f);
        EXPECT_EQ(sounds.Ids(), c.stuns ? std::vector<int32_t>{kStunSound} : std::vector<int32_t>{});
        if (c.stuns) {  // 5 s later it is back on its lookout
            Run(a, 5.1f);
            EXPECT_EQ(a->CurrentState, AI_PATROL_LOOKOUT);
        }
        delete a;
        delete ball;
    }
}

TEST_F(ZorvanTest, thePlayersTouchMakesItAlertAndNothingElse)
{
    C3DZorvanGuard* a = Alien();
    a->SetRotation(0, 180, 0);  // facing Tobin
    a->SetAIState(AI_SCAN);
    Touch(a, tobin);
    EXPECT_FLOAT_EQ(a->AlertTimer, 2.0f);
    EXPECT_EQ(a->CurrentState, AI_SCAN);  // the AI's touch reaction (scan to attack) does not apply
    // While alert it sees a cloaked player.
    tobin->Detectable = 0;
    EXPECT_TRUE(a->CanSeeTarget());
    // Just over the two seconds of alertness. The player is still cloaked, so losing sight of him
    // now shows that the alert timer was what made him visible.
    Run(a, 2.1f);
    EXPECT_FLOAT_EQ(a->AlertTimer, 0.0f);
    EXPECT_FALSE(a->CanSeeTarget());
}

TEST_F(ZorvanTest, attackingStartsOneLoopThatPatrollingStops)
{
    C3DZorvanGuard* a = Attacking();
    ASSERT_EQ(sounds.plays.size(), 1u);
    EXPECT_EQ(sounds.plays[0].id, kAttackLoopSound);
    EXPECT_TRUE(sounds.plays[0].loop);
    EXPECT_TRUE(sounds.plays[0].positional);
    EXPECT_EQ(a->AttackChannel, sounds.plays[0].channel);
    EXPECT_TRUE(a->IsSequence("STOP"));  // "ATTACK", then the attack slot
    a->Attack();                         // a loop already runs: no second one
    EXPECT_EQ(sounds.plays.size(), 1u);

    a->Pause();
    // A pause stops the sound but keeps the channel number in AttackChannel. That leftover value
    // tells an alien paused in mid-attack from a silent one, whose channel is -1, and Resume then
    // starts a new loop and stores its channel.
    EXPECT_EQ(sounds.stops, std::vector<int32_t>{a->AttackChannel});
    EXPECT_NE(a->AttackChannel, -1);
    a->Resume();
    EXPECT_EQ(sounds.plays.size(), 2u);
    EXPECT_EQ(sounds.plays[1].channel, a->AttackChannel);

    a->SetAIState(AI_PATROL_LOOKOUT);
    a->Update(kDt);
    EXPECT_EQ(a->AttackChannel, -1);

    // The player's touch stops it too.
    a->SetAIState(AI_ATTACK);
    EXPECT_NE(a->AttackChannel, -1);
    StopAlienAttackSound(a);
    EXPECT_EQ(a->AttackChannel, -1);
    // The function accepts any object: one that is not an alien, and null, must pass through
    // without effect.
    StopAlienAttackSound(tobin);
    StopAlienAttackSound(nullptr);
}

TEST_F(ZorvanTest, aShrunkAlienRefusesScanAndAttack)
{
    C3DZorvanGuard* a = Alien();
    ShrinkCharacter(a);
    // The flee factor has to be set as well as the shrinking, since the two calls together make up
    // what the ray does to its target.
    SetCharacterFleeFactor(a, 1.0f);  // as the shrink ray does
    a->SetAIState(AI_SCAN);
    EXPECT_EQ(a->CurrentState, AI_FLEE);
    EXPECT_TRUE(mTrace.contains("State 6 not set for ALIEN"));
    // Ten seconds is well inside the thirty that shrinking lasts, so the alien must still be small
    // and still fleeing.
    Run(a, 10.0f);
    EXPECT_EQ(a->CurrentState, AI_FLEE);
    EXPECT_TRUE(a->Shrunk);
}

TEST_F(ZorvanTest, theShrinkCryPlaysOnceOnlyWhenTheLoopWasRunning)
{
    for (bool looping : {true, false}) {
        SCOPED_TRACE(looping ? "attacking" : "patrolling");
        Fresh();
        C3DZorvanGuard* a = looping ? Attacking() : Alien();
        // Drops the record of the loop that Attacking started, so that the list below holds just
        // what shrinking plays.
        sounds.plays.clear();
        // A fixed draw of 0 makes the choice of cry predictable: it picks the first entry.
        services.randoms = {0};
        ShrinkCharacter(a);
        Run(a, 3.0f);
        EXPECT_EQ(sounds.Ids(), looping ? std::vector<int32_t>{kShrinkCrySounds[0]} : std::vector<int32_t>{});
        EXPECT_EQ(a->AttackChannel, -1);
        delete a;
    }
    // The draw picks the cry: d = ((r * 1001) >> 16) * 0.001.
    const std::pair<uint32_t, int32_t> draws[] = {{0, 243},     {16367, 243}, {16368, 244}, {32735, 244},
                                                  {32736, 245}, {49102, 245}, {49103, 246}, {65535, 246}};
    // The pairs sit on both sides of each quarter. For 16367 the product is 16383367, which shifts
    // down to 249 and gives 0.249, the first cry; 16368 gives 250 and so 0.25, the second. The
    // largest draw, 65535, reaches exactly 1.0 and must still pick the last cry.
    for (const auto& [r, id] : draws)
        EXPECT_EQ(ShrinkCryFor(r), id) << r;
}

TEST_F(ZorvanTest, itGrowsBackAfterThirtySecondsAlsoAtAFixedFrameTime)
{
    for (float dt : {0.02f, 0.25f, 0.1f}) {
        SCOPED_TRACE(dt);
        Fresh();
        auto* a = Alien<C3DZorvanSpy>();
        ShrinkCharacter(a);
        SetCharacterFleeFactor(a, 1.0f);
        // The first update after shrinking is what swaps the shadow to its small size and hides
        // the helmet.
        a->Update(dt);
        EXPECT_EQ(a->Shadow->Width, kShrunkShadowWidth);
        EXPECT_EQ(a->Shadow->Height, kShrunkShadowHeight);
        EXPECT_TRUE(a->Attachment->hidden());
        // With dt 0.25 this is 120 frames. One update is done above and the loop adds 118, so the
        // alien is checked at 29.75 s, still small, and again two frames later at 30.25 s. The
        // spare frame on either side absorbs the rounding of steps such as 0.1 that are not exact
        // in binary.
        const int frames = int(30.0f / dt + 0.5f);
        for (int i = 1; i < frames - 1; ++i)
            Frame(a, dt);
        EXPECT_TRUE(a->Shrunk) << a->ShrinkTimer;
        Frame(a, dt);
        Frame(a, dt);
        EXPECT_FALSE(a->Shrunk) << a->ShrinkTimer;
        EXPECT_FLOAT_EQ(a->ShrinkTimer, 0.0f);
        // Growing back must undo everything the shrinking changed, the flee factor included, or
        // the alien would not return to its lookout.
        EXPECT_FLOAT_EQ(a->FleeFactor, 0.0f);
        EXPECT_FLOAT_EQ(a->Speed, 200.0f);
        EXPECT_EQ(a->CurrentState, AI_PATROL_LOOKOUT);
        EXPECT_EQ(a->Shadow->Width, kAlienShadowWidth);
        EXPECT_EQ(a->Shadow->Height, kAlienShadowHeight);
        EXPECT_FALSE(a->Attachment->hidden());
        delete a;
    }
}

// Shrunk by the ray while attacking, an alien flees at 400 and stops 1500 from Tobin; shrunk on
// its round it flees at its own speed.
TEST_F(ZorvanTest, anAttackingShrunkAlienFleesFastToFifteenHundred)
{
    const struct Row {
        const char* name;
        bool attacking;
        float speed, fleeDistance;
    } rows[] = {{"attacking", true, 400, 1500}, {"on its round", false, 200, 900}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fresh();
        C3DZorvanGuard* a = r.attacking ? Attacking() : Alien();
        // 900 differs from the usual 1500, so a distance of 1500 afterwards can come only from the
        // attacking case setting it.
        a->FleeDistance = 900;
        ShrinkCharacter(a);  // what the shrink ray does
        SetCharacterFleeFactor(a, 1.0f);
        a->Update(kDt);
        EXPECT_EQ(a->CurrentState, AI_FLEE);
        EXPECT_FLOAT_EQ(a->FleeDistance, r.fleeDistance);
        EXPECT_FLOAT_EQ(a->Speed, r.speed);
        Frame(a);
        const OMedia3DVector v = a->GetVelocity();
        EXPECT_NEAR(std::hypot(v.x, v.z), r.speed, r.speed * 0.1f);
        // Ten seconds would carry it about 2000 units at speed 200 and 4000 at 400, far beyond
        // either flee distance, so being found at that distance shows that it stopped. The
        // tolerance is what it covers in a twentieth of a second.
        Run(a, 10.0f);
        const OMedia3DVector p = a->GetPosition(), t = tobin->GetPosition();
        EXPECT_NEAR(std::hypot(p.x - t.x, p.z - t.z), r.fleeDistance, r.speed * 0.05f) << "stands there";
        EXPECT_EQ(a->CurrentState, AI_FLEE);
        delete a;
    }
}

// A trigger may switch an attacking alien off or hide it, and a hide may come from its own show
// operation: its attack loop ends at once, a pause and resume do not bring it back, and a hidden
// alien that attacks again starts none.
TEST_F(ZorvanTest, aHiddenOrSwitchedOffAttackerFallsSilent)
{
    const struct Case {
        const char* name;
        int32_t triggerState;  // -1: no trigger, the alien's ShowObject(false)
        int32_t hide;          // the trigger's "AIHideObj"
    } cases[] = {
        {"switched off by a trigger", AI_DISABLED, -1},
        {"hidden by a trigger", AI_ATTACK, 1},
        {"hidden by its show operation", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        C3DZorvanGuard* a = Attacking();
        // Kept in a local because AttackChannel is back to -1 by the time the stop is looked up.
        const int32_t channel = a->AttackChannel;
        ASSERT_NE(channel, -1);
        if (c.triggerState >= 0) {
            auto* trigger = new C3DAITrigger;
            std::snprintf(trigger->ObjectTag, sizeof trigger->ObjectTag, "ALIENOFF");
            std::snprintf(trigger->ActivateBy, sizeof trigger->ActivateBy, "none");
            // The trigger finds its alien by tag, so this must match the name that Alien gives to
            // Place.
            std::snprintf(trigger->AITarget, sizeof trigger->AITarget, "ALIEN");
            trigger->AIState = c.triggerState;
            trigger->AIHideObj = c.hide;
            trigger->Activate(nullptr);
            delete trigger;
        } else {
            a->ShowObject(false);
        }
        Run(a, 0.5f);
        // All three rows end hidden, also the first, where the trigger sets no hide of its own and
        // the disabled state does it.
        EXPECT_TRUE(a->hidden());
        EXPECT_EQ(a->AttackChannel, -1);
        EXPECT_NE(std::find(sounds.stops.begin(), sounds.stops.end(), channel), sounds.stops.end());
        EXPECT_EQ(sounds.channels[channel], -1) << "the loop is not playing";
        a->Pause();
        a->Resume();
        // Leaving the attack first makes the next line a real change of state, which is where a
        // loop would normally start.
        a->SetAIState(AI_PATROL_LOOKOUT);
        a->SetAIState(AI_ATTACK);
        Run(a, 0.2f);
        // The one play on record is the start made by Attacking.
        EXPECT_EQ(sounds.plays.size(), 1u) << "no loop again";
        EXPECT_EQ(a->AttackChannel, -1);
        delete a;
    }
}

TEST_F(ZorvanTest, withoutAShadowInTheSoftwareBuildEveryStepIsSafe)
{
    // Set before any alien is made, because the constructor decides whether to create a shadow.
    SoftwareRendering = true;
    for (const auto& make : kMakers) {
        C3DZorvan* a = make();
        EXPECT_EQ(a->Shadow, nullptr);
        a->PostLoad();
        a->SetAIState(AI_ATTACK);
        ShrinkCharacter(a);
        // 130 frames of 0.25 s are 32.5 s, enough to pass through growing back, which would touch
        // the missing shadow.
        for (int i = 0; i < 130; ++i)
            Frame(a, 0.25f);
        EXPECT_FALSE(a->Shrunk);
        a->ShowObject(false);
        EXPECT_TRUE(a->hidden());
        // Hiding takes the alien out of collision as well as out of sight, and showing it must
        // bring its physics back.
        EXPECT_FALSE(a->GetCollisionEnabled());
        a->Update(kDt);
        a->ShowObject(true);
        EXPECT_FALSE(a->hidden());
        EXPECT_TRUE(a->GetPhysicsActive());
        delete a;
    }
}

TEST_F(ZorvanTest, theShadowFollowsTheGroundAndThePhysics)
{
    const float floor = -40.0f;
    // The service holds a pointer to the local, so the floor variable has to outlive every update
    // made in this test.
    services.floorY = &floor;
    C3DZorvanGuard* a = Alien(100, 700);
    a->Update(kDt);
    const OMedia3DVector s = a->Shadow->GetPosition();
    EXPECT_FLOAT_EQ(s.x, a->GetPosition().x);
    EXPECT_FLOAT_EQ(s.z, a->GetPosition().z);
    // The shadow lies 30 above the floor found beneath the alien, here at -10, and does not take
    // the alien's own height.
    EXPECT_FLOAT_EQ(s.y, floor + 30.0f);
    EXPECT_FALSE(a->Shadow->hidden());
    a->ShowObject(false);
    EXPECT_TRUE(a->Shadow->hidden());
    // An update places the shadow again, so this checks that it does not also bring it back while
    // its alien is hidden.
    a->Update(kDt);
    EXPECT_TRUE(a->Shadow->hidden());
    a->ShowObject(true);
    a->Update(kDt);
    EXPECT_FALSE(a->Shadow->hidden());
}

TEST_F(ZorvanTest, theHelmetRidesOnTheSpy)
{
    auto* spy = Alien<C3DZorvanSpy>(300, 900);
    spy->SetRotation(0, 45, 0);
    spy->Update(kDt);
    EXPECT_FLOAT_EQ(spy->Attachment->GetPosition().x, spy->GetPosition().x);
    EXPECT_FLOAT_EQ(spy->Attachment->GetPosition().z, spy->GetPosition().z);
    EXPECT_FLOAT_EQ(spy->Attachment->GetRotation().y, spy->GetRotation().y);
    // The helmet is hidden on its own while the spy stays visible, so showing the spy must pass
    // the call on even though the spy itself does not change.
    spy->Attachment->ShowObject(false);
    spy->ShowObject(true);
    EXPECT_FALSE(spy->Attachment->hidden());
}

TEST_F(ZorvanTest, theMouthMovesOnlyInCutScenesWhileTalking)
{
    struct Case {
        const char* name;
        std::function<C3DZorvan*()> make;
        bool controlled;
        const char* sequence;
        int flips;  // in one second
    };
    const Case cases[] = {
        {"soldier", [] { return new C3DZorvanSoldier; }, false, "TALK", 12},
        {"spy", [] { return new C3DZorvanSpy; }, false, "TALK", 12},
        {"commander", [] { return new C3DFleetCommander; }, false, "TALK", 9},
        {"guard", [] { return new C3DZorvanGuard; }, false, "TALK", 0},
        {"soldier in play", [] { return new C3DZorvanSoldier; }, true, "TALK", 0},
        {"soldier walking", [] { return new C3DZorvanSoldier; }, false, "WALK", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // MouthTexture is read through this class, and the cast is unchecked, so every maker in
        // the table must return something derived from it.
        auto* a = static_cast<C3DZorvanMember*>(c.make());
        a->PostLoad();
        a->SetAIState(AI_TALK);
        // Comes after SetAIState, which can pick an animation of its own and would replace this
        // one.
        a->SetSequence(c.sequence, 1);
        // A player under the camera stands for normal play and no camera target for a cut scene,
        // the condition for the mouth to move.
        CameraTarget = c.controlled ? static_cast<CGameObject*>(tobin) : nullptr;
        int flips = 0, last = a->MouthTexture;
        for (int i = 0; i < 100; ++i) {
            a->Update(0.01f);
            // Counts changes, not states. At an even pace, 12 changes in 100 steps of 0.01 s means
            // one every eighth step, and the commander's 9 means one every eleventh.
            flips += a->MouthTexture != last;
            last = a->MouthTexture;
        }
        EXPECT_EQ(flips, c.flips);
        delete a;
    }
}

TEST_F(ZorvanTest, onTheBonusLevelsTheSoldiersMouthDoesNotChange)
{
    // Both mouth states wear the same texture there, so a flip shows nothing.
    auto code4 = [](const char* t) { return int32_t(uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3])); };
    for (const char* code : {"VR01", "VR04", "VR08"}) {
        const int32_t c = code4(code);
        EXPECT_STREQ(SoldierTextureFile(c, 0), "vrzorsoldier.png") << code;
        EXPECT_STREQ(SoldierTextureFile(c, 1), "vrzorsoldier.png") << code;
    }
    // VR09 is here as the near miss: it shares the prefix of the bonus levels but gets the
    // ordinary pair of textures.
    for (const char* code : {"LV1B", "LEV1", "VR09", "LV5A"}) {
        const int32_t c = code4(code);
        EXPECT_STREQ(SoldierTextureFile(c, 0), "zorsold.png") << code;
        EXPECT_STREQ(SoldierTextureFile(c, 1), "zorsoldtalk.png") << code;
    }
    // There are two mouth slots, 0 and 1; an index beyond them yields null instead of a file name.
    EXPECT_EQ(SoldierTextureFile(0, 2), nullptr);
}

TEST_F(ZorvanTest, aSoldierMadeOnABonusLevelWearsTheBonusTextureInBothSlots)
{
    // The three pictures have different widths, 4, 8 and 16, so the width of a loaded canvas tells
    // which file went into the slot.
    WritePng("png/vrzorsoldier.png", 4, 4, 0xFF4080C0);
    WritePng("png/zorsold.png", 8, 8, 0xFF40C040);
    WritePng("png/zorsoldtalk.png", 16, 16, 0xFFC04040);
    struct Case {
        int32_t level;
        int widths[2];
    };
    const Case cases[] = {{int32_t(omt_FourCCFrom("VR03")), {4, 4}}, {int32_t(omt_FourCCFrom("LV1B")), {8, 16}}};
    for (const Case& c : cases) {
        // The level code has to be in place before the soldier is made, since its textures are
        // chosen during construction.
        level->ObjectID = c.level;
        auto* soldier = new C3DZorvanSoldier;
        for (int slot = 0; slot < 2; ++slot) {
            ASSERT_TRUE(soldier->Textures[slot].Canvas) << slot;
            EXPECT_EQ(soldier->Textures[slot].Canvas->get_width(), c.widths[slot]) << slot;
        }
        delete soldier;
    }
}

TEST_F(ZorvanTest, theCommanderIsShownByEveryTaskChange)
{
    auto* commander = Alien<C3DFleetCommander>();
    commander->ShowObject(false);
    // Hiding also switched collision off, so the task change has to restore both; a commander seen
    // but passed through would fail here.
    commander->SetTaskState(30);
    EXPECT_FALSE(commander->hidden());
    EXPECT_TRUE(commander->GetCollisionEnabled());
}

TEST_F(ZorvanTest, theShieldFlashesForATenthAndStandsBeforeItsAlien)
{
    C3DZorvanGuard* a = Alien(0, 1000);
    C3DZorvanShield* shield = a->Shield;
    shield->PostLoad();
    EXPECT_TRUE(shield->hidden());
    EXPECT_EQ(shield->get_blend_src(), 6);
    EXPECT_EQ(shield->get_blend_dest(), 1);
    // The shield is placed relative to the camera, so the test needs one: from the origin, an
    // alien at z 1000 gets its shield 100 nearer, at about 900, and 100 higher.
    sounds.hasCamera = true;
    sounds.camera = OMedia3DVector(0, 0, 0, 1);
    shield->Flash();
    EXPECT_FALSE(shield->hidden());
    a->Update(kDt);
    const OMedia3DVector s = shield->GetPosition(), p = a->GetPosition();
    EXPECT_NEAR(s.x, p.x, 0.01f);
    EXPECT_NEAR(s.z, p.z - 100.0f, 0.5f);
    EXPECT_NEAR(s.y, p.y + 100.0f, 0.5f);
    // Four steps of 0.02 make 0.08 s, short of the tenth of a second; the next step of 0.03 brings
    // it to 0.11 and ends the flash.
    for (int i = 0; i < 4; ++i)
        shield->Update(0.02f);
    EXPECT_FALSE(shield->hidden());
    shield->Update(0.03f);
    EXPECT_TRUE(shield->hidden());
    shield->Flash();
    // HideShield cuts a flash short without waiting for its time to run out.
    shield->HideShield();
    EXPECT_TRUE(shield->hidden());
    // In the editor, where every other sprite shows itself, it stays out of the way.
    shield->EditorUpdate(kDt);
    EXPECT_TRUE(shield->hidden());
}

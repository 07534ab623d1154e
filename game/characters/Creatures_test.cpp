/*
 * Builds the shrinkable creatures on the enemy fixture and checks them from construction through
 * play. A table compares their settings with expected values, and two tests drive the helpers that
 * shrink an object, make it flee or change its run animation, including on objects those helpers
 * must ignore. The Ludovic tests work through the shared task list: the scene value is written
 * first, then his handlers look up the clones by tag and change them. The mutant fish test moves
 * the fish by hand between updates to show that its height is put back.
 */
#include "game/characters/Creatures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/characters/EnemyTestSupport.h"
#include "game/characters/TalkingCharacters.h"

using namespace enemy_test;
using ai_test::kDt;

namespace {
class CreatureTest : public EnemyTest {};
}  // namespace

TEST_F(CreatureTest, eachCreatureHasTheSettingsOfItsRow)
{
    // The table has five animation slots while a creature's row names four: the fly slot is the
    // extra one. It is expected to stay "FLY" for four of the creatures, and only the mutant fish
    // has "WALK" there.
    struct Case {
        std::function<C3DCreature*()> make;
        const char* typeName;
        int32_t code;
        const char* anims[5];  // idle, move, fly, rest, attack
        bool carries;
        int32_t pic;
        float speed, visibleRange, fov, fleeFactor;
        uint8_t flying;
        int32_t state;
        uint8_t editorOnly;
    };
    // A creature that carries no pickup is expected to have -1 as its picture number, so the two
    // columns have to change together. Ludovic alone is editor-only, and the mutant fish alone
    // flies and starts in the scan state.
    const Case cases[] = {
        {[] { return new C3DHoskelFish; }, "C3DHOSKELFISH", kHoskelFishCode, {"STOP", "WALK", "FLY", "STOP", "WALK"},
         true, 12, 200, 2000, 90, 0.5f, 0, AI_WAIT, 0},
        {[] { return new C3DDino; }, "C3DDINO", kDinoCode, {"STOP", "WALK", "FLY", "STOP", "WALK"}, true, 14, 400, 2500,
         90, 0.5f, 0, AI_WAIT, 0},
        {[] { return new C3DGirlEatingPlant; }, "C3DGIRLEATINGPLANT", kGirlEatingPlantCode,
         {"STOP", "WALK", "FLY", "STOP", "WALK"}, true, 2, 200, 2500, 90, 0.5f, 0, AI_WAIT, 0},
        {[] { return new C3DLudovic; }, "C3DLUDOVIC", kLudovicCode, {"STOP", "WALK", "FLY", "STOP", "ATTACK"}, false, -1,
         200, 2500, 90, 0, 0, AI_WAIT, 1},
        {[] { return new C3DMutantFish; }, "C3DMUTANTFISH", kMutantFishCode, {"WALK", "WALK", "WALK", "WALK", "WALK"},
         false, -1, 200, 1500, 300, 0, 1, AI_SCAN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typeName);
        C3DCreature* o = c.make();
        EXPECT_TRUE(o->IsA("C3DENEMY"));
        EXPECT_TRUE(o->IsA("C3DAI"));
        EXPECT_TRUE(IsShrinkableEnemy(o));
        const std::string chain = o->TypeName();
        // The type name is a chain joined by underscores, and the last piece is the object's own
        // type. With no underscore, rfind gives npos, npos + 1 wraps to 0 and the whole text is
        // compared.
        EXPECT_EQ(chain.substr(chain.rfind('_') + 1), c.typeName);
        EXPECT_EQ(o->ObjectID, c.code);
        EXPECT_STREQ(o->IdleAnim, c.anims[0]);
        EXPECT_STREQ(o->MoveAnim, c.anims[1]);
        EXPECT_STREQ(o->FlyAnim, c.anims[2]);
        EXPECT_STREQ(o->RestAnim, c.anims[3]);
        EXPECT_STREQ(o->AttackAnim, c.anims[4]);
        EXPECT_EQ(o->CarriesPickup, c.carries);
        EXPECT_EQ(o->PIC_NUMBER, c.pic);
        EXPECT_FLOAT_EQ(o->Speed, c.speed);
        EXPECT_FLOAT_EQ(o->VisibleRange, c.visibleRange);
        EXPECT_FLOAT_EQ(o->FOV, c.fov);
        EXPECT_FLOAT_EQ(o->FleeFactor, c.fleeFactor);
        EXPECT_EQ(o->Flying, c.flying);
        // The running state and the stored one must agree right after construction, before a load
        // has touched either.
        EXPECT_EQ(o->CurrentState, c.state);
        EXPECT_EQ(o->AIState, c.state);
        EXPECT_EQ(o->EditorOnly, c.editorOnly);
        EXPECT_EQ(o->Shrunk, 0);
        EXPECT_EQ(o->AnimsLoaded, 1);  // loaded once at construction
        delete o;
    }
    // The trace text is a setting of its own: the fish is traced in mixed case although its type
    // name is in capitals, and Ludovic's has brackets after it.
    EXPECT_TRUE(mTrace.contains("C3DHoskelFish"));
    EXPECT_TRUE(mTrace.contains("C3DLUDOVIC()"));
}

TEST_F(CreatureTest, theDinoAndLudovicTakeTheirSizeWithTheirSequences)
{
    // No load happens here, so size and ground offset have to be in place when the constructor
    // returns.
    auto* dino = new C3DDino;
    EXPECT_FLOAT_EQ(dino->GetDesignRadius(), 400.0f);
    EXPECT_FLOAT_EQ(dino->GetDesignGroundOffsetFactor(), 0.25f);
    auto* ludovic = new C3DLudovic;
    EXPECT_FLOAT_EQ(ludovic->GetDesignRadius(), 20.0f);
    EXPECT_FLOAT_EQ(ludovic->GetDesignGroundOffsetFactor(), 0.6f);
    auto* mutant = new C3DMutantFish;
    EXPECT_FLOAT_EQ(mutant->GetDesignRadius(), 10.0f);
    EXPECT_TRUE(mutant->IsSequence("WALK"));
    EXPECT_TRUE(dino->IsSequence("STOP"));
}

TEST_F(CreatureTest, theShrinkRayMakesACreatureFleeShrunkAndItStaysShrunk)
{
    auto* plant = Place<C3DGirlEatingPlant>("PLANT", 0, 300);
    // Both state fields are overwritten because the constructor leaves this creature waiting, and
    // the test wants it scanning before the ray hits.
    plant->AIState = plant->CurrentState = AI_SCAN;
    plant->PostLoad();
    ShrinkCharacter(plant);
    // The constructor gave the plant a flee factor of 0.5. It is raised to 1 after the shrinking,
    // and the shrunk state must survive that.
    SetCharacterFleeFactor(plant, 1.0f);
    EXPECT_TRUE(IsCharacterShrunk(plant));
    EXPECT_EQ(CharacterState(plant), AI_FLEE);
    EXPECT_FLOAT_EQ(plant->ShrinkTimer, kShrinkSeconds);
    EXPECT_TRUE(plant->IsSequence("SHRINK"));

    plant->SetAIState(AI_SCAN);  // refused while shrunk
    plant->SetAIState(AI_ATTACK);
    EXPECT_EQ(plant->CurrentState, AI_FLEE);

    // It runs from Tobin, stands still once 1500 away and stays shrunk for good.
    Run(plant, 40.0f);
    const OMedia3DVector p = plant->GetPosition();
    // At speed 200, 40 seconds would carry the plant 8000 units, so the upper bound proves that it
    // stopped. The bound allows a tenth of a second of overshoot: 200 * 0.1 = 20, so z must end
    // between 1500 and 1520.
    EXPECT_GT(p.z, 1500.0f);
    EXPECT_LT(p.z, 1500.0f + 200.0f * 0.1f);
    EXPECT_EQ(plant->CurrentState, AI_FLEE);
    EXPECT_TRUE(plant->Shrunk);
    // The timer is still at its full value after 40 seconds: it does not count down for this
    // creature, which is why the shrinking lasts.
    EXPECT_FLOAT_EQ(plant->ShrinkTimer, kShrinkSeconds);
    EXPECT_FLOAT_EQ(plant->GetVelocity().z, 0.0f);
}

TEST_F(CreatureTest, thePlayersSeamsLeaveOtherObjectsAlone)
{
    // Three kinds of object have to be refused: a talking character that is not an enemy, a plain
    // target with no AI, and null.
    auto* dusty = new C3DDusty;
    auto* box = new ai_test::CTarget("BOX");
    auto* fish = Place<C3DHoskelFish>("FISH");
    EXPECT_FALSE(IsShrinkableEnemy(dusty));
    EXPECT_FALSE(IsShrinkableEnemy(box));
    EXPECT_FALSE(IsShrinkableEnemy(nullptr));
    // -1 stands for "no state" because 0 is a real one: it is the attack state in the clone test
    // below.
    EXPECT_EQ(CharacterState(box), -1);
    EXPECT_EQ(CharacterState(nullptr), -1);
    // These calls have nothing to change. For null the test is simply that they return.
    ShrinkCharacter(box);
    ShrinkCharacter(nullptr);
    FleeCharacter(box, 500, 5);
    SetCharacterFleeFactor(nullptr, 1);
    SetCharacterRunAnimation(nullptr, "RUNSHRUNK");
    EXPECT_FALSE(IsCharacterShrunk(box));

    // The player's touch: it flees 500 away for 5 s, then goes back to its state.
    fish->AIState = fish->CurrentState = AI_PATROL_LOOKOUT;
    FleeCharacter(fish, 500, 5);
    // The state, distance and timer are read before a frame runs, so the timer must still hold the
    // full 5 seconds.
    EXPECT_EQ(CharacterState(fish), AI_FLEE);
    EXPECT_FLOAT_EQ(fish->FleeDistance, 500);
    EXPECT_FLOAT_EQ(fish->FleeTimer, 5);
    SetCharacterRunAnimation(fish, "RUNSHRUNK");
    // The new name goes into the move slot, and since the fish is already fleeing the playing
    // sequence must change at once, with no update in between.
    EXPECT_STREQ(fish->MoveAnim, "RUNSHRUNK");
    EXPECT_TRUE(fish->IsSequence("RUNSHRUNK"));
}

TEST_F(CreatureTest, ludovicsClonesWaitAtScene90AndAttackWhenHisSceneEnds)
{
    auto* ludovic = Place<C3DLudovic>("LUDOVIC");
    ludovic->PostLoad();
    EXPECT_TRUE(ludovic->hidden());

    struct Clone {
        const char* tag;
        bool ai;
    };
    // CLONE3, CLONE5 and CLONE6 are left out on purpose: a gap in the numbers must not keep CLONE4
    // and CLONE7 from waking. CLONE2 exists but is no AI, so it can be shown but has no state to
    // set.
    const Clone clones[] = {{"CLONE1", true}, {"CLONE2", false}, {"CLONE4", true}, {"CLONE7", true}};
    std::vector<CGameObject*> made;
    for (const Clone& c : clones) {
        CGameObject* o = c.ai ? static_cast<CGameObject*>(Place<ai_test::CTestAI>(c.tag))
                              : static_cast<CGameObject*>(new ai_test::CTarget(c.tag));
        if (c.ai) {
            auto* ai = static_cast<C3DAI*>(o);
            ai->AIState = ai->CurrentState = AI_DISABLED;
        }
        dynamic_cast<C3DAnimated*>(o)->ShowObject(false);
        made.push_back(o);
    }
    // Writes the clones as one line in the order they were made, visibility then state, with "-"
    // for the one without AI. Disabled reads as 8, waiting as 1 and attacking as 0, so a sleeping
    // AI clone gives "hidden:8 ".
    auto states = [&] {
        std::string s;
        for (CGameObject* o : made) {
            auto* ai = dynamic_cast<C3DAI*>(o);
            s += std::string(dynamic_cast<C3DAnimated*>(o)->hidden() ? "hidden" : "shown") + ":" +
                 (ai ? std::to_string(ai->CurrentState) : "-") + " ";
        }
        return s;
    };
    struct Step {
        int32_t scene;
        bool endTalk;
        const char* want;
    };
    // The steps build on each other. Scene 89 must change nothing by either route; the task value
    // 90 shows the clones waiting, and the last step expects those same clones, still shown, to go
    // from 1 to 0.
    const Step steps[] = {
        {89, false, "hidden:8 hidden:- hidden:8 hidden:8 "},
        {89, true, "hidden:8 hidden:- hidden:8 hidden:8 "},
        {90, false, "shown:1 shown:- shown:1 shown:1 "},
        {90, true, "shown:0 shown:- shown:0 shown:0 "},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.scene) + (s.endTalk ? " end" : " task"));
        // EndTalk takes no value, so the scene has to be in the task list before the call.
        SetTask("SCENE", s.scene);
        if (s.endTalk)
            ludovic->EndTalk();
        else
            ludovic->SetTaskState(s.scene);
        EXPECT_EQ(states(), s.want);
    }
    EXPECT_TRUE(mTrace.contains("CLONE2 is no AI: no state set"));
}

TEST_F(CreatureTest, ludovicWritesHisTaskBackOnRestore)
{
    auto* ludovic = Place<C3DLudovic>("LUDOVIC");
    std::snprintf(ludovic->TaskName, sizeof ludovic->TaskName, "SCENE");
    // The task is set before the clone exists, so this notification cannot wake it. The clone is
    // then made and hidden, which leaves RestoreState as the only call that can show it, by
    // writing the same 90 again.
    SetTask("SCENE", 90);
    auto* clone = Place<ai_test::CTestAI>("CLONE3");
    clone->ShowObject(false);
    // Restoring notifies every follower of the task, Ludovic too: his clone wakes.
    ludovic->RestoreState();
    EXPECT_EQ(GetTask("SCENE"), 90);
    EXPECT_EQ(clone->CurrentState, AI_WAIT);
    EXPECT_FALSE(clone->hidden());
}

TEST_F(CreatureTest, theMutantFishSwimsAtItsDesignHeight)
{
    auto* fish = new C3DMutantFish;
    // 2000 along z from the origin is farther than the fish's visible range of 1500, and z must be
    // unchanged at the end.
    fish->SetDesignPosition(0, 300, 2000);
    fish->PostLoad();
    fish->SetVelocity(0, 120, 0);
    for (int i = 0; i < 20; ++i) {
        fish->Update(kDt);
        const OMedia3DVector v = fish->GetVelocity();
        // Moves the fish by its own velocity plus 5 units upwards a frame. Over 20 frames the
        // extra alone would lift it 100 units if Update did not correct the height.
        fish->MoveBy(v.x * kDt, v.y * kDt + 5.0f, v.z * kDt);
    }
    // The loop ends with a move, so one more update is needed to bring the fish back to 300 before
    // the position is read.
    fish->Update(kDt);
    EXPECT_FLOAT_EQ(fish->GetPosition().y, 300.0f);
    EXPECT_FLOAT_EQ(fish->GetPosition().z, 2000.0f);
    EXPECT_FALSE(fish->GetOnGround());
    EXPECT_TRUE(fish->IsSequence("WALK")) << "off the ground it swims on with its one sequence";
}

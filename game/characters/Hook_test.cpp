// The hook patrols its points at its own speed and cancels gravity every frame.
#include <gtest/gtest.h>

#include "game/characters/AITestSupport.h"
#include "game/characters/Hook.h"
#include "game/levels/ObjectFactory.h"

using namespace ai_test;

namespace {
class HookTest : public AITest {
protected:
    void SetUp() override
    {
        AITest::SetUp();
        // The hook loads these files from its constructor, so they must exist before a test
        // creates one.
        WriteFile("ASE/hook.ase", scene_test::BoxFigureAse(3));
        WritePng("png/fan.png", 4, 4, 0xff808080u);
    }
};

TEST_F(HookTest, madeFromItsCodeItPatrolsAtOnce)
{
    // Cleared so that the line found below comes from this creation.
    mTrace.clear();
    auto* hook = dynamic_cast<C3DHook*>(CreateObject(kHookCode));
    ASSERT_NE(hook, nullptr);
    EXPECT_TRUE(mTrace.contains("C3DHOOK()"));
    const std::string chain = hook->TypeName();
    // The type name is a chain joined by underscores and kept in capitals; the part after the last
    // underscore is the class itself.
    EXPECT_EQ(chain.substr(chain.rfind('_') + 1), "C3DHOOK");
    EXPECT_TRUE(hook->IsA("C3DAI"));
    EXPECT_FLOAT_EQ(hook->Speed, 250.0f);
    EXPECT_EQ(hook->CurrentState, AI_PATROL);
    EXPECT_EQ(hook->AIState, AI_PATROL);
    EXPECT_FLOAT_EQ(hook->TurnRates.x, 1.0f);
    EXPECT_FLOAT_EQ(hook->TurnRates.y, 1.0f);
    EXPECT_FLOAT_EQ(hook->TurnRates.z, 1.0f);
    EXPECT_TRUE(hook->GetDesignPhysicsActive());
    EXPECT_TRUE(hook->GetDesignCollisionEnabled());
    EXPECT_FALSE(hook->GetDesignCollidesWithWorld());
    EXPECT_FALSE(hook->GetDesignFollowsGround());
    EXPECT_EQ(hook->GetCollisionKind(), 2);
    EXPECT_FLOAT_EQ(hook->GetDesignRadius(), 100.0f);
    EXPECT_STREQ(hook->GetAnimName(), "DEFAULT");
    EXPECT_NE(hook->Textures[0].Material, nullptr);
    delete hook;
}

TEST_F(HookTest, itFliesLevelRoundItsPatrolPoints)
{
    C3DPatrolPoint* a = MakePoint("A", 0, 1000, "B");
    C3DPatrolPoint* b = MakePoint("B", 1000, 1000, "none");
    auto* hook = new C3DHook;
    hook->SetPosition(0, 0, 0);
    std::snprintf(hook->PatrolPoint, sizeof hook->PatrolPoint, "A");
    // No object here has this tag, so no target draws the hook away from its points.
    std::snprintf(hook->TargetName, sizeof hook->TargetName, "NOBODY");
    hook->StuckCheck = 0;
    hook->ResetObject();
    hook->PostLoad();
    std::string visited;
    CGameObject* last = nullptr;
    float reachedA = 0;
    for (float t = 0; t < 20.0f; t += kDt) {
        Frame(hook);
        ASSERT_FLOAT_EQ(hook->GetAcceleration().y, -CPhysics::Gravity.y) << "at " << t;
        if (hook->CurrentPatrolPoint && hook->CurrentPatrolPoint != last) {
            visited += std::string(hook->CurrentPatrolPoint->ObjectTag) + " ";
            last = hook->CurrentPatrolPoint;
        }
        const OMedia3DVector v = hook->GetVelocity();
        const float speed = std::sqrt(v.x * v.x + v.z * v.z);
        EXPECT_TRUE(speed < 0.01f || std::fabs(speed - 250.0f) < 0.5f) << speed;  // still at a turn
        // A counts as reached at the moment the hook turns to B, so the first frame with B as its
        // current point is recorded; 0 means not yet. (1000 - 110) / 250 puts that moment near
        // 3.56 s.
        if (!reachedA && last && std::string(last->ObjectTag) == "B")
            reachedA = t;
    }
    // A lies 1000 away; it counts as reached from the arrival distance (110) on.
    EXPECT_NEAR(reachedA, (1000.0f - 110.0f) / 250.0f, 0.1f);
    // The first eight characters are four visits: B names no next point, and the hook goes back to
    // A, the start of its chain.
    EXPECT_EQ(visited.substr(0, 8), "A B A B ");
    delete hook;
    delete a;
    delete b;
}
}  // namespace

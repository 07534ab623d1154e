// Test helpers for the characters: fake services, an AI that records its hooks and animation
// starts, a stand-in player and a target, and a frame loop that moves AIs by their velocity.
#pragma once
#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "game/characters/AI.h"
#include "game/characters/AIServices.h"
#include "game/characters/PatrolPoint.h"
#include "game/levels/GameType.h"
#include "game/objects/SceneTestSupport.h"
#include "game/physics/Physics.h"

namespace ai_test {

inline constexpr float kDt = 0.02f;

/// Ray tests answer `wall` (or the real world when `realWorld`); random numbers come from a queue
/// (32768 when empty); sounds are recorded.
class CFakeAIServices : public CAIServices {
public:
    CFakeAIServices() { SetAIServices(this); }
    ~CFakeAIServices() override { SetAIServices(nullptr); }

    bool LineHitsWorld(const OMedia3DVector& from, const OMedia3DVector& to) override
    {
        ++lineTests;
        return realWorld ? CAIServices::LineHitsWorld(from, to) : wall;
    }
    bool ProbeWorld(const OMedia3DVector& from, const OMedia3DVector& to, OMedia3DVector* hit) override
    {
        if (realWorld)
            return CAIServices::ProbeWorld(from, to, hit);
        if (floorY && hit)
            *hit = OMedia3DVector(from.x, *floorY, from.z, 1);
        return floorY != nullptr;
    }
    uint32_t Random() override
    {
        if (randoms.empty())
            return 32768;
        const uint32_t r = randoms.front();
        randoms.pop_front();
        return r;
    }
    int32_t PlaySound(int32_t channel, int32_t id, bool loop) override
    {
        (void)channel, (void)loop;
        sounds.push_back(id);
        return 0;
    }

    bool wall = false;
    bool realWorld = false;
    const float* floorY = nullptr;
    int lineTests = 0;
    std::deque<uint32_t> randoms;
    std::vector<int32_t> sounds;
};

/// Records the hooks and every animation start as "name ".
class CTestAI : public C3DAI {
public:
    CTestAI() { CopyTag("AI1"); }
    void CopyTag(const char* tag) { std::snprintf(ObjectTag, sizeof ObjectTag, "%s", tag); }
    void SetSequence(const char* name, int flag) override
    {
        anims += std::string(name) + " ";
        C3DAI::SetSequence(name, flag);
    }
    void Attack() override
    {
        hooks += "attack ";
        C3DAI::Attack();
    }
    void OnRestAnim() override { hooks += "rest "; }
    void OnMoveAnim() override { hooks += "move "; }
    void OnIdleAnim() override { hooks += "idle "; }
    void OnFlyAnim() override { hooks += "fly "; }
    void FacingTarget() override { hooks += "facing "; }
    void OnTemporaryTargetEnd() override { hooks += "tempend "; }
    void Clear() { anims.clear(), hooks.clear(); }
    std::string anims, hooks;
};

/// A plain animated object as a target, tagged as asked.
class CTarget : public C3DAnimated {
public:
    explicit CTarget(const char* tag = "TOB1", const char* typeName = nullptr)
    {
        if (typeName)
            SetTypeName(typeName);
        std::snprintf(ObjectTag, sizeof ObjectTag, "%s", tag);
    }
};

inline C3DPatrolPoint* MakePoint(const char* tag, float x, float z, const char* next, float wait = 0.0f,
                                 const char* waitAnim = "none")
{
    auto* p = new C3DPatrolPoint;
    std::snprintf(p->ObjectTag, sizeof p->ObjectTag, "%s", tag);
    std::snprintf(p->NextPatrolPoint, sizeof p->NextPatrolPoint, "%s", next);
    std::snprintf(p->WaitAnim, sizeof p->WaitAnim, "%s", waitAnim);
    p->WaitTime = wait;
    p->SetPosition(x, 0, z);
    return p;
}

/// The base of the AI tests: the scene, fake services, gravity, and a game that runs.
class AITest : public scene_test::SceneTest {
protected:
    AITest() : SceneTest("ai") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        CPhysics::Gravity = {0, -800, 0, 0};
        CameraTarget = nullptr;
    }
    void TearDown() override
    {
        CameraTarget = nullptr;
        CurrentGame = nullptr;
        SceneTest::TearDown();
    }
    /// An AI on the ground at (x, 0, z).
    CTestAI* MakeAI(float x = 0, float z = 0, int32_t state = AI_WAIT)
    {
        auto* ai = new CTestAI;
        ai->SetPosition(x, 0, z);
        ai->SetOnGround(true);
        ai->AIState = state;
        ai->CurrentState = state;
        return ai;
    }
    /// One frame: the AI's update, then its velocity moves it over the flat ground.
    static void Frame(C3DAI* ai, float dt = kDt)
    {
        ai->Update(dt);
        const OMedia3DVector v = ai->GetVelocity();
        ai->MoveBy(v.x * dt, 0, v.z * dt);
        ai->SetOnGround(true);
    }
    static void Run(C3DAI* ai, float seconds, float dt = kDt)
    {
        for (float t = 0; t < seconds; t += dt)
            Frame(ai, dt);
    }
    static bool Finite(const OMedia3DVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

    CFakeAIServices services;
};

}  // namespace ai_test

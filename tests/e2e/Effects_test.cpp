// The lab's effects in the running game, by keys and mouse only: the smoke, the lamp's turning
// beam with its glow, the pulsing light and its switch pad, and the leaves that fall when Tobin
// walks into them; with a capture of each.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/levelobjects/Leaves.h"
#include "game/levelobjects/LightCone.h"
#include "game/levelobjects/LightObj.h"
#include "game/levelobjects/Smoke.h"
#include "game/objects/ObjectList.h"
#include "game/ui/HudFunctions.h"
#include "tests/driver/DemoGameTest.h"
#include "tools/mkdemo/EffectsData.h"

namespace {
constexpr int kEnter = 13;

class LabEffects : public DemoGameTest {
protected:
    LabEffects() : DemoGameTest("gam/level5a.gam") {}
    template <class T>
    static T* Find(const char* tag)
    {
        return dynamic_cast<T*>(FindObjectByTag(tag));
    }
    static int PuffsInTheAir(const C3DSmoke* smoke)
    {
        int n = 0;
        for (const C3DSmokePuff* p : smoke->Puffs)
            n += p && p->Active && !p->hidden();
        return n;
    }
};
}  // namespace

TEST_F(LabEffects, smokeTheLampsBeamAndGlowThePulsingLightAndTheLeavesFallingOnTobin)
{
    PastTheSplashAndTheWelcome();
    auto* smoke = Find<C3DSmoke>("SMOKE1");
    auto* cone = Find<C3DLightCone>("LAMPCONE");
    auto* light = Find<C3DLightObj>("LIGHT1");
    auto* leaves = Find<C3DLeaves>("LEAVES1");
    ASSERT_TRUE(smoke && cone && light && leaves);
    ASSERT_NE(cone->Corona, nullptr);

    // The smoke rises: puffs go up one after another and climb.
    ASSERT_TRUE(PlayUntil([&] { return PuffsInTheAir(smoke) >= 3; }, 8.0));
    Play(0.5);  // the third may have just left; give the first its climb
    float highest = 0;
    for (const C3DSmokePuff* p : smoke->Puffs)
        if (p->Active && !p->hidden())
            highest = std::max(highest, p->GetPosition().y - smoke->GetPosition().y);
    EXPECT_GT(highest, 20.0f);
    Play(2.0);
    Capture("effects-smoke");

    // The beam sweeps round; when it points at the camera its glow lights.
    ASSERT_TRUE(PlayUntil([&] { return !cone->Corona->hidden() && cone->Corona->get_color().alpha > 0.5f; }, 8.0));
    // Caught at its brightest, as the beam comes straight at the camera.
    for (float last = 0; !cone->Corona->hidden() && cone->Corona->get_color().alpha > last;)
        last = cone->Corona->get_color().alpha, Frame();
    Capture("effects-cone");
    ASSERT_TRUE(PlayUntil([&] { return cone->Corona->hidden(); }, 8.0)) << "and goes out as it turns on";

    // The light pulses over its 2 s.
    float low = 1, high = 0;
    for (int i = 0; i < 60; ++i) {
        Frame();
        low = std::min(low, light->get_color().alpha);
        high = std::max(high, light->get_color().alpha);
    }
    EXPECT_LT(low, 0.2f);
    EXPECT_GT(high, 0.8f);
    ASSERT_TRUE(PlayUntil([&] { return light->get_color().alpha > 0.8f; }, 2.0));
    Capture("effects-light");

    // Onto the switch pad: the light goes off.
    ASSERT_TRUE(light->Activated);
    EXPECT_TRUE(WalkTo(mkdemo::kLabLightSwitchX, mkdemo::kLabLightSwitchZ, 40.0f, 15.0, [&] { return !light->Activated; }));
    EXPECT_FALSE(light->Activated);
    EXPECT_TRUE(light->hidden());
    // Looking back where it shone, once any message that came up meanwhile is answered.
    while (IsPopupOpen())
        Press(kEnter), Play(0.5);
    TurnTo(HeadingTowards(light->GetPosition().x, light->GetPosition().z));
    Play(0.3);
    EXPECT_TRUE(light->hidden());
    Capture("effects-light-off");

    // Into the leaves: they fall.
    // They fall by themselves too, after a random wait: any such fall is let end, and then it is
    // Tobin who shakes them.
    ASSERT_TRUE(PlayUntil([&] { return !leaves->Blowing; }, 8.0));
    leaves->IdleCountdown = 1000;
    const float top = leaves->GetPosition().y;
    EXPECT_TRUE(WalkTo(mkdemo::kLabLeavesX, mkdemo::kLabLeavesZ, 40.0f, 20.0, [&] { return bool(leaves->Blowing); }));
    ASSERT_TRUE(leaves->Blowing);
    Play(0.6);
    EXPECT_LT(leaves->GetPosition().y, top - 40.0f);
    Capture("effects-leaves");
    Play(7.0);
    EXPECT_FALSE(leaves->Blowing);
}

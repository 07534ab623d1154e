// The second chapter's other inhabitants in the running game: the base's furnishings, pickups and
// aliens, and the cave's creatures, each made where its level file puts it; the characters wait
// there, off the road, and Tobin arrives unhurt. Captures of each group, as a player walking by
// would see it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/characters/AI.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerScore.h"
#include "game/ui/HudFunctions.h"
#include "tests/driver/DemoGameTest.h"
#include "tools/mkdemo/BaseExtrasData.h"
#include "tools/mkdemo/ChapterTwoData.h"
#include "tools/mkdemo/HazardsData.h"

namespace {
constexpr int kEnter = 13;

int32_t Code(const char* s)
{
    return int32_t(uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
                   uint32_t(uint8_t(s[3])));
}

class Extras : public DemoGameTest {
protected:
    Extras() : DemoGameTest(std::string("gam/") + mkdemo::kBaseLevelFile) {}
    static int32_t CurrentLevel() { return CurrentGame ? CurrentGame->ObjectID : 0; }
    template <class F>
    bool PlayUntil(F done, double seconds)
    {
        for (int i = 0; i < int(seconds * 30) && !done(); ++i)
            Frame();
        return done();
    }
    /// Into `file` at `start`, any question of its start answered, on foot.
    void Enter(const char* file, const char* start, const char* code)
    {
        Tobin()->PlayerLoadLevel(file, start);
        ASSERT_TRUE(PlayUntil([&] { return CurrentLevel() == Code(code) && FadeIdle; }, 8.0));
        Play(1.0);
        if (IsPopupOpen())
            Press(kEnter);
        if (Tobin()->RocketShip && CameraTarget != static_cast<CGameObject*>(Tobin()))
            LeaveTheRocket();
        Play(2.0);
    }
    /// Each object of `objects` is in the running level near its place; the characters wait.
    static void ExpectStanding(const std::vector<mkdemo::DemoObject>& objects)
    {
        for (const mkdemo::DemoObject& d : objects) {
            CGameObject* o = FindObjectByTag(d.tag);
            ASSERT_NE(o, nullptr) << d.tag;
            EXPECT_EQ(o->ObjectID, Code(d.code)) << d.tag;
            if (auto* ai = dynamic_cast<C3DAI*>(o)) {
                EXPECT_EQ(ai->CurrentState, AI_WAIT) << d.tag;
                EXPECT_FALSE(ai->hidden()) << d.tag;
                const OMedia3DVector p = o->GetPosition();
                EXPECT_LT(std::hypot(p.x - d.x, p.z - d.z), 100.0f) << d.tag << " stays where it was put";
                EXPECT_GT(p.y, -20.0f) << d.tag << " is above the floor, not fallen through it";
                EXPECT_LT(p.y, 400.0f) << d.tag;
            }
        }
    }
    /// The frame seen from `eye` toward `at`, the camera held back for that frame.
    void CaptureFrom(const OMedia3DVector& eye, const OMedia3DVector& at, const std::string& name)
    {
        SeenFrom(eye, at, [&] { Capture("extras-" + name); });
    }
};

TEST_F(Extras, theBaseAndTheCaveHoldTheirNewcomersWhereThePlayerPassesAndTheyLetHimBy)
{
    PastTheSplashAndTheWelcome();
    ASSERT_NE(Tobin(), nullptr);
    Enter(mkdemo::kBaseLevelFile, mkdemo::kBaseFromRace, "LV5A");
    Energy = 100.0f;
    Play(3.0);
    ExpectStanding(mkdemo::BaseExtras());
    EXPECT_FLOAT_EQ(Energy, 100.0f) << "nothing reaches him at the arrival";

    using V = OMedia3DVector;
    const mkdemo::ExtraPlace a = mkdemo::kBaseAliens;
    CaptureFrom(V(a.x - 700, 250, a.z + 100, 1), V(a.x, 150, a.z, 1), "1-base-aliens");
    CaptureFrom(V(20000, 250, 1000, 1), V(mkdemo::kBaseWestX, 60, 1000, 1), "2-base-west-wall");
    CaptureFrom(V(20000, 250, 1000, 1), V(mkdemo::kBaseEastX, 60, 1000, 1), "3-base-east-wall");
    CaptureFrom(V(20000, 300, 1100, 1), V(mkdemo::kBaseGate.x, 150, mkdemo::kBaseGate.z, 1), "4-base-by-the-gate");
    CaptureFrom(V(20300, 300, 3000, 1), V(mkdemo::kBaseGate.x - 700, 0, 2600, 1), "5-base-yard");

    Enter(mkdemo::kHazardsLevelFile, mkdemo::kCaveFromBase, "LV3B");
    Energy = 100.0f;
    Play(3.0);
    ExpectStanding(mkdemo::CaveExtras());
    EXPECT_FLOAT_EQ(Energy, 100.0f) << "the creatures keep to their corner";
    const mkdemo::ExtraPlace* c = mkdemo::kCaveCreatures;
    const char* names[] = {"6-cave-dino", "7-cave-plant", "8-cave-ludovic", "9-cave-mutant-fish"};
    for (int i = 0; i < 4; ++i)
        CaptureFrom(V(c[i].x + 300, 220, c[i].z + 350, 1), V(c[i].x, 30, c[i].z, 1), names[i]);
}
}  // namespace

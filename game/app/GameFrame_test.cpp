/*
 * Runs single frames of a headless game and checks what reaches its objects: the update, then the
 * two transform calls, whether the game is paused or not, and nothing when the frame's interval is
 * out of range. Probe objects write down each call they hear, and the tests compare those records
 * after a pass. The probes are made with new and left to the game, which deletes its objects when
 * it shuts down, so the HeadlessGame has to exist first. The pause flags are globals, so a test
 * that sets them puts them back before it ends.
 */
#include "game/engine/GameViewPort.h"

#include <gtest/gtest.h>

#include <string>

#include "game/engine/Gfx.h"
#include "game/levels/GameType.h"
#include "game/objects/TaskObject.h"
#include "game/physics/Physics.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/scene/OMediaLayer.h"

namespace {
std::string sFrameLog;  // what every probe heard, in the order the frame told them: "Ua" is a's update

// Each call is recorded twice: in the probe's own string, for what one object heard, and with the
// tag in the shared log, the only place where the order between objects shows.
class CFrameProbe : public CTaskObject {
public:
    explicit CFrameProbe(char tag = '?') : mTag(tag) {}
    void Update(float dt) override
    {
        hear('U');
        lastDt = dt;
    }
    void PositionChanged() override { hear('P'); }
    void RotationChanged() override { hear('R'); }
    std::string heard;
    float lastDt = 0;

private:
    void hear(char what)
    {
        heard.push_back(what);
        sFrameLog.push_back(what);
        sFrameLog.push_back(mTag);
    }
    char mTag;
};
}  // namespace

TEST(FrameObjects, everyObjectUpdatesThenRefreshesItsTransformEachFrame)
{
    HeadlessGame g;
    auto* a = new CFrameProbe('a');
    auto* b = new CFrameProbe('b');
    auto* c = new CFrameProbe('c');
    // The log outlives a test, so whatever earlier probes wrote has to go before the counting
    // below.
    sFrameLog.clear();
    g.pass(0.02);
    for (CFrameProbe* o : {a, b, c})
        EXPECT_EQ(o->heard, "UPR");
    EXPECT_NEAR(a->lastDt, 0.02f, 1e-6f);
    // All updates first, then all transforms: no object refreshes before the last one has updated.
    const size_t lastUpdate = sFrameLog.rfind('U');
    // Tags are lower case or '?', so a search for the capitals U, P and R finds calls and no tags.
    const size_t firstRefresh = sFrameLog.find_first_of("PR");
    ASSERT_NE(lastUpdate, std::string::npos);
    ASSERT_NE(firstRefresh, std::string::npos);
    EXPECT_LT(lastUpdate, firstRefresh) << sFrameLog;
    // Three probes, three calls each, two characters a call: 18. A repeated call would pass the
    // order checks above but not this one.
    EXPECT_EQ(sFrameLog.size(), 3u * 3u * 2u) << sFrameLog;
}

TEST(FrameObjects, aPausedGameStillUpdatesItsObjects)
{
    HeadlessGame g;
    auto* o = new CFrameProbe;
    PauseNeverSet = 0;
    GamePaused = 1;
    ASSERT_FALSE(IsGameRunning());
    g.pass(0.02);
    EXPECT_EQ(o->heard, "UPR");
    GamePaused = 0;
    PauseNeverSet = 1;
}

TEST(FrameObjects, aDroppedFrameReachesNoObject)
{
    HeadlessGame g;
    auto* o = new CFrameProbe;
    // Both ends of the range are dropped: one full second is already too long, and zero has
    // nothing to advance.
    g.pass(1.0);
    g.pass(0.0);
    EXPECT_EQ(o->heard, "");
}

TEST(FrameObjects, pausingStopsTheFallButNotTheUpdates)
{
    HeadlessGame g;
    auto* o = new CFrameProbe;
    o->SetDesignPosition(0, 1000, 0);
    CPhysics::Add3DObject(o);  // no terrain: it falls freely under gravity
    struct Step {
        bool paused;
        bool falls;
    } steps[] = {{false, true}, {true, false}, {true, false}, {false, true}};
    // Two paused steps in a row show that the fall stays stopped, and the last step that it
    // resumes.
    for (const Step& s : steps) {
        PauseNeverSet = 0;
        GamePaused = s.paused ? 1 : 0;
        float before = o->GetPosition().y;
        o->heard.clear();
        g.pass(0.02);
        EXPECT_EQ(o->GetPosition().y < before, s.falls) << "paused " << s.paused;
        EXPECT_EQ(o->heard, "UPR") << "paused " << s.paused;  // updates run either way
    }
    GamePaused = 0;
    PauseNeverSet = 1;
}

TEST(FrameGate, whilePausedTheSkyStillFollowsTheCamera)
{
    HeadlessGame g;
    PauseNeverSet = 0;
    GamePaused = 1;
    ASSERT_FALSE(IsGameRunning());
    // A turned camera gives a matrix other than the identity, so a sky left alone would be
    // noticed.
    GameViewPort->set_angles(0, 4096, 0);
    g.pass();
    float want[16];
    BuildSkyMatrix(0, 4096, 0, want);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(SkyLayer->matrix()[i], want[i], 1e-6f) << "element " << i;
    GamePaused = 0;
    PauseNeverSet = 1;
}

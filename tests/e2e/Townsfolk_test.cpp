// The street's townsfolk in the running game, in both builds: every one of the eight is made by
// his own class, shown on the street, standing on the pavement; the walkers walk their rounds and
// the others stay where they stand. Captures of the pavements north and south of the arrival and
// of each of them close up.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "game/characters/AI.h"
#include "game/characters/TalkingCharacters.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/objects/ObjectList.h"
#include "game/shell/Editor.h"
#include "game/ui/HudFunctions.h"
#include "tests/driver/DemoGameTest.h"
#include "tools/mkdemo/MachinesData.h"

namespace {

class Townsfolk : public DemoGameTest {
protected:
    Townsfolk() : DemoGameTest("gam/level1c.gam") {}

    /// A frame seen from `eye` toward `at`, written as a capture; the chase camera is held back.
    void CaptureFrom(const OMedia3DVector& eye, const OMedia3DVector& at, const std::string& name)
    {
        SeenFrom(eye, at, [&] { Capture("townsfolk-" + name); });
    }
    void EnterStreet() { EnterLevel(mkdemo::kStreetFile); }
};

struct Person {
    const char* tag;
    int32_t code;
    const char* busy;  // what a walker does where he stops on his round; null for one who stands
};
const Person kPeople[] = {
    {"DUSTY", omt_FourCCFrom("3DUS"), "PHONE"}, {"GRETA", omt_FourCCFrom("3GRE"), nullptr},
    {"VERL", omt_FourCCFrom("3VRL"), nullptr},  {"OLAF", omt_FourCCFrom("3OLA"), nullptr},
    {"MIRA", omt_FourCCFrom("3MOM"), nullptr},  {"NESSA", omt_FourCCFrom("3NES"), "PHONE"},
    {"BRASK", omt_FourCCFrom("3BRA"), "PICK"},  {"MEGABARON", omt_FourCCFrom("3MEG"), nullptr},
};
}  // namespace

TEST_F(Townsfolk, everyOneIsShownOnThePavementAndTheWalkersWalkTheirRounds)
{
    EnterStreet();
    ASSERT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
    std::map<std::string, OMedia3DVector> from;
    for (const Person& p : kPeople) {
        SCOPED_TRACE(p.tag);
        auto* who = dynamic_cast<C3DTalkingCharacter*>(FindObjectByTag(p.tag));
        ASSERT_NE(who, nullptr);
        EXPECT_EQ(who->ObjectID, p.code);
        EXPECT_FALSE(who->hidden()) << "shown on the street";
        from[p.tag] = who->GetPosition();
    }
    Play(6.0);
    for (const Person& p : kPeople) {
        SCOPED_TRACE(p.tag);
        CGameObject* who = FindObjectByTag(p.tag);
        const OMedia3DVector at = who->GetPosition();
        const float moved = std::hypot(at.x - from[p.tag].x, at.z - from[p.tag].z);
        if (p.busy)
            EXPECT_GT(moved, 200.0f) << "on his round";
        else
            EXPECT_LT(moved, 20.0f) << "stands";
        EXPECT_GT(std::fabs(at.x), 600.0f) << "on the pavement";
        EXPECT_LT(std::fabs(at.y - from[p.tag].y), 60.0f) << "on the ground";
        EXPECT_FALSE(static_cast<C3DTalkingCharacter*>(who)->hidden());
    }
    // From behind the arrivals, north along the west pavement; then turned round, south.
    CaptureFrom(OMedia3DVector(-400, 400, -900, 1), OMedia3DVector(-1200, 100, 800, 1), "1-north");
    CaptureFrom(OMedia3DVector(-500, 400, -800, 1), OMedia3DVector(-1400, 100, -2500, 1), "2-south");
    for (const Person& p : kPeople) {
        // From a little to one side of where he faces.
        CGameObject* who = FindObjectByTag(p.tag);
        const OMedia3DVector a = who->GetPosition();
        const float turn = (who->GetRotation().y + 20.0f) * 3.14159265f / 180.0f;
        CaptureFrom(OMedia3DVector(a.x - 380 * std::sin(turn), a.y + 120, a.z + 380 * std::cos(turn), 1),
                    OMedia3DVector(a.x, a.y + 20, a.z, 1), std::string("3-") + p.tag);
    }
    // Each walker, stopped on his round, does what he stops for.
    std::map<std::string, bool> seen;
    for (double t = 0; t < 20.0 && seen.size() < 3; t += 0.25) {
        Play(0.25);
        for (const Person& p : kPeople) {
            auto* who = static_cast<C3DTalkingCharacter*>(FindObjectByTag(p.tag));
            if (p.busy && !seen.count(p.tag) && std::string(who->GetAnimName()) == p.busy) {
                seen[p.tag] = true;
                const OMedia3DVector a = who->GetPosition();
                CaptureFrom(OMedia3DVector(a.x + 300, a.y + 150, a.z + 250, 1), OMedia3DVector(a.x, a.y + 20, a.z, 1),
                            std::string("4-") + p.tag + "-" + p.busy);
            }
        }
    }
    for (const Person& p : kPeople) {
        if (p.busy) {
            EXPECT_TRUE(seen.count(p.tag)) << p.tag << " never did " << p.busy;
        }
    }
}

#include "tools/mkdemo/TriggerData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tools/mkdemo/DemoLevels.h"

namespace {
using mkdemo::DemoLevel;
using mkdemo::DemoObject;

std::string Value(const DemoObject& o, const char* name)
{
    for (const auto& p : o.properties)
        if (std::strcmp(p.name, name) == 0)
            return p.value;
    return "";
}

const DemoLevel* LevelOf(const std::string& file)
{
    static const std::vector<DemoLevel> levels = mkdemo::DemoLevels();
    for (const DemoLevel& l : levels)
        if (file == l.file)
            return &l;
    return nullptr;
}

const DemoObject* Find(const DemoLevel& level, const char* code, const std::string& tag)
{
    for (const DemoObject& o : level.objects)
        if (std::strcmp(o.code, code) == 0 && tag == o.tag)
            return &o;
    return nullptr;
}
}  // namespace

TEST(TriggerData, everyExitLeadsToALevelWithItsArrivalPointAwayFromThatLevelsExits)
{
    int exits = 0;
    for (const DemoLevel& level : mkdemo::DemoLevels())
        for (const DemoObject& exit : level.objects) {
            if (std::strcmp(exit.code, "LOAD") != 0)
                continue;
            SCOPED_TRACE(std::string(level.file) + " " + exit.tag);
            ++exits;
            EXPECT_EQ(Value(exit, "FadeType"), "0");
            const DemoLevel* to = LevelOf(Value(exit, "LevelName"));
            ASSERT_NE(to, nullptr);
            const DemoObject* arrival = Find(*to, "STRT", Value(exit, "StartPoint"));
            ASSERT_NE(arrival, nullptr);
            // Arriving inside an exit's sphere would send him straight on.
            for (const DemoObject& other : to->objects) {
                if (std::strcmp(other.code, "LOAD") == 0) {
                    EXPECT_GT(std::hypot(other.x - arrival->x, other.z - arrival->z),
                              std::stof(Value(other, "Radius")) + 100.0f);
                }
            }
        }
    EXPECT_EQ(exits, 2);
}

TEST(TriggerData, theStoryLevelHoldsTheTeleportTalkAndTheChainVolume)
{
    const DemoLevel* yard = LevelOf("level1b.gam");
    ASSERT_NE(yard, nullptr);
    const DemoObject* talk = Find(*yard, "3AIT", "teleportexplanation");
    ASSERT_NE(talk, nullptr);
    EXPECT_FLOAT_EQ(talk->x, mkdemo::kTeleportTalk.x);
    EXPECT_FLOAT_EQ(talk->z, mkdemo::kTeleportTalk.z);
    EXPECT_EQ(Value(*talk, "TouchActivated"), "1");
    const DemoObject* volume = Find(*yard, "3TRI", "CRATEVOLUME");
    ASSERT_NE(volume, nullptr);
    const DemoObject* link = Find(*yard, "3AIT", Value(*volume, "ActivateObject0"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(Value(*link, "ActivateBy"), "none") << "a chain link has no activator of its own";
    EXPECT_NE(Find(*yard, "3SPR", Value(*link, "AITarget")), nullptr);
}

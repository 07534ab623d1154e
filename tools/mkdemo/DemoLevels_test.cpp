// Every class a level can place stands in at least one demo level; a class that only its owner
// makes is there when its owner is.
#include "tools/mkdemo/DemoLevels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/levels/ObjectFactory.h"

namespace {
int32_t Code(const char* s)
{
    return int32_t(uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
                   uint32_t(uint8_t(s[3])));
}
std::string Text(int32_t c)
{
    const uint32_t u = uint32_t(c);
    return {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
}

// "GAME" stands for any level's game type: each one builds its level's terrain and sky.
constexpr const char* kAnyLevel = "GAME";

struct OwnedClass {
    const char* code;
    std::vector<const char*> owners;  // the class is in a level when one of these is
};
// The classes their owners make for themselves and use; a level never places them.
const OwnedClass kOwned[] = {
    {"3ABD", {"3ZSH"}},  // the person the saucer lifts
    {"3TRC", {"3ZSH"}},  // the saucer's beam
    {"3ROK", {"3STA"}},  // the stalactite's rocks
    {"3JFI", {"3TOB"}},  // the player's gadgets
    {"3SHR", {"3TOB"}},
    {"3BUB", {"3TOB"}},
    {"3BAS", {"3TOB"}},
    {"3ROC", {"3TOB"}},  // his rocket ship
    {"3JEE", {"3TOB"}},  // his scooter, made at level start when missing
    {"3RUS", {"3TOB"}},  // his robot dog, likewise
    {"3SMO", {"3SM1", "3VAL", "3SUB", "3ROC"}},
    {"3COR", {"3SWI", "3LCO"}},
    {"3SKY", {kAnyLevel}},
    {"3TER", {kAnyLevel}},
    {"3WHE", {"3JEE", "3TAN"}},  // the car family's wheels
    {"3VEH", {"3JEE", "3TAN"}},  // and their base
    {"3CUB", {"3JEE", "3TAN"}},  // the chase camera's probe, made with the first vehicle
    {"3DAI", {"3GUA", "3SUV", "3HAR", "3ZSH"}},  // the base every character runs on
};

const OwnedClass* OwnerRow(int32_t code)
{
    for (const OwnedClass& o : kOwned)
        if (Code(o.code) == code)
            return &o;
    return nullptr;
}

// Placed, or made by an owner that is itself there.
bool InTheDemo(int32_t code, const std::set<int32_t>& placed, int depth = 0)
{
    if (placed.count(code))
        return true;
    const OwnedClass* row = OwnerRow(code);
    if (!row || depth > 4)
        return false;
    for (const char* owner : row->owners)
        if (InTheDemo(Code(owner), placed, depth + 1))
            return true;
    return false;
}

std::set<int32_t> PlacedCodes()
{
    std::set<int32_t> placed;
    for (const mkdemo::DemoLevel& l : mkdemo::DemoLevels()) {
        placed.insert(Code(l.code));
        placed.insert(Code(kAnyLevel));
        for (const mkdemo::DemoObject& o : l.objects)
            placed.insert(Code(o.code));
    }
    return placed;
}

TEST(DemoLevels, everyPlaceableClassStandsInADemoLevel)
{
    const std::set<int32_t> placed = PlacedCodes();
    std::string missing;
    for (const FactoryEntry& e : FactoryTable())
        if (e.family != ObjectFamily::GameType && !InTheDemo(e.code, placed))
            missing += Text(e.code) + " " + e.className + "\n";
    EXPECT_EQ(missing, "");
}

TEST(DemoLevels, ownerMadeClassesAreFactoryRowsThatNoLevelPlaces)
{
    std::set<int32_t> rows;
    for (const FactoryEntry& e : FactoryTable())
        rows.insert(e.code);
    std::set<int32_t> placedByALevel;
    for (const mkdemo::DemoLevel& l : mkdemo::DemoLevels())
        for (const mkdemo::DemoObject& o : l.objects)
            placedByALevel.insert(Code(o.code));
    for (const OwnedClass& o : kOwned) {
        EXPECT_TRUE(rows.count(Code(o.code))) << o.code << " has no factory row";
        // A placed copy would run without the owner that drives it.
        EXPECT_FALSE(placedByALevel.count(Code(o.code))) << o.code << " is placed by a level";
    }
}
}  // namespace

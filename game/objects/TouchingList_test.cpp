/*
 * Checks that a touching list takes a new stamp on writing and keeps it on reading. A table of
 * named writes is run against a fresh two-entry list, with an equal second list beside it to show
 * that stamps differ between lists even when the entries match. Further tests cover copying and
 * erasing by value.
 */
#include "game/objects/TouchingList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Makes distinct non-null addresses, 0x1010 for 1 and 0x1020 for 2. No object lives there, so they
// may be compared but never dereferenced.
CGameObject* Obj(int k) { return reinterpret_cast<CGameObject*>(uintptr_t(0x1000 + 16 * k)); }

struct SWrite {
    std::string name;
    std::function<void(CTouchingList&)> write;
};

std::vector<SWrite> Writes()
{
    // The writes rely on the list holding Obj(1) and Obj(2). Erasing Obj(7) changes no entry and
    // must still give a new stamp.
    return {
        {"push_back", [](CTouchingList& l) { l.push_back(Obj(9)); }},
        {"insert", [](CTouchingList& l) { l.insert(l.cbegin(), Obj(9)); }},
        {"erase one", [](CTouchingList& l) { l.erase(l.cbegin()); }},
        {"erase range", [](CTouchingList& l) { l.erase(l.cbegin(), l.cbegin() + 1); }},
        {"erase by value", [](CTouchingList& l) { erase(l, Obj(1)); }},
        {"erase by value, none there", [](CTouchingList& l) { erase(l, Obj(7)); }},
        {"clear", [](CTouchingList& l) { l.clear(); }},
        {"assign a list", [](CTouchingList& l) { l = {Obj(3)}; }},
        {"assign a copy", [](CTouchingList& l) { l = CTouchingList{Obj(1), Obj(2)}; }},
        {"through begin", [](CTouchingList& l) { *l.begin() = Obj(5); }},
        {"through end", [](CTouchingList& l) { *(l.end() - 1) = Obj(5); }},
        {"through []", [](CTouchingList& l) { l[1] = Obj(5); }},
        {"through data", [](CTouchingList& l) { l.data()[0] = Obj(5); }},
    };
}

TEST(TouchingList, everyWayOfWritingGivesANewStampAndReadingKeepsIt)
{
    for (const SWrite& w : Writes()) {
        CTouchingList list{Obj(1), Obj(2)};
        CTouchingList other{Obj(1), Obj(2)};
        EXPECT_NE(list.Stamp(), other.Stamp()) << w.name;
        const uint64_t before = list.Stamp();
        // Reading goes through a const reference, because begin, [] and data on the list itself
        // would count as writes.
        const CTouchingList& reader = list;
        size_t seen = 0;
        for (CGameObject* o : reader)
            seen += o != nullptr;
        // The whole condition adds 1 at most, so two entries from the loop and this make 3.
        seen += reader[0] != nullptr && reader.data() != nullptr && !reader.empty() && reader.size() == 2;
        list.reserve(64);
        EXPECT_EQ(seen, 3u);
        EXPECT_EQ(list.Stamp(), before) << w.name << ": reading and reserving write nothing";
        // The second list was built last and therefore holds the newest stamp until the write
        // below.
        EXPECT_EQ(CTouchingList::Writes(), other.Stamp()) << w.name << ": the count moves only on writes";
        w.write(list);
        EXPECT_NE(list.Stamp(), before) << w.name;
        EXPECT_EQ(CTouchingList::Writes(), list.Stamp()) << w.name;
        EXPECT_NE(list.Stamp(), other.Stamp()) << w.name;
    }
}

TEST(TouchingList, aCopyHasItsOwnStampAndTheSameEntries)
{
    CTouchingList list{Obj(1), Obj(2)};
    const CTouchingList copy = list;
    EXPECT_NE(copy.Stamp(), list.Stamp());
    EXPECT_EQ(copy, list);
    EXPECT_EQ(copy, (std::vector<CGameObject*>{Obj(1), Obj(2)}));
    EXPECT_EQ(CTouchingList().Stamp(), 0u);
}

TEST(TouchingList, erasingByValueTakesEveryCopyOut)
{
    // The doubled entry stands at both ends, so stopping after the first match would show.
    CTouchingList list{Obj(1), Obj(2), Obj(1)};
    EXPECT_EQ(erase(list, Obj(1)), 2u);
    EXPECT_EQ(list, std::vector<CGameObject*>{Obj(2)});
}

}  // namespace

/*
 * Checks level travel, the phone booth table, the slot files and the save page against a recording
 * set of services. The calls made by the player are gathered as strings such as "level level3.gam"
 * in services.calls, so tests can compare both what was asked and in which order. PlayerTravelTest
 * drives the travel methods directly; SavePageTest adds a HUD, one used slot and an open save
 * page. Many tests clear the recorded calls or reopen the page between steps, because most buttons
 * close it and the slot list is refreshed only at certain moments.
 */
#include <filesystem>
#include <fstream>

#include "game/player/PlayerMenuTestSupport.h"

using namespace player_menu_test;

namespace {

class PlayerTravelTest : public PlayerMenuTest {};

TEST_F(PlayerTravelTest, travelKeepsItsOwnFieldsAsTheReturnPair)
{
    CopyName(tobin->DestinationLevel, "level2.gam");
    CopyName(tobin->StartPoint, "EXIT2");
    // The return pair is given as the player's own fields, which the same call overwrites with the
    // new destination.
    tobin->C3DPlayer::PlayerLoadLevel("level3.gam", "PHONEBOOTH", tobin->DestinationLevel, tobin->StartPoint);
    EXPECT_STREQ(tobin->ReturnLevel, "level2.gam");
    EXPECT_STREQ(tobin->ReturnStartPoint, "EXIT2");
    EXPECT_STREQ(tobin->DestinationLevel, "level3.gam");
    EXPECT_STREQ(tobin->StartPoint, "PHONEBOOTH");
    EXPECT_STREQ(tobin->RestartStartPoint, "PHONEBOOTH");
    EXPECT_EQ(services.allStopped, 1);
    // Stopping the sounds is counted separately in allStopped, so the level load is the only entry
    // expected here.
    EXPECT_EQ(services.calls, (std::vector<std::string>{"level level3.gam"}));

    // The fields given as the destination itself come through whole too.
    tobin->C3DPlayer::PlayerLoadLevel(tobin->ReturnLevel, tobin->ReturnStartPoint, tobin->DestinationLevel,
                                      tobin->StartPoint);
    // The second trip swaps the two pairs. Without the copies, ReturnLevel would already hold
    // "level3.gam" when it was read as the destination, and the player would travel to the level
    // it was leaving.
    EXPECT_STREQ(tobin->DestinationLevel, "level2.gam");
    EXPECT_STREQ(tobin->StartPoint, "EXIT2");
    EXPECT_STREQ(tobin->ReturnLevel, "level3.gam");
    EXPECT_STREQ(tobin->ReturnStartPoint, "PHONEBOOTH");
}

TEST_F(PlayerTravelTest, theHudsTravelReturnsToTheCurrentLevelAndStart)
{
    CopyName(tobin->DestinationLevel, "level4.gam");
    CopyName(tobin->StartPoint, "none");
    // The two-argument form takes no return pair and must fill it from the current destination and
    // start.
    ThePlayer->PlayerLoadLevel("VR04.gam", "PHONEBOOTH");
    EXPECT_STREQ(tobin->ReturnLevel, "level4.gam");
    EXPECT_STREQ(tobin->ReturnStartPoint, "none");
    EXPECT_STREQ(tobin->DestinationLevel, "VR04.gam");
    EXPECT_TRUE(Called("level VR04.gam"));
}

TEST_F(PlayerTravelTest, aKeptReturnPositionIsWhereAnEarlierTravelStood)
{
    tobin->SetPosition(100, 0, 200);
    tobin->C3DPlayer::PlayerLoadLevel("level3.gam", "A", "level2.gam", "B");
    tobin->SetPosition(900, 50, -40);
    tobin->KeepReturnPosition = 1;
    tobin->C3DPlayer::PlayerLoadLevel("level2.gam", "B", "level3.gam", "A");
    // The second trip began at (900, 50, -40) with the flag set, so the position of the first trip
    // is still there.
    EXPECT_FLOAT_EQ(tobin->ReturnPosition.x, 100);
    EXPECT_FLOAT_EQ(tobin->ReturnPosition.z, 200);
    tobin->KeepReturnPosition = 0;
    tobin->C3DPlayer::PlayerLoadLevel("level3.gam", "A", "level2.gam", "B");
    // With the flag cleared the third trip stores where the player stands now, which has been
    // (900, 50, -40) since before the second.
    EXPECT_FLOAT_EQ(tobin->ReturnPosition.x, 900);
    EXPECT_FLOAT_EQ(tobin->ReturnPosition.y, 50);
}

TEST_F(PlayerTravelTest, longNamesAreCutToTheirFields)
{
    // Each string is too long for the field it goes to: 80 characters is one more than the 79 that
    // DestinationLevel can hold beside its terminator.
    const std::string l80(80, 'L'), l100(100, 'R'), l300(300, 'S');
    tobin->C3DPlayer::PlayerLoadLevel(l80.c_str(), l300.c_str(), l100.c_str(), l300.c_str());
    EXPECT_EQ(std::string(tobin->DestinationLevel), std::string(kPlayerNameSize - 1, 'L'));
    EXPECT_EQ(std::string(tobin->StartPoint), std::string(kPlayerNameSize - 1, 'S'));
    EXPECT_EQ(std::string(tobin->RestartStartPoint), std::string(kPlayerNameSize - 1, 'S'));
    EXPECT_EQ(std::string(tobin->ReturnLevel), std::string(kReturnNameSize - 1, 'R'));
    EXPECT_EQ(std::string(tobin->ReturnStartPoint), std::string(kReturnNameSize - 1, 'S'));
    // A return pair of 100 characters given back as the destination is cut to 79.
    tobin->C3DPlayer::PlayerLoadLevel(tobin->ReturnLevel, tobin->ReturnStartPoint, nullptr, nullptr);
    EXPECT_EQ(std::string(tobin->DestinationLevel), std::string(kPlayerNameSize - 1, 'R'));
    // Null return names empty the fields instead of leaving the previous trip's names in them.
    EXPECT_STREQ(tobin->ReturnLevel, "");
}

TEST_F(PlayerTravelTest, thePhoneBoothTable)
{
    struct Row {
        int destination;
        const char* file;
        const char* start;
        const char* level;  // the level where it does not travel
        int picture;
    };
    const Row rows[] = {
        {0, "level1b.gam", "PHONEBOOTH", "LV1B", 148}, {1, "level1.gam", "PHONEBOOTH", "LEV1", 149},
        {2, "level2.gam", "PHONEBOOTH", "LEV2", 153},  {3, "level4.gam", "PHONEBOOTH", "LEV4", 147},
        {4, "level3.gam", "PHONEBOOTH", "LEV3", 151},  {5, "level4c.gam", "PHONEBOOTH", "LV4C", 150},
        {6, "level5.gam", "PHONEBOOTH", "LEV5", 154},  {7, "level5a.gam", "phonebooth", "LV5A", 152},
        {8, "level6.gam", "PHONEBOOTH", "LEV6", 146},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.destination);
        // First half of each row: standing in the row's own level, the booth must refuse. Row 8 is
        // the exception, as its table entry names no level to compare with, so it travels even
        // from LEV6.
        InLevel(r.level);
        CopyName(tobin->DestinationLevel, "here.gam");
        CopyName(tobin->StartPoint, "HERE");
        services.calls.clear();
        tobin->PhoneBoothTravel(r.destination);
        const bool travels = r.destination == 8;
        EXPECT_EQ(Called(std::string("level ") + r.file), travels);
        // Second half: VR01 is in no row, so every destination travels. The names are set again
        // because row 8 has already changed them in the first half.
        InLevel("VR01");
        CopyName(tobin->DestinationLevel, "here.gam");
        CopyName(tobin->StartPoint, "HERE");
        services.calls.clear();
        tobin->PhoneBoothTravel(r.destination);
        // The whole list is compared, which fixes the order as well: the picture is put up before
        // the level is asked for.
        EXPECT_EQ(services.calls,
                  (std::vector<std::string>{"picture " + std::to_string(r.picture), std::string("level ") + r.file}));
        EXPECT_STREQ(tobin->StartPoint, r.start);
        EXPECT_STREQ(tobin->ReturnLevel, "here.gam");
        EXPECT_STREQ(tobin->ReturnStartPoint, "HERE");
    }
}

TEST_F(PlayerTravelTest, thePhoneBoothIgnoresDestinationsOutsideItsNine)
{
    InLevel("VR01");
    // -1 and 9 lie just outside the valid 0 to 8; the others make sure that far values are refused
    // before the table is indexed.
    for (int destination : {-1, 9, 10, 1000, -2147483647}) {
        SCOPED_TRACE(destination);
        services.calls.clear();
        tobin->PhoneBoothTravel(destination);
        EXPECT_TRUE(services.calls.empty());
    }
}

TEST_F(PlayerTravelTest, saveAndLoadUseTheChosenSlotsFile)
{
    struct Row {
        int32_t selector;
        const char* file;  // "" for none
    };
    // Selectors 6 and 15 are the ends of the slot range, 5 and 16 their neighbours outside it.
    // Those outside must cause neither a save nor a load call.
    const Row rows[] = {{5, ""}, {6, "TobinGame1.tsk"}, {10, "TobinGame5.tsk"}, {15, "TobinGame10.tsk"}, {16, ""},
                        {-1, ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.selector);
        SaveSlotSelector = r.selector;
        services.calls.clear();
        ThePlayer->SaveGameSlot();
        ThePlayer->LoadGameSlot();
        const std::vector<std::string> want =
            *r.file ? std::vector<std::string>{std::string("save ") + r.file, std::string("load ") + r.file}
                    : std::vector<std::string>{};
        EXPECT_EQ(services.calls, want);
    }
}

// ---- the save page

class SavePageTest : public PlayerTravelTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the HUD, the services and the player used below
        // depend on it.
        PlayerTravelTest::SetUp();
        MakeHud();
        // Slot 2 is set up twice: a real file so that a deletion can be seen on disk, and a header
        // so that the slot list reads it as used.
        std::ofstream("TobinGame2.tsk") << "saved";
        services.headers["TobinGame2.tsk"] = {1234, 12};
        // Page 3 as the origin is what later lets Back return to the in-game menu.
        tobin->MenuPage = 3;
        tobin->MenuCommand(3);  // opens the page and reads the slots
        tobin->FireLatch = 0;
        services.calls.clear();
    }
    void Act(int16_t item)
    {
        // Stands for a released button. SavePageAction sets the latch each time, so without this
        // the second of two actions in a row would be ignored.
        tobin->FireLatch = 0;
        tobin->SavePageAction(item);
    }
};

TEST_F(SavePageTest, openingThePageReadsEverySlot)
{
    ASSERT_TRUE(MenuOpen);
    EXPECT_EQ(hud->GetCurrentMenu(), 4);
    // Index 1 is slot 2, the only one given a header; the other nine must come out as -1.
    for (int i = 0; i < kSaveSlotCount; ++i)
        EXPECT_EQ(SaveSlotInfo[i].Score, i == 1 ? 1234 : -1) << i;
    EXPECT_EQ(SaveSlotInfo[1].Hint, 12);
}

TEST_F(SavePageTest, choosingASlotLightsOnlyIt)
{
    // Item 7 is slot 2, as the slots start at item 6.
    Act(7);
    EXPECT_EQ(SaveSlotSelector, 7);
    EXPECT_EQ(GetItemState(4, 7), kItemAlwaysLit);
    Act(9);
    EXPECT_EQ(SaveSlotSelector, 9);
    EXPECT_EQ(GetItemState(4, 7), kItemAvailable);
    EXPECT_EQ(GetItemState(4, 9), kItemAlwaysLit);
    EXPECT_TRUE(MenuOpen) << "the page stays open";
    EXPECT_EQ(tobin->FireLatch, 1);
}

TEST_F(SavePageTest, anActionWaitsForTheFireLatch)
{
    tobin->FireLatch = 1;
    // Called directly instead of through Act, which would clear the latch. Neither the choice of a
    // slot nor the delete button may get through.
    tobin->SavePageAction(7);
    tobin->SavePageAction(5);
    EXPECT_EQ(SaveSlotSelector, 6);
    EXPECT_TRUE(MenuOpen);
}

TEST_F(SavePageTest, savingAnEmptySlotWritesAtOnceAndAUsedOneAsks)
{
    // Item 8 is slot 3, which has no header and so counts as empty: the save happens without a
    // question.
    Act(8);
    Act(4);
    EXPECT_TRUE(Called("save TobinGame3.tsk"));
    EXPECT_FALSE(Called("popup 8"));
    ASSERT_FALSE(services.sounds.empty());
    EXPECT_EQ(services.sounds.back().id, 135);
    EXPECT_FALSE(MenuOpen);
    // Both latches are set on closing, so the press that chose the button is not taken as a new
    // one in play.
    EXPECT_EQ(KeyLatch, 1);
    EXPECT_EQ(tobin->FireLatch, 1);
    EXPECT_TRUE(tobin->GetPhysicsActive());

    // The save closed the page, so it is opened again before the used slot 2 is tried.
    tobin->MenuCommand(3);
    services.calls.clear();
    Act(7);
    Act(4);
    EXPECT_TRUE(Called("popup 8"));
    EXPECT_FALSE(Called("save TobinGame2.tsk"));
}

TEST_F(SavePageTest, onlyARealSaveIsConfirmedAndTheSlotListIsReadAgain)
{
    for (bool saves : {true, false}) {
        SCOPED_TRACE(saves);
        // The page is opened before slot 3 gets its header, so the slot still counts as empty and
        // Save writes at once. The header is then found only by the reading that follows the save.
        tobin->MenuCommand(3);
        services.calls.clear();
        services.sounds.clear();
        services.saveAnswer = saves;
        // What the disk holds after the save.
        services.headers["TobinGame3.tsk"] = {777, 5};
        Act(8);
        Act(4);
        EXPECT_TRUE(Called("save TobinGame3.tsk"));
        // The emptiness test must come first, since back() on an empty vector is undefined.
        EXPECT_EQ(!services.sounds.empty() && services.sounds.back().id == 135, saves);
        EXPECT_EQ(Called("message GAME NOT SAVED"), !saves);
        // Expected in both rounds, because the list is read again whether the save succeeded or
        // not.
        EXPECT_EQ(SaveSlotInfo[2].Score, 777);
        EXPECT_EQ(SaveSlotInfo[2].Hint, 5);
        // Makes the slot empty again for the next round; otherwise Save would ask about
        // overwriting.
        services.headers.erase("TobinGame3.tsk");
    }
    // The overwrite question's Yes reaches the same save.
    services.headers["TobinGame3.tsk"] = {888, 6};
    services.saveAnswer = false;
    // The selector is still 8 from the loop, so this goes to slot 3 without the page, and the
    // result of the save must reach the caller.
    EXPECT_FALSE(ThePlayer->SaveGameSlot());
    services.saveAnswer = true;
    EXPECT_TRUE(ThePlayer->SaveGameSlot());
    EXPECT_EQ(SaveSlotInfo[2].Score, 888);
}

TEST_F(SavePageTest, deletingRemovesAUsedSlotsFile)
{
    Act(6);
    Act(5);
    EXPECT_FALSE(Called("delete TobinGame1.tsk")) << "an empty slot has nothing to delete";
    tobin->MenuCommand(3);
    // The list was read when the page opened, so slot 2 still counts as used and is deleted. The
    // reading after the deletion finds no header and gives -1.
    services.headers.erase("TobinGame2.tsk");  // the slot list comes from the disk
    Act(7);
    Act(5);
    EXPECT_TRUE(Called("delete TobinGame2.tsk"));
    EXPECT_FALSE(std::filesystem::exists("TobinGame2.tsk"));
    EXPECT_EQ(SaveSlotInfo[1].Score, -1) << "the list is read again";
    EXPECT_EQ(services.sounds.back().id, 165);
    EXPECT_FALSE(MenuOpen);
}

TEST_F(SavePageTest, loadingAsksOnlyForAUsedSlotAndNewGameAlwaysAsks)
{
    Act(6);
    Act(3);
    // Load leaves the gadget even for an empty slot; only the question is held back.
    EXPECT_TRUE(Called("leave"));
    EXPECT_FALSE(Called("popup 9"));
    tobin->MenuCommand(3);
    Act(7);
    Act(3);
    EXPECT_TRUE(Called("popup 9"));
    tobin->MenuCommand(3);
    services.calls.clear();
    Act(2);
    // The calls were cleared just before, so this shows that leaving the gadget comes first of
    // all, ahead of the pop-up.
    EXPECT_EQ(services.calls.front(), "leave");
    EXPECT_TRUE(Called("popup 11"));
}

TEST_F(PlayerTravelTest, theUnfinishedSavesOfTheSlotsAndTheRestartFileAreRemovedAndNothingElse)
{
    namespace fs = std::filesystem;
    const char* removed[] = {"TobinGame1.tsk.tmp-a1B2c3", "TobinGame10.tsk.tmp-ZZZZZZ", "RestartLevel.tsk.tmp-q1w2e3"};
    // Each name misses in one way: a finished save, files that are not slots, the numbers 0 and 11
    // on either side of the slots, a suffix of four characters instead of six, and a name with no
    // task file before the suffix.
    const char* kept[] = {"TobinGame1.tsk",          "NewGame.tsk.tmp-a1B2c3",  "TobinGame11.tsk.tmp-a1B2c3",
                          "TobinGame0.tsk.tmp-a1B2c3", "level1b.gam.tmp-a1B2c3", "TobinGame1.tsk.tmp-a1B2",
                          "notes.tmp-a1B2c3"};
    for (const char* name : removed)
        std::ofstream(name) << "part of a save";
    for (const char* name : kept)
        std::ofstream(name) << "kept";
    RemoveUnfinishedSaves();
    for (const char* name : removed)
        EXPECT_FALSE(fs::exists(name)) << name;
    for (const char* name : kept)
        EXPECT_TRUE(fs::exists(name)) << name;
}

TEST_F(SavePageTest, backReturnsToTheInGameMenuOnlyWhenReachedFromIt)
{
    // The fixture set MenuPage to 3, so Back closes the save page and opens page 3.
    Act(1);
    EXPECT_TRUE(MenuOpen);
    EXPECT_EQ(hud->GetCurrentMenu(), 3);
    // Page 3 is closed first so that the second half starts from play, with -1 as an origin that
    // is not the in-game menu.
    EXPECT_TRUE(tobin->DeactivateActiveMenu());
    tobin->MenuPage = -1;
    tobin->MenuCommand(3);
    Act(1);
    EXPECT_FALSE(MenuOpen);
}

}  // namespace

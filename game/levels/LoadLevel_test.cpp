/*
 * Tests level exits by the requests they send out. Exits are fired by touch, by trigger chain or
 * by direct call, while the services object records each request as text; joined with " | ", the
 * record checks content and order in one comparison. The fixture supplies a player whose current
 * place and return place have different names, so the text also shows which of them an exit used.
 * Most cases walk a table of rows and clear the record, the trace and the touched globals before
 * each row.
 */
#include "game/levels/LoadLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/levelobjects/TriggerTestSupport.h"
#include "game/objects/ObjectList.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/HudServices.h"

using namespace trigger_test;

namespace {

// In the expected texts, level1b.gam with START1 is where the player is now, and level1a.gam with
// EXIT1 is where a return leads.
class LoadLevelTest : public TriggerTest {
protected:
    LoadLevelTest() : TriggerTest("loadlevel") {}
    void SetUp() override
    {
        TriggerTest::SetUp();
        player = new CTestTobin;
        Name(player->DestinationLevel, "level1b.gam");
        Name(player->StartPoint, "START1");
        Name(player->ReturnLevel, "level1a.gam");
        Name(player->ReturnStartPoint, "EXIT1");
    }
    // The exit is created on the heap and handed to the test; the looping tests delete it at the
    // end of each row.
    C3DLoadLevel* Exit(const char* tag, const char* level = "level2.gam", const char* start = "START")
    {
        auto* e = new C3DLoadLevel;
        Name(e->ObjectTag, tag);
        Name(e->LevelName, level);
        Name(e->StartPoint, start);
        return e;
    }
    // rfind with position 0 matches only at the start of the text, so a "travel" further along in
    // a request does not count.
    bool Travelled() const
    {
        for (const auto& c : services.calls)
            if (c.rfind("travel", 0) == 0)
                return true;
        return false;
    }

    CTestTobin* player = nullptr;
};

}  // namespace

TEST_F(LoadLevelTest, constructionMakesAnEditorOnlyExitAndClearsTheHeldView)
{
    // Set to 1 beforehand, so the 0 below must come from the constructor.
    HoldCutSceneView = 1;
    C3DLoadLevel e;
    EXPECT_EQ(HoldCutSceneView, 0);
    EXPECT_EQ(e.ObjectID, kLoadLevelCode);
    EXPECT_TRUE(e.IsA("C3DLOADLEVEL"));
    EXPECT_FALSE(e.IsA("C3DTRIGGERTYPE"));
    EXPECT_EQ(e.SpriteIndex, 100);
    EXPECT_EQ(e.SpriteSize, 2);
    EXPECT_STREQ(e.SpriteDatabase, "icons.omt");
    EXPECT_EQ(e.EditorOnly, 1);
    EXPECT_FLOAT_EQ(e.GetDesignRadius(), 250.0f);
    EXPECT_FALSE(e.GetDesignPhysicsActive());
    EXPECT_TRUE(e.GetDesignFlag3());
    EXPECT_TRUE(e.GetDesignIntangible());
    EXPECT_EQ(e.FadeType, 0);
    EXPECT_EQ(e.ExactLevel, -1);
    std::vector<std::string> names;
    bool after = false;
    // Collects the names that follow SpriteIndex. The flag is raised after the test for it, so
    // SpriteIndex itself is left out and only the exit's own properties remain, in registration
    // order.
    for (const SObjectProperty* p = e.FirstProperty(); p; p = p->next) {
        if (after)
            names.push_back(p->name);
        after = after || std::string(p->name) == "SpriteIndex";
    }
    const std::vector<std::string> expected = {"LevelName", "StartPoint",
                                               "RequiredTask", "RequiredLevel", "ExactLevel", "Radius",
                                               "SoundIndex", "FadeType", "FadeTime"};
    EXPECT_EQ(names, expected);
    // The size must be that of the whole array and not of a pointer to it.
    EXPECT_EQ(e.FindProperty("LevelName")->size, size_t(kExitNameSize));

    Name(e.SpriteDatabase, "other.omt");
    e.PostLoad();
    EXPECT_STREQ(e.SpriteDatabase, "icons.omt");
}

TEST_F(LoadLevelTest, theTaskGate)
{
    // Required and exact are the two limits, and "exists" tells whether the task is written at
    // all. In the row "exact but below the level" the value 120 meets the exact limit but not the
    // required 130, so the exit stays shut.
    struct Row {
        const char* what;
        const char* task;
        int32_t required, exact;
        bool exists;
        int32_t value;
        bool fires;
    } rows[] = {
        {"no gate", "none", 100, 120, true, 0, true},
        {"one below", "SCENE", 100, -1, true, 99, false},
        {"at the level", "SCENE", 100, -1, true, 100, true},
        {"above the level", "SCENE", 100, -1, true, 150, true},
        {"exact, one below", "SCENE", 100, 120, true, 119, false},
        {"exact", "scene", 100, 120, true, 120, true},
        {"exact, one above", "SCENE", 100, 120, true, 121, false},
        {"exact but below the level", "SCENE", 130, 120, true, 120, false},
        {"a missing task counts 0", "NOSUCHTASK", 0, -1, false, 0, true},
        {"a missing task, exact 0", "NOSUCHTASK", 0, 0, false, 0, true},
        {"a missing task below the level", "NOSUCHTASK", 1, -1, false, 0, false},
        {"-1 passes every gate", "DINO", 100, 120, true, -1, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Skipped for NOSUCHTASK, so the gate meets a task that was never set and has to count it
        // as 0.
        if (r.exists)
            SetTask(r.task, r.value);
        C3DLoadLevel* e = Exit("EXIT");
        Name(e->RequiredTask, r.task);
        e->RequiredLevel = r.required;
        e->ExactLevel = r.exact;
        services.calls.clear();
        mTrace.clear();
        e->Touched(player);
        EXPECT_EQ(Travelled(), r.fires);
        // The trace must be there for the value -1 and missing for the others, so a gate that
        // opens the ordinary way is not reported as forced.
        EXPECT_EQ(mTrace.contains(std::string("C3DLoadLevel EXIT: task ") + r.task + " is -1, the exit opens"),
                  r.value == -1);
        delete e;
    }
}

// An object of another class and a null toucher must both be turned away before any request is
// made. An exit named "none" then ignores even the real player, without leaving a gadget or
// playing a sound.
TEST_F(LoadLevelTest, onlyThePlayerCharacterFiresAnExit)
{
    auto* other = new CStandIn("C3DSprite", "ROCK");
    C3DLoadLevel* e = Exit("EXIT");
    e->Touched(other);
    e->Touched(nullptr);
    EXPECT_TRUE(services.calls.empty());
    Name(e->LevelName, "none");
    e->Touched(player);
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(LoadLevelTest, returnGoesBackWithoutHooksOrFadeAndANormalExitRemembersWhereFrom)
{
    // PLANTSAVED at scene 470 is one of the story hooks, so SCENE shows whether the hooks ran: 480
    // after a normal exit, still 470 after a return.
    SetTask("SCENE", 470);
    AddPickupCount(25, 1);
    // Modes 0, 1 and 4 put "leave gadget" in front of a normal trip, while -1 and 5 do not. A
    // return asks for it in both of its rows, even in mode 5.
    struct Row {
        const char* what;
        const char* level;
        int32_t mode;
        std::string calls;
        bool returned;
    } rows[] = {
        {"return", "RETURN", -1,
         "leave gadget TOB1 | travel TOB1 level1a.gam EXIT1 back level1a.gam EXIT1 | sound 7", true},
        {"return in another case, on the robot dog", "return", 5,
         "leave gadget TOB1 | travel TOB1 level1a.gam EXIT1 back level1a.gam EXIT1 | sound 7", true},
        {"normal, walking", "level2.gam", -1,
         "travel TOB1 level2.gam START back level1b.gam START1 | sound 7 | pending off | fade 0 1.0", false},
        {"normal, on the robot dog", "level2.gam", 5,
         "travel TOB1 level2.gam START back level1b.gam START1 | sound 7 | pending off | fade 0 1.0", false},
        {"normal, in the bubble", "level2.gam", 0,
         "leave gadget TOB1 | travel TOB1 level2.gam START back level1b.gam START1 | sound 7 | pending off | fade 0 1.0",
         false},
        {"normal, in the rocket ship", "level2.gam", 1,
         "leave gadget TOB1 | travel TOB1 level2.gam START back level1b.gam START1 | sound 7 | pending off | fade 0 1.0",
         false},
        {"normal, on the scooter", "level2.gam", 4,
         "leave gadget TOB1 | travel TOB1 level2.gam START back level1b.gam START1 | sound 7 | pending off | fade 0 1.0",
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Set again for each row, since a normal exit has moved it on to 480.
        SetTask("SCENE", 470);
        C3DLoadLevel* e = Exit("PLANTSAVED", r.level);
        e->SoundIndex = 7;
        services.mode = r.mode;
        services.calls.clear();
        // Flags at 0 and a velocity of 5 are starting values that a return must change and a
        // normal exit must leave alone.
        player->SkipStart = player->KeepReturnPosition = 0;
        player->SetVelocity(5, 5, 5);
        e->Touched(player);
        EXPECT_EQ(services.joined(), r.calls);
        EXPECT_EQ(player->SkipStart, r.returned ? 1 : 0);
        EXPECT_EQ(player->KeepReturnPosition, r.returned ? 1 : 0);
        EXPECT_FLOAT_EQ(player->GetVelocity().x, r.returned ? 0.0f : 5.0f);
        EXPECT_EQ(GetTask("SCENE"), r.returned ? 470 : 480);  // the story hooks
        delete e;
    }
}

// -1 ends with the travel request alone. 0 and 2 go to the HUD unchanged; 4, 1 and -7 become fade
// 0 and leave a trace. The time 2.5 differs from the default 1.0, so it has to come from the
// exit's field.
TEST_F(LoadLevelTest, fadeTypesFromLevelData)
{
    struct Row {
        int32_t fadeType;
        std::string tail;
        bool traced;
    } rows[] = {
        {-1, "travel TOB1 level2.gam START back level1b.gam START1", false},
        {0, "travel TOB1 level2.gam START back level1b.gam START1 | pending off | fade 0 2.5", false},
        {2, "travel TOB1 level2.gam START back level1b.gam START1 | pending off | fade 2 2.5", false},
        {4, "travel TOB1 level2.gam START back level1b.gam START1 | pending off | fade 0 2.5", true},
        {1, "travel TOB1 level2.gam START back level1b.gam START1 | pending off | fade 0 2.5", true},
        {-7, "travel TOB1 level2.gam START back level1b.gam START1 | pending off | fade 0 2.5", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fadeType);
        C3DLoadLevel* e = Exit("EXIT");
        e->FadeType = r.fadeType;
        e->FadeTime = 2.5f;
        services.calls.clear();
        mTrace.clear();
        e->Touched(player);
        EXPECT_EQ(services.joined(), r.tail);
        EXPECT_EQ(mTrace.contains("C3DLoadLevel EXIT: FadeType " + std::to_string(r.fadeType) +
                                  " is no exit fade; fading as 0"),
                  r.traced);
        // Calls the function directly as well, so the mapping is checked apart from the touch.
        EXPECT_EQ(ExitFadeState(r.fadeType, "EXIT"), r.fadeType == -1 || r.fadeType == 2 ? r.fadeType : 0);
        delete e;
    }
}

// The hooks are called directly, without any travel. The rows pair a matching scene with one that
// is a step off, such as ZORVANS2 at 108 and 107, and the last row uses a tag that has no hook.
// PLANTSAVED with three pickups keeps the item lit with two left; with one, the item goes out.
TEST_F(LoadLevelTest, storyHooks)
{
    struct Row {
        const char* tag;
        int32_t scene;
        int32_t count25;
        int32_t sceneAfter;
        int32_t count25After;
        int16_t item25After;
        int16_t item11After;
    } rows[] = {
        {"LABTONEIGH", 60, 0, 65, 0, kItemHidden, kItemAvailable},
        {"labtoneigh", 61, 0, 61, 0, kItemHidden, kItemHidden},
        {"ZORVAN2", 108, 0, 110, 0, kItemHidden, kItemHidden},
        {"ZORVANS2", 108, 0, 110, 0, kItemHidden, kItemHidden},
        {"ZORVANS2", 107, 0, 107, 0, kItemHidden, kItemHidden},
        {"PLANTSAVED", 470, 1, 480, 0, kItemHidden, kItemHidden},
        {"PLANTSAVED", 470, 3, 480, 2, kItemAvailable, kItemHidden},
        {"PLANTSAVED", 480, 3, 480, 3, kItemAvailable, kItemHidden},
        {"ANYEXIT", 470, 1, 470, 1, kItemAvailable, kItemHidden},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.tag) + " at " + std::to_string(r.scene) + " with " + std::to_string(r.count25));
        // Clears counts and item states of the row before, so AddPickupCount starts from zero and
        // gives exactly count25.
        ResetHudStateForTest();
        SetTask("SCENE", r.scene);
        AddPickupCount(25, r.count25);
        // The item is lit only when there is something to use up, so that the rows with no pickup
        // expect it hidden from the start.
        if (r.count25 > 0)
            ActivateItem(2, 25, kItemAvailable);
        C3DLoadLevel* e = Exit(r.tag);
        e->ApplyStoryHooks();
        EXPECT_EQ(GetTask("SCENE"), r.sceneAfter);
        EXPECT_EQ(GetPickupCount(25), r.count25After);
        EXPECT_EQ(GetItemState(2, 25), r.item25After);
        EXPECT_EQ(GetItemState(1, 1), r.item11After);
        delete e;
    }
}

// Fires exits as links of a chain. Unlike a touch, the link first gives control to the player,
// passes on level1a.gam and EXIT1 as the place to return to, and opens the sound effects again at
// the end. The sound index stays -1, so no sound request appears, not even for the return.
TEST_F(LoadLevelTest, theChainsExitLinkAppliesTheExitsOwnRules)
{
    player->SetPosition(0, 0, 0);
    services.camera = {0, 500, -500, 1};
    struct Row {
        const char* what;
        const char* level;
        int32_t fadeType;
        std::string calls;
        // Expected only where a fade starts; a trip without a fade, a return and "none" leave the
        // view free.
        uint8_t hold;
    } rows[] = {
        {"fade 0", "level2.gam", 0,
         "control TOB1 | travel TOB1 level2.gam START back level1a.gam EXIT1 | pending off | fade 0 1.0 | open "
         "SoundEffects.omt",
         1},
        {"no fade", "level2.gam", -1, "control TOB1 | travel TOB1 level2.gam START back level1a.gam EXIT1 | open SoundEffects.omt",
         0},
        {"fade 4 taken as 0", "level2.gam", 4,
         "control TOB1 | travel TOB1 level2.gam START back level1a.gam EXIT1 | pending off | fade 0 1.0 | open "
         "SoundEffects.omt",
         1},
        {"return", "RETURN", 0,
         "control TOB1 | leave gadget TOB1 | travel TOB1 level1a.gam EXIT1 back level1a.gam EXIT1 | open SoundEffects.omt",
         0},
        {"none ends the chain", "none", 0, "control TOB1 | music volume | open SoundEffects.omt", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        C3DLoadLevel* e = Exit("CHAINEXIT", r.level);
        e->FadeType = r.fadeType;
        // Emptied before each row, so the player found in control afterwards was put there by this
        // link.
        services.controlled = nullptr;
        services.calls.clear();
        HoldCutSceneView = 0;
        // The chain finds the exit by its tag and not by pointer.
        CallNextTrigger(nullptr, "CHAINEXIT");
        EXPECT_EQ(services.joined(), r.calls);
        EXPECT_EQ(HoldCutSceneView, r.hold);
        EXPECT_EQ(HudServices().HoldCutSceneView(), r.hold != 0) << "the HUD's fade keeps the view";
        EXPECT_EQ(services.controlled, player);
        // Removed before the next row, so that CHAINEXIT names one exit at a time.
        delete e;
    }
}

TEST_F(LoadLevelTest, theChainsExitLinkStopsWithoutThePlayer)
{
    // The player leaves the object list here, and the fixture's pointer is cleared so it cannot be
    // used again.
    delete player;
    player = nullptr;
    Exit("CHAINEXIT");
    CallNextTrigger(nullptr, "CHAINEXIT");
    // Not even the request for control may appear, because the link looks for the player before it
    // asks for anything.
    EXPECT_TRUE(services.calls.empty());
    EXPECT_TRUE(mTrace.contains("C3DLoadLevel CHAINEXIT: chain link without the player; the chain stops"));
}

TEST_F(LoadLevelTest, loadLevelAndLoadLevelFor)
{
    SetTask("SCENE", 108);
    C3DLoadLevel* e = Exit("ZORVAN2");
    e->SoundIndex = 3;
    e->LoadLevel();
    // SoundIndex is 3, yet only the load is recorded: LoadLevel runs the hooks but plays no sound
    // and starts no fade.
    EXPECT_EQ(services.joined(), "load level2.gam");
    EXPECT_EQ(GetTask("SCENE"), 110);

    // Both names must stop LoadLevel before it sends any request.
    for (const char* special : {"none", "RETURN"}) {
        services.calls.clear();
        Name(e->LevelName, special);
        e->LoadLevel();
        EXPECT_TRUE(services.calls.empty()) << special;
    }

    services.calls.clear();
    services.controlled = player;
    // The file and start point come from the arguments; LevelName still holds "RETURN" and is not
    // used. SCENE is already 110, so the hook has nothing more to do.
    e->LoadLevelFor(player, "level3.gam", "GATE");
    EXPECT_EQ(services.joined(), "stop all | load level3.gam | menu action TOB1 | sound 3");
    EXPECT_STREQ(player->StartPoint, "GATE");
    EXPECT_STREQ(player->RestartStartPoint, "GATE");
    services.calls.clear();
    // With no object in control the menu action is left out, while the load and the sound stay.
    services.controlled = nullptr;
    e->LoadLevelFor(player, "level3.gam", "GATE");
    EXPECT_EQ(services.joined(), "stop all | load level3.gam | sound 3");
}

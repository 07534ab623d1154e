// Test helpers for the trigger family: services that record every call as a line of text and
// answer from fields the test sets, stand-ins for the kinds a chain starts, a player character
// stand-in tagged "TOB1", and a fixture with fresh chain, story and HUD state.
#pragma once
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/engine/Sound.h"
#include "game/levelobjects/TriggerServices.h"
#include "game/levelobjects/TriggerType.h"
#include "game/levels/GameType.h"
#include "game/objects/SceneTestSupport.h"
#include "game/player/3DPlayer.h"
#include "game/tasks/FakeTaskServices.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

namespace trigger_test {

// Null becomes "nobody", so a log line can record the absence of an object and be compared as
// plain text.
inline std::string Tag(const CGameObject* o) { return o ? o->ObjectTag : "nobody"; }

// Out of line: objects come from an allocator that may give null, and inlined copies into their
// fields make the compiler warn about a zero-sized field.
__attribute__((noinline)) inline void Name(char* field, size_t size, const char* name)
{
    // Text that does not fit is cut to size - 1 characters and still terminated.
    std::snprintf(field, size, "%s", name);
}
// Takes the field's size from its array type. A plain char pointer does not match this form and
// must use the one above with an explicit size.
template <size_t N>
void Name(char (&field)[N], const char* name)
{
    Name(field, N, name);
}

class CFakeTriggerServices : public CTriggerServices {
public:
    // Installs itself for as long as it lives. Keep one alive at a time: the destructor restores
    // the defaults whichever instance was installed last.
    CFakeTriggerServices() { SetTriggerServices(this); }
    ~CFakeTriggerServices() override { SetTriggerServices(nullptr); }

    CGameObject* ControlledObject() override { return controlled; }
    // The target is stored as well as logged, so a later ControlledObject in the same chain sees
    // the handover.
    void SetCameraTarget(CGameObject* o) override
    {
        controlled = o;
        log("control " + Tag(o));
    }
    bool CameraPosition(OMedia3DVector& p) override
    {
        p = camera;
        return true;
    }
    // Moves the stored camera too, so CameraPosition then answers with the new place. The log
    // rounds to whole units and leaves out w: (100, 500, 500, 1) reads "camera 100 500 500".
    void PlaceCamera(const OMedia3DVector& p) override
    {
        camera = p;
        char b[96];
        std::snprintf(b, sizeof b, "camera %.0f %.0f %.0f", p.x, p.y, p.z);
        log(b);
    }
    void CameraAngles(int& ax, int& ay, int& az) override
    {
        ax = angles[0];
        ay = angles[1];
        az = angles[2];
    }
    // A name opens when it is in `openable`, compared exactly, case included. A failed attempt is
    // logged as well, with " fails" at its end.
    bool OpenSoundDatabase(const char* name) override
    {
        const bool opens = openable.count(name) != 0;
        log(std::string("open ") + name + (opens ? "" : " fails"));
        return opens;
    }
    // Shares the log text of OpenSoundDatabase, so the recorded calls do not tell which of the two
    // was used.
    bool OpenSoundEffects(const char* name) override { return OpenSoundDatabase(name); }
    void CloseDatabase(const char* name) override { log(std::string("close ") + name); }
    // The channel counts as playing until StopSound removes it. Set nextChannel to -1 to act out a
    // full mixer: the call is still logged, -1 comes back and nothing is marked as playing.
    int32_t PlaySound(int32_t id) override
    {
        log("play " + std::to_string(id));
        if (nextChannel >= 0)
            playing.insert(nextChannel);
        return nextChannel;
    }
    // Unlike PlaySound it does not mark the channel, so a sound started here does not make
    // IsChannelPlaying true.
    int32_t PlaySoundAtEffectsVolume(int32_t id) override
    {
        log("sound " + std::to_string(id));
        return nextChannel;
    }
    bool IsChannelPlaying(int32_t channel) override { return playing.count(channel) != 0; }
    void StopSound(int32_t channel, bool release) override
    {
        log("stop " + std::to_string(channel) + (release ? " release" : ""));
        playing.erase(channel);
    }
    void StopAllSounds() override { log("stop all"); }
    // Succeeds whatever `openable` holds and does not add the channel to `playing`.
    int32_t StartSong(const char* database) override
    {
        log(std::string("song ") + database);
        return songChannel;
    }
    void RestoreMusicVolume() override { log("music volume"); }
    int32_t PlayerMode() override { return mode; }
    // Points into `music`, so the result holds only until a test assigns a new name.
    const char* PlayerMusicDatabase(CGameObject*) override { return music.c_str(); }
    void SetPlayerMusicChannel(CGameObject* p, int32_t channel) override
    {
        log("music channel " + std::to_string(channel) + " " + Tag(p));
    }
    void LeaveGadget(CGameObject* p) override { log("leave gadget " + Tag(p)); }
    void StopFootsteps(CGameObject* p) override { log("footsteps " + Tag(p)); }
    void MenuActionAndStopFootsteps(CGameObject* p) override { log("menu action " + Tag(p)); }
    void SelectGadget(CGameObject* p, int32_t g) override { log("gadget " + std::to_string(g) + " " + Tag(p)); }
    void PlayerLoadLevel(CGameObject* p, const char* level, const char* start, const char* returnLevel,
                         const char* returnStart) override
    {
        log("travel " + Tag(p) + " " + level + " " + start + " back " + returnLevel + " " + returnStart);
    }
    void LoadLevel(const char* file) override { log(std::string("load ") + file); }
    void ClearPendingLoad() override { log("pending off"); }
    void StartHudFade(int32_t state, float seconds) override
    {
        char b[64];
        std::snprintf(b, sizeof b, "fade %d %.1f", int(state), double(seconds));
        log(b);
    }
    void OpenPopup(int32_t popup) override { log("popup " + std::to_string(popup)); }
    bool StartBonusScreen() override
    {
        log("bonus");
        return true;
    }
    bool InEditMode() override { return editMode; }
    CGameObject* EditorSelection() override { return selection; }

    void log(const std::string& line) { calls.push_back(line); }
    // Matches a whole line, not a part of one: "open X fails" is not found by "open X".
    bool called(const std::string& line) const
    {
        for (const auto& c : calls)
            if (c == line)
                return true;
        return false;
    }
    /// The calls joined by " | ".
    std::string joined() const
    {
        std::string s;
        // The separator goes before every line but the first, so one call gives no bar and no
        // calls give an empty string.
        for (const auto& c : calls)
            s += (s.empty() ? "" : " | ") + c;
        return s;
    }

    CGameObject* controlled = nullptr;
    OMedia3DVector camera{0, 0, 0, 1};
    int angles[3] = {0, 0, 0};
    // Only the effects database opens at first; a test that uses another database has to add its
    // name.
    std::set<std::string> openable{kSoundEffectsDatabase};
    // Differs from songChannel, so a channel number in the log shows whether a sound or a song
    // supplied it.
    int32_t nextChannel = 5;
    std::set<int32_t> playing;
    int32_t songChannel = 9;
    // -1 matches neither vehicle mode that "DEFAULT" looks for (1 and 4), so control goes to the
    // player unless a sub with a rider exists.
    int32_t mode = -1;
    std::string music = "none";
    bool editMode = false;
    CGameObject* selection = nullptr;
    std::vector<std::string> calls;
};

/// A task object of a chosen class name and tag that records NextState and Activate.
class CStandIn : public CTaskObject {
public:
    CStandIn(const char* typeName, const char* tag)
    {
        SetTypeName(typeName);
        Name(ObjectTag, tag);
    }
    void NextState(int32_t value) override { log.push_back("next " + std::to_string(value)); }
    void Activate(CGameObject* by) override { log.push_back("activated by " + Tag(by)); }
    std::vector<std::string> log;
};

/// A trigger type of a chosen class name that records what a chain starts on it.
class CChainKind : public C3DTriggerType {
public:
    // Derives from the base only, so a chain starts it by its type name but the cast to a real
    // scene camera fails. CallNextTrigger therefore returns false for it even after its cut-scene
    // was started.
    CChainKind(const char* typeName, const char* tag)
    {
        SetTypeName(typeName);
        Name(ObjectTag, tag);
    }
    void StartMusic() override { log.push_back("music"); }
    void StartCutScene() override { log.push_back("cut-scene"); }
    void Activate(CGameObject* by) override { log.push_back("activated by " + Tag(by)); }
    std::vector<std::string> log;
};

/// The player character as the chain and the exits see it: class "C3DTobin", tag "TOB1".
class CTestTobin : public C3DPlayer {
public:
    CTestTobin()
    {
        SetTypeName("C3DTobin");
        // Uses the constant that the chain code searches for, so creating this object is what
        // gives a test a player.
        Name(ObjectTag, kPlayerTag);
    }
};

/// Fresh chain globals, story (the initial tasks, SCENE 30), HUD state and sound gate.
class TriggerTest : public scene_test::SceneTest {
protected:
    explicit TriggerTest(const char* tag) : SceneTest(tag) {}
    void SetUp() override
    {
        SceneTest::SetUp();
        // Emptied before the loop below, so the story holds the initial tasks and nothing left by
        // an earlier test.
        ResetTaskListForTest();
        for (const InitialTask& t : InitialTasks)
            AddItem(t.name, t.value);
        ResetHudStateForTest();
        std::memset(KeyDown, 0, sizeof KeyDown);
        SkipChainFlag = HoldCutSceneView = 0;
        // The gate starts closed, which lets a test see that a chain opened it.
        SoundEffectsLoaded = 0;
        KeyLatch = 0;
        PlayerMode = -1;
        Energy = 50.0f;
        LastCutSceneView = {};
    }
    void TearDown() override
    {
        std::memset(KeyDown, 0, sizeof KeyDown);
        // Both pointers are cleared before the base takes the scene down, so neither global
        // carries an object of this test into the teardown or the next test.
        CameraTarget = nullptr;
        CurrentGame = nullptr;
        SceneTest::TearDown();
        ResetTaskListForTest();
        ResetHudStateForTest();
        SoundEffectsLoaded = 0;
        PlayerMode = -1;
    }

    // As a member it is installed before SetUp and removed after TearDown, so both run against the
    // fake.
    CFakeTriggerServices services;
    CFakeTaskServices taskServices;
};

}  // namespace trigger_test

// Test helpers for the pickups: a level game that numbers them, a stand-in for Tobin in control,
// a "sprites.omt" whose images are told apart by their width (image n is n + 1 wide), fresh
// story, HUD, score and collected-table state, and sound services that model which sound each
// channel plays, so a channel taken over by someone else's sound can be told from our own.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "game/levelobjects/PickupServices.h"
#include "game/levelobjects/PickupTable.h"
#include "game/levels/LevelGame.h"
#include "game/objects/SceneTestSupport.h"
#include "game/player/3DPlayer.h"
#include "game/player/PlayerScore.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"
#include "toolkit/assets/OMediaOmtWriter.h"

namespace pickup_test {

/// A level game type without a set-up of its own.
class CNumberingLevel : public CLevelGame {
public:
    CNumberingLevel() { CGameType::InitObject(); }
};

/// An object of a chosen class name (Tobin, the robot dog, anybody), also the dog's lure target.
class CStandIn : public CTaskObject, public CDogLureTarget {
public:
    explicit CStandIn(const char* typeName, const char* tag = "")
    {
        SetTypeName(typeName);
        std::snprintf(ObjectTag, sizeof ObjectTag, "%s", tag);
    }
    CGameObject* GetDogTarget() override { return target; }
    void SetDogTarget(CGameObject* t) override { target = t; }
    void SetFollowPreset(int32_t p) override { presets.push_back(p); }
    void NextState(int32_t value) override { nextStates.push_back(value); }

    CGameObject* target = nullptr;
    std::vector<int32_t> presets;
    std::vector<int32_t> nextStates;
};

/// Channels 0..31 with the sound each plays; a play takes the first channel not playing.
class CFakePickupServices : public CPickupServices {
public:
    CFakePickupServices() { SetPickupServices(this); }
    ~CFakePickupServices() override { SetPickupServices(nullptr); }

    struct Play {
        int32_t id;
        bool loop;
        bool positional;
    };
    int32_t PlaySound(int32_t channel, int32_t id, bool loop) override { return start(channel, id, loop, false); }
    int32_t PlaySound3D(CGameObject*, int32_t channel, int32_t id, bool loop) override
    {
        return start(channel, id, loop, true);
    }
    int32_t PlaySoundByName(int32_t, const char* name, bool) override
    {
        named.push_back(name);
        return -1;
    }
    void StopSound(int32_t channel, bool release) override
    {
        stops.push_back({channel, release});
        if (channel >= 0 && channel < 32)
            channels[channel] = -1;
    }
    bool IsChannelPlaying(int32_t channel) override { return channel >= 0 && channel < 32 && channels[channel] != -1; }
    const void* SoundInChannel(int32_t channel) override
    {
        return IsChannelPlaying(channel) ? &sounds[channels[channel]] : nullptr;
    }
    void StoreRestartPoint(CGameObject* p) override { calls.push_back("restart:" + tag(p)); }
    void SelectGadget(CGameObject* p, int32_t g) override { calls.push_back("gadget " + std::to_string(g) + ":" + tag(p)); }
    void LeaveGadget(CGameObject* p) override { calls.push_back("leave:" + tag(p)); }
    void AddAir(CGameObject* p, float a) override { calls.push_back("air " + std::to_string(int(a)) + ":" + tag(p)); }
    CGameObject* FindPlayer() override { return player; }
    void SetCameraTarget(CGameObject* o) override
    {
        calls.push_back("control:" + tag(o));
        CameraTarget = o;
    }
    CGameObject* RobotDog() override { return dog; }

    /// The sound ends by itself.
    void End(int32_t channel) { channels[channel] = -1; }
    /// Somebody else's sound starts on the channel.
    void Take(int32_t channel, int32_t id) { channels[channel] = id; }
    std::vector<int32_t> Ids() const
    {
        std::vector<int32_t> v;
        for (const Play& p : plays)
            v.push_back(p.id);
        return v;
    }

    int32_t channels[32];
    std::map<int32_t, char> sounds;  // one identity per sound id, as a database has one sound per id
    std::vector<Play> plays;
    std::vector<std::pair<int32_t, bool>> stops;
    std::vector<std::string> named;  // sounds played by name
    std::vector<std::string> calls;
    CGameObject* player = nullptr;
    CGameObject* dog = nullptr;

    CFakePickupServices(const CFakePickupServices&) = delete;
    CFakePickupServices& operator=(const CFakePickupServices&) = delete;

private:
    static std::string tag(CGameObject* o) { return o ? o->ObjectTag : "null"; }
    int32_t start(int32_t channel, int32_t id, bool loop, bool positional)
    {
        plays.push_back({id, loop, positional});
        int32_t ch = channel;
        if (ch < 0 || ch >= 32)
            for (ch = 0; ch < 32 && channels[ch] != -1; ++ch) {
            }
        if (ch >= 32)
            return -1;
        channels[ch] = id;
        sounds[id];
        return ch;
    }

public:
    void ClearChannels()
    {
        for (int32_t& c : channels)
            c = -1;
    }
};

/// The pickups' world: the level game (band start 200), Tobin in control, "SCENE" at 30.
class PickupTest : public scene_test::SceneTest {
protected:
    PickupTest() : SceneTest("pickups") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        OMediaOmtWriter sprites;
        for (int id = 0; id < 163; ++id)
            sprites.add_canvas(id, "", OMediaCanvas(id + 1, 1));
        ASSERT_TRUE(mFolder.write("sprites.omt", sprites));
        ResetTaskListForTest();
        AddItem("SCENE", 30);
        AddItem("HELMET", 0);
        ResetHudStateForTest();
        PickupCollectedTable.Clear();
        PickupSoundChannel = {};
        sound.ClearChannels();
        Score = 0;
        Energy = 50.0f;
        RedCellCount = 0;
        level = new CNumberingLevel;
        level->PickupIndexBase = 200;
        tobin = new CStandIn("C3DTobin", "TOB1");
        sound.player = tobin;
        CameraTarget = tobin;
    }
    void TearDown() override
    {
        CameraTarget = nullptr;
        SceneTest::TearDown();
        PickupCollectedTable.Clear();
        PickupSoundChannel = {};
        ResetTaskListForTest();
        ResetHudStateForTest();
    }

    /// Between the cases of a table: nothing taken, counted, heard or scored yet.
    void Fresh()
    {
        ResetHudStateForTest();
        PickupCollectedTable.Clear();
        PickupSoundChannel = {};
        sound.ClearChannels();
        sound.plays.clear();
        sound.stops.clear();
        sound.calls.clear();
        Score = 0;
        Energy = 50.0f;
        RedCellCount = 0;
    }
    /// What a level load or reset does: every object's reset, then its post-load, in list order
    /// (the level game first, so its counter starts again).
    void Load()
    {
        CObjectList::ForEach([](CGameObject* o) {
            o->ResetObject();
            o->PostLoad();
        });
    }
    template <class T>
    T* Make(const char* tag = "")
    {
        T* o = new T;
        if (o)  // the objects' allocator answers null when it has nothing left
            std::snprintf(o->ObjectTag, sizeof o->ObjectTag, "%s", tag);
        return o;
    }
    /// Touched as a new contact (the previous contact ended).
    static void Touch(CGameObject* o, CGameObject* by)
    {
        o->UnTouch(by);
        o->Touched(by);
    }

    CFakePickupServices sound;
    CNumberingLevel* level = nullptr;
    CStandIn* tobin = nullptr;
};

}  // namespace pickup_test

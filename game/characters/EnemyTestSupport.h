// Test helpers for the enemies: the AI test world plus a level game that numbers pickups, a
// stand-in for Tobin in control, fresh story, HUD, score and collected table, and alien services
// that model sound channels and the camera.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "game/characters/AITestSupport.h"
#include "game/characters/ZorvanServices.h"
#include "game/levelobjects/PickupTable.h"
#include "game/levels/LevelGame.h"
#include "game/player/PlayerScore.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

namespace enemy_test {

/// A level game type without a set-up of its own: it numbers the pickups.
class CNumberingLevel : public CLevelGame {
public:
    CNumberingLevel() { CGameType::InitObject(); }
};

/// Channels 0..15; a play without a channel takes the first free one.
class CFakeZorvanServices : public CZorvanServices {
public:
    CFakeZorvanServices() { SetZorvanServices(this); }
    ~CFakeZorvanServices() override { SetZorvanServices(nullptr); }

    struct Play {
        int32_t id;
        int32_t channel;
        bool loop;
        bool positional;
    };
    int32_t PlaySound(int32_t channel, int32_t id, bool loop) override { return start(channel, id, loop, false); }
    int32_t PlaySound3D(CGameObject*, int32_t channel, int32_t id, bool loop) override
    {
        return start(channel, id, loop, true);
    }
    void StopSound(int32_t channel) override
    {
        stops.push_back(channel);
        if (channel >= 0 && channel < 16)
            channels[channel] = -1;
    }
    bool CameraPosition(OMedia3DVector* p) override
    {
        if (p)
            *p = camera;
        return hasCamera;
    }
    std::vector<int32_t> Ids() const
    {
        std::vector<int32_t> v;
        for (const Play& p : plays)
            v.push_back(p.id);
        return v;
    }
    void Clear()
    {
        plays.clear();
        stops.clear();
        for (int32_t& c : channels)
            c = -1;
    }

    int32_t channels[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::vector<Play> plays;
    std::vector<int32_t> stops;
    bool hasCamera = false;
    OMedia3DVector camera{0, 0, 0, 1};

private:
    int32_t start(int32_t channel, int32_t id, bool loop, bool positional)
    {
        int32_t ch = channel;
        if (ch < 0 || ch >= 16)
            for (ch = 0; ch < 16 && channels[ch] != -1; ++ch) {
            }
        if (ch >= 16)
            ch = -1;
        else
            channels[ch] = id;
        plays.push_back({id, ch, loop, positional});
        return ch;
    }
};

/// The enemies' world: a level game (band start 200), Tobin in control, "SCENE" at 30.
class EnemyTest : public ai_test::AITest {
protected:
    void SetUp() override
    {
        AITest::SetUp();
        ResetTaskListForTest();
        AddItem("SCENE", 30);
        ResetHudStateForTest();
        PickupCollectedTable.Clear();
        Score = 0;
        level = new CNumberingLevel;
        level->PickupIndexBase = 200;
        tobin = new ai_test::CTarget("TOB1", "C3DTobin");
        CameraTarget = tobin;
    }
    void TearDown() override
    {
        CameraTarget = nullptr;
        AITest::TearDown();
        PickupCollectedTable.Clear();
        ResetTaskListForTest();
        ResetHudStateForTest();
        Score = 0;
    }
    /// Between the cases of a table: nothing taken, counted or scored yet.
    void Fresh()
    {
        ResetHudStateForTest();
        PickupCollectedTable.Clear();
        Score = 0;
        sounds.Clear();
        services.sounds.clear();
    }
    /// What a level load or reset does: every object's reset, then its post-load, in list order
    /// (the level game first, so its counter starts again).
    static void Load()
    {
        CObjectList::ForEach([](CGameObject* o) {
            o->ResetObject();
            o->PostLoad();
        });
    }
    /// Touched as a new contact (the previous contact ended).
    static void Touch(CGameObject* o, CGameObject* by)
    {
        o->UnTouch(by);
        o->Touched(by);
    }
    template <class T>
    static T* Place(const char* tag, float x = 0, float z = 0)
    {
        T* o = new T;
        std::snprintf(o->ObjectTag, sizeof o->ObjectTag, "%s", tag);
        o->SetPosition(x, 0, z);
        o->SetOnGround(true);
        return o;
    }

    CFakeZorvanServices sounds;
    CNumberingLevel* level = nullptr;
    ai_test::CTarget* tobin = nullptr;
};

}  // namespace enemy_test

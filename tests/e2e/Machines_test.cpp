// The machines of the street level in the running game, in both builds, driven by keys and
// mouse: Tobin walks into a car (it honks and stops), the security jeep on the lookout catches
// him and sends him back to the start point, the saucer lifts its person through its beam, and
// the turret's and the helicopter's missiles hit him. Captures of each step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/characters/AIVehicles.h"
#include "game/characters/Harrier.h"
#include "game/characters/ZorvanShip.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Sound.h"
#include "game/engine/Gfx.h"
#include "game/levelobjects/Missile.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerScore.h"
#include "game/shell/Editor.h"
#include "game/ui/HudFunctions.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "tests/driver/DemoGameTest.h"
#include "tools/mkdemo/MachinesData.h"

namespace {

class Machines : public DemoGameTest {
protected:
    Machines() : DemoGameTest("gam/level1c.gam", 22050) {}

    void Capture(const std::string& name) { DemoGameTest::Capture("machines-" + name); }
    /// A frame, noting whether the horn was heard in it.
    void Frame() override
    {
        DemoGameTest::Frame();
        mHornHeard = mHornHeard || Playing("horn");
        mSirenHeard = mSirenHeard || Playing("siren");
    }
    /// A frame seen from `eye` toward `who`, written as a capture; the chase camera is held back.
    void CaptureFrom(const OMedia3DVector& eye, CGameObject* who, const std::string& name)
    {
        SeenFrom(eye, who->GetPosition(), [&] { Capture(name); });
    }
    void EnterStreet() { EnterLevel(mkdemo::kStreetFile); }
    template <class T>
    static T* Find(const char* tag)
    {
        return dynamic_cast<T*>(FindObjectByTag(tag));
    }
    /// Whether some channel plays the named sound of the effects database.
    static bool Playing(const char* name)
    {
        const OMediaSound* sound = ActiveSoundDatabase ? ActiveSoundDatabase->get_sound(name) : nullptr;
        for (const SoundChannelInfo& c : SoundChannels)
            if (sound && c.Sound.get() == sound)
                return true;
        return false;
    }
    bool mHornHeard = false;
    bool mSirenHeard = false;  // the jeep's catch, sound 180
    static float FromStart() { return std::hypot(At().x - mkdemo::kStreetStart.x, At().z - mkdemo::kStreetStart.z); }
};

TEST_F(Machines, tobinMeetsTheCarTheJeepTheSaucerAndTheMissilesOfTheStreet)
{
    EnterStreet();
    ASSERT_EQ(LevelCode(), int32_t(omt_FourCCFrom("LV1C")));
    ASSERT_NE(Tobin(), nullptr);
    ASSERT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
    auto* car = Find<C3DPrxCar>("CAR1");
    auto* bus = Find<C3DBus>("BUS1");
    auto* suv = Find<C3DAISuv>("SUV1");
    auto* ship = Find<C3DZorvanShip>("SHIP1");
    auto* turret = Find<C3DZorTurret>("TUR1");
    auto* heli = Find<C3DHarrier>("HELI1");
    ASSERT_TRUE(car && bus && suv && ship && turret && heli);
    ASSERT_NE(Find<C3DEye>("EYE1"), nullptr);
    ASSERT_NE(Find<C3DPrxCar2>("CAR2"), nullptr);
    ASSERT_NE(Find<C3DAIOmtObj>("POSTBOX1"), nullptr);
    ASSERT_NE(ship->Beam, nullptr);
    ASSERT_NE(ship->Abductee, nullptr);
    EXPECT_TRUE(car->Engine.Playing()) << "its engine drones";

    // The family cars and the bus on their rounds: they move.
    const OMedia3DVector busAt = bus->GetPosition();
    Play(1.0);
    EXPECT_GT(std::hypot(bus->GetPosition().x - busAt.x, bus->GetPosition().z - busAt.z), 200.0f);
    CaptureFrom(OMedia3DVector(0, 900, -300, 1), Find<CGameObject>("EYE1"), "1-street");

    // North into the car crossing his way: it honks and holds still.
    EXPECT_FALSE(mHornHeard) << "not before";
    ASSERT_TRUE(WalkTo(car->GetPosition().x, car->GetPosition().z, 40.0f, 12.0, [&] { return car->Held != 0; }));
    ASSERT_EQ(car->Held, 1) << "bumped";
    EXPECT_TRUE(mHornHeard) << "it honks";
    EXPECT_LT(car->Speed, 1.0f);
    const OMedia3DVector held = car->GetPosition();
    Play(1.0);
    EXPECT_NEAR(car->GetPosition().x, held.x, 1.0f);
    EXPECT_NEAR(car->GetPosition().z, held.z, 1.0f);
    Capture("2-car-holds");
    // Its hold ends after 8 s at most, and it drives on.
    EXPECT_TRUE(PlayUntil([&] { return car->Speed > 300.0f; }, 9.0));

    // East toward the jeep's post: it sees him, comes for him and sends him back to the start.
    ASSERT_TRUE(WalkTo(0, 0, 60.0f, 12.0));
    bool chased = false;
    const bool caught = WalkTo(mkdemo::kStreetSuv.x, mkdemo::kStreetSuv.z, 200.0f, 20.0, [&] {
        if (!chased && suv->CurrentState == AI_ATTACK) {
            chased = true;
            Capture("3-jeep-comes");
        }
        return chased && FromStart() < 100.0f;
    });
    EXPECT_TRUE(chased) << "the jeep saw him";
    EXPECT_TRUE(mSirenHeard) << "its siren at the catch";
    ASSERT_TRUE(caught) << "and caught him";
    EXPECT_LT(FromStart(), 100.0f);
    EXPECT_EQ(CameraTarget, static_cast<CGameObject*>(Tobin()));
    Play(0.5);
    Capture("4-back-at-start");

    // West, the saucer lifting its person through its beam.
    TurnTo(HeadingTowards(mkdemo::kStreetSaucer.x, mkdemo::kStreetSaucer.z + 1200));
    ASSERT_TRUE(PlayUntil([&] { return ship->Lifting && ship->CycleTimer < 2.5f; }, 12.0));
    EXPECT_FALSE(ship->Beam->hidden());
    EXPECT_GT(ship->Abductee->GetPosition().y, 200.0f) << "half way up";
    Capture("5-saucer-lifts");
    CaptureFrom(OMedia3DVector(mkdemo::kStreetSaucer.x + 2600, 900, mkdemo::kStreetSaucer.z - 600, 1), ship->Abductee,
                "6-saucer-from-the-side");

    // South toward the turret's ledge: its missiles and the helicopter's hit him.
    const float energy = Energy;
    bool hit = WalkTo(mkdemo::kStreetTurret.x, mkdemo::kStreetTurret.z + 1300, 100.0f, 25.0,
                      [&] { return Energy < energy; });
    if (!hit) {
        // Facing the turret, he stands in its line of fire.
        TurnTo(HeadingTowards(mkdemo::kStreetTurret.x, mkdemo::kStreetTurret.z));
        hit = PlayUntil([&] { return Energy < energy; }, 12.0);
    }
    bool seen = false;
    for (C3DMissile* m : turret->Missiles)
        seen = seen || (m && (m->Flying || m->Spent));
    for (C3DMissile* m : heli->Missiles)
        seen = seen || (m && (m->Flying || m->Spent));
    EXPECT_TRUE(seen) << "they fired";
    EXPECT_LT(Energy, energy) << "a missile hit him";
    Capture("7-missile-hit");
    CaptureFrom(OMedia3DVector(mkdemo::kStreetTurret.x - 900, 900, mkdemo::kStreetTurret.z + 1600, 1), turret,
                "8-turret-ledge");
    ASSERT_NE(Tobin(), nullptr);
}
}  // namespace

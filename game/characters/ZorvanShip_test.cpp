/*
 * Checks the saucer's ten-second cycle and the beam and abductee it makes for itself. The fixture
 * puts a saucer at a known place, and the tests call its Update by hand, then read Lifting,
 * CycleTimer and the visibility and position of the two helpers. A level has to be current before
 * the saucer is built, because the constructor already decides whether there is a beam. The task
 * list is shared global state, so it is reset around each test.
 */
#include "game/characters/ZorvanShip.h"

#include <gtest/gtest.h>

#include "game/characters/AITestSupport.h"
#include "game/tasks/TaskList.h"

using namespace ai_test;

namespace {

class ZorvanShipTest : public AITest {
protected:
    void SetUp() override
    {
        AITest::SetUp();
        ResetTaskListForTest();
        // Added after the reset, which would otherwise drop it; the story test later moves this
        // same item.
        AddItem("SCENE", 300);
    }
    void TearDown() override
    {
        AITest::TearDown();
        ResetTaskListForTest();
    }
    /// A level game type of the given code made current.
    void Level(const char (&code)[5])
    {
        // The parameter is a reference to five chars, so a code that is not four letters plus the
        // terminator does not compile.
        auto* game = new CGameType;
        game->SetTypeCode(omt_FourCCFrom(code));
        CurrentGame = game;
    }
    C3DZorvanShip* Ship()
    {
        auto* ship = new C3DZorvanShip;
        ship->SetPosition(0, 1000, 0);
        // With no rotation the saucer's own z axis is the world's, so the distances expected along
        // it can be read straight from world z.
        ship->SetRotation(0, 0, 0);
        return ship;
    }
    /// Frames of the saucer alone (its patrol chain is empty, so it stays).
    static void Fly(C3DZorvanShip* ship, int frames, float dt = 0.25f)
    {
        // Beam and abductee are not updated here, so whatever changes on them was done by the
        // saucer. A step of 0.25 is exact in binary, so the timers add up without rounding.
        for (int i = 0; i < frames; ++i)
            ship->Update(dt);
    }
};

TEST_F(ZorvanShipTest, madeBeforeAnyLevelItHasItsBeamAndAbductee)
{
    // The constructor looks at the current game's level code, so it must also cope with there
    // being no game.
    ASSERT_EQ(CurrentGame, nullptr);
    auto* ship = Ship();
    ASSERT_NE(ship->Beam, nullptr);
    ASSERT_NE(ship->Abductee, nullptr);
    EXPECT_FALSE(ship->Beam->hidden());
    EXPECT_FALSE(ship->Beam->IsSavedInLevel());
    EXPECT_FALSE(ship->Abductee->IsSavedInLevel());
    EXPECT_EQ(ship->ObjectID, omt_FourCCFrom("3ZSH"));
    Fly(ship, 2);
    EXPECT_EQ(ship->Lifting, 1);
}

TEST_F(ZorvanShipTest, onTheBeamlessLevelsItOnlyHoversAndPatrols)
{
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Level(i ? "LV1F" : "LV1D");
        auto* ship = Ship();
        EXPECT_EQ(ship->Beam, nullptr);
        EXPECT_EQ(ship->Abductee, nullptr);
        Fly(ship, 8);
        EXPECT_EQ(ship->Lifting, 0);
        EXPECT_FLOAT_EQ(ship->GetAcceleration().y, 800.0f) << "hovers";
        UnInitObjects();
        CurrentGame = nullptr;
    }
}

TEST_F(ZorvanShipTest, withARequiredLevelTheLiftWaitsForTheStory)
{
    Level("LV1C");
    auto* ship = Ship();
    ship->RequiredLevel = 200;
    SetTask("SCENE", 150);
    const OMedia3DVector beamAt = ship->Beam->GetPosition();
    Fly(ship, 8);
    EXPECT_EQ(ship->Lifting, 0);
    EXPECT_FLOAT_EQ(ship->Beam->GetPosition().z, beamAt.z) << "the beam is not moved";
    // Reaching the required level exactly is enough, and the very next frame starts the lift and
    // places the beam kBeamDistance out.
    SetTask("SCENE", 200);
    Fly(ship, 1);
    EXPECT_EQ(ship->Lifting, 1);
    EXPECT_NEAR(ship->Beam->GetPosition().z, 1200.0f, 0.01f);
}

TEST_F(ZorvanShipTest, theBeamAndThePersonShowFiveSecondsAndHideFive)
{
    auto* ship = Ship();
    const struct {
        float at;
        bool shown;
    } rows[] = {{0.25f, true}, {4.75f, true}, {5.5f, false}, {10.0f, false}, {10.75f, true}};
    float t = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.at);
        // Adding 0.5 rounds to the nearest whole frame: from 0.25 to 4.75 is 18 frames, making 19
        // in all.
        Fly(ship, int((r.at - t) / 0.25f + 0.5f));
        t = r.at;
        EXPECT_EQ(ship->Lifting, r.shown ? 1 : 0);
        EXPECT_EQ(ship->Beam->hidden(), !r.shown);
        EXPECT_EQ(ship->Abductee->hidden(), !r.shown);
    }
}

TEST_F(ZorvanShipTest, halfwayUpThePersonIsAtHalfTheHeightOfThePoint2250AlongTheAxis)
{
    auto* ship = Ship();
    Fly(ship, 11);  // the lift starts on the first frame; ten more leave 2.5 s of it
    ASSERT_FLOAT_EQ(ship->CycleTimer, 2.5f);
    // 2250 is kBeamDistance 1200 plus kLiftPull 420 times 2.5 s. The height is scaled apart from
    // that, by the half of the lift that is done.
    const OMedia3DVector q = ship->LocalToWorld(0, 0, 2250);
    const OMedia3DVector p = ship->Abductee->GetPosition();
    EXPECT_NEAR(p.x, q.x, 0.01f);
    EXPECT_NEAR(p.y, 0.5f * q.y, 0.01f);
    EXPECT_NEAR(p.z, q.z, 0.01f);
}

TEST_F(ZorvanShipTest, aDeletedBeamOrAbducteeIsForgottenAndTheLiftNeedsOnlyTheBeam)
{
    auto* ship = Ship();
    // The delete has to clear the saucer's pointer, or the frames below would follow it into freed
    // memory.
    delete ship->Abductee;
    EXPECT_EQ(ship->Abductee, nullptr);
    Fly(ship, 25);
    EXPECT_EQ(ship->Lifting, 0) << "the cycle ran on: 6.25 s in";
    EXPECT_TRUE(ship->Beam->hidden());
    delete ship->Beam;
    EXPECT_EQ(ship->Beam, nullptr);
    // This takes the cycle to 12.5 s, past the start of the next lift at 10 s, with no beam left
    // to show.
    Fly(ship, 25);
}

TEST_F(ZorvanShipTest, theBeamFlickersAndPulsesAndThePersonTumbles)
{
    auto* beam = new C3DTractorBeam;
    EXPECT_TRUE(beam->hidden());
    beam->Update(0.1f);
    EXPECT_EQ(beam->TextureIndex, 0);
    beam->Update(0.1f);
    EXPECT_EQ(beam->TextureIndex, 1);
    EXPECT_FLOAT_EQ(beam->TexClock, 0.0f);
    // The colour follows the summed time, 0.2 s after two updates, and is checked when the texture
    // slot has a material.
    if (beam->Textures[1].Material) {
        const auto c = beam->Textures[1].Material->get_color();
        EXPECT_NEAR(c.red, std::sin(0.2f), 1e-5f);
        EXPECT_NEAR(c.blue, 1.0f, 1e-5f);
        EXPECT_NEAR(c.alpha, 0.2f, 1e-5f);
    }
    auto* person = new C3DAbductee;
    person->SetRotation(0, 0, 0);
    person->Update(0.1f);
    // 30 degrees in 0.1 s is a turn of 300 degrees a second.
    EXPECT_NEAR(person->GetRotation().x, 30.0f, 0.01f);
    EXPECT_FLOAT_EQ(person->GetAcceleration().y, 800.0f);
}

}  // namespace

namespace {

TEST_F(ZorvanShipTest, theSaucerIsAnIntangibleFixedShapeFlyingItsRoundAt700)
{
    auto* ship = Ship();
    EXPECT_TRUE(ship->IsA("C3DZORVANSHIP"));
    EXPECT_FLOAT_EQ(ship->Speed, 700.0f);
    EXPECT_EQ(ship->CurrentState, AI_PATROL);
    EXPECT_FLOAT_EQ(ship->GetDesignRadius(), 100.0f);
    EXPECT_TRUE(ship->GetDesignIntangible());
    EXPECT_FALSE(ship->GetDesignCollisionEnabled());
    EXPECT_FALSE(ship->GetDesignCollidesWithWorld());
    EXPECT_FLOAT_EQ(ship->TurnRates.y, 0.3f);
    EXPECT_EQ(ship->AnimEnabled, 0);
    EXPECT_TRUE(ship->Beam->IsA("C3DTRACTORBEAM"));
    EXPECT_EQ(ship->Beam->ObjectID, omt_FourCCFrom("3TRC"));
    EXPECT_TRUE(ship->Abductee->IsA("C3DABDUCTEE"));
    EXPECT_EQ(ship->Abductee->ObjectID, omt_FourCCFrom("3ABD"));
    EXPECT_FALSE(ship->Abductee->GetDesignCollisionEnabled());
}

}  // namespace

#include "game/levelobjects/LightCone.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "game/levelobjects/EffectsTestSupport.h"

using namespace effects_test;
using scene_test::ImageWidth;

namespace {
class LightConeTest : public EffectsTest {
protected:
    C3DLightCone* MakeCone()
    {
        WriteLook("lightcone.ase", {"lightcone.png"});
        auto* cone = Make<C3DLightCone>("LAMP");
        cone->RotSpeed = 0.0f;
        Load();
        return cone;
    }
    /// The camera `distance` away at the angle whose cosine to the cone's axis is `c`.
    void CameraAt(float c, float distance, float sign = 1.0f)
    {
        // 0.8 itself from a 3-4-5 triangle, so the edge is met exactly.
        const float s = c == 0.8f ? 0.6f : std::sqrt(1.0f - c * c);
        const float k = c == 0.8f ? 100.0f : distance;
        camera.position = {c == 0.8f ? 3 * k : k * s, 0.0f, sign * (c == 0.8f ? 4 * k : k * c), 1};
    }
};
}  // namespace

TEST_F(LightConeTest, theCoronaLightsFromEitherEndAlikeAndNotAtOrBelowPoint8)
{
    C3DLightCone* cone = MakeCone();
    ASSERT_NE(cone->Corona, nullptr);
    EXPECT_FALSE(cone->Corona->IsSavedInLevel());
    struct Row {
        float c;
        bool lit;
        float alpha;
    };
    const Row rows[] = {{1.0f, true, 1.0f}, {0.9f, true, 0.5f}, {0.84f, true, 0.2f},
                        {0.8f, false, 0.0f}, {0.5f, false, 0.0f}, {0.0f, false, 0.0f}};
    for (const Row& r : rows)
        for (float sign : {1.0f, -1.0f}) {
            SCOPED_TRACE(testing::Message() << "c " << r.c << (sign > 0 ? " in front" : " behind"));
            CameraAt(r.c, 500.0f, sign);
            cone->Update(0.1f);
            EXPECT_EQ(!cone->Corona->hidden(), r.lit);
            if (r.lit)
                EXPECT_NEAR(cone->Corona->get_color().alpha, r.alpha, 1e-4f);
            else
                EXPECT_FLOAT_EQ(cone->Textures[0].Material->get_color().alpha, 1.0f);
        }
}

TEST_F(LightConeTest, noCameraOrOneStandingInTheConeHidesTheCoronaAndNeverGivesNaN)
{
    C3DLightCone* cone = MakeCone();
    cone->SetDesignPosition(40, 10, 40);
    for (bool present : {true, false}) {
        SCOPED_TRACE(present ? "camera at the cone" : "no camera");
        CameraAt(1.0f, 500.0f);
        camera.position = {camera.position.x + 40, camera.position.y + 10, camera.position.z + 40, 1};
        cone->Update(0.1f);
        ASSERT_FALSE(cone->Corona->hidden());
        camera.present = present;
        camera.position = {40, 10, 40, 1};
        std::feclearexcept(FE_ALL_EXCEPT);
        cone->Update(0.1f);
        EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO | FE_INVALID)) << "no division by a zero length";
        EXPECT_TRUE(cone->Corona->hidden());
        EXPECT_FALSE(std::isnan(cone->Corona->get_color().alpha));
        camera.present = true;
    }
}

TEST_F(LightConeTest, itTurnsAtRotSpeedAndItsOwnersFlagHidesConeAndCorona)
{
    C3DLightCone* cone = MakeCone();
    cone->RotSpeed = 80.0f;
    cone->SetDesignRotation(10, 0, 5);
    for (int i = 0; i < 4; ++i)
        cone->Update(0.25f);
    EXPECT_FLOAT_EQ(cone->GetRotation().y, 80.0f);
    EXPECT_FLOAT_EQ(cone->GetRotation().x, 10.0f);
    EXPECT_FLOAT_EQ(cone->GetRotation().z, 5.0f);
    cone->ConeHidden = 1;
    cone->Update(0.25f);
    EXPECT_TRUE(cone->hidden());
    EXPECT_TRUE(cone->Corona->hidden());
    EXPECT_FLOAT_EQ(cone->GetRotation().y, 80.0f);  // nothing else happens
    cone->ConeHidden = 0;
    cone->SetDesignRotation(0, 0, 0);
    cone->RotSpeed = 0.0f;
    CameraAt(1.0f, 300.0f);
    cone->Update(0.25f);
    EXPECT_FALSE(cone->hidden());
    EXPECT_FALSE(cone->Corona->hidden());
}

TEST_F(LightConeTest, itsColourGoesOntoConeAndCoronaAndACoronaAloneIsReddish)
{
    WriteLook("lightcone.ase", {"lightcone.png"});
    auto* cone = Make<C3DLightCone>();
    cone->Red = 0.2f;
    cone->Green = 0.4f;
    cone->Blue = 0.6f;
    auto* alone = Make<C3DCorona>();
    Load();
    const OMediaFARGBColor c = cone->Corona->get_color();
    EXPECT_FLOAT_EQ(c.alpha, 1.0f);
    EXPECT_FLOAT_EQ(c.red, 0.2f);
    EXPECT_FLOAT_EQ(c.blue, 0.6f);
    EXPECT_FLOAT_EQ(cone->Textures[0].Material->get_color().green, 0.4f);
    EXPECT_EQ(cone->Textures[0].Material->get_blend_src(), 6);
    EXPECT_EQ(cone->Textures[0].Material->get_blend_dest(), 1);
    const OMediaFARGBColor a = alone->get_color();
    EXPECT_FLOAT_EQ(a.alpha, 1.0f);
    EXPECT_FLOAT_EQ(a.red, 1.0f);
    EXPECT_FLOAT_EQ(a.green, 0.1f);
    EXPECT_FLOAT_EQ(a.blue, 0.1f);
    EXPECT_EQ(alone->get_blend_src(), 6);
    EXPECT_EQ(alone->get_blend_dest(), 1);
    EXPECT_EQ(ImageWidth(*alone), 37);  // image 36
}

TEST_F(LightConeTest, aCoronaDeletedBeforeItsConeIsForgotten)
{
    C3DLightCone* cone = MakeCone();
    delete cone->Corona;
    EXPECT_EQ(cone->Corona, nullptr);
    CameraAt(1.0f, 300.0f);
    cone->Update(0.1f);
    cone->ApplyProperties();
    EXPECT_FALSE(cone->hidden());
}

/*
 * Checks the light's property list and how its values reach the toolkit light. The tests change a
 * field directly or through the property's data pointer, call ApplyProperties and read the toolkit
 * side back. The last ones cover the paths that need no properties: InitLight, position and
 * rotation.
 */
#include "game/objects/3DLight.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/objects/SceneTestSupport.h"

using namespace scene_test;

namespace {
class C3DLightTest : public SceneTest {
protected:
    C3DLightTest() : SceneTest("3dlight") {}
};

// Writes straight into the field behind the property. The name must exist and belong to a float
// property, as neither is checked.
void SetFloat(C3DLight& l, const char* name, float v) { std::memcpy(l.FindProperty(name)->data, &v, sizeof v); }
}  // namespace

TEST_F(C3DLightTest, twelvePropertiesInOrderWithTheirDefaults)
{
    C3DLight l;
    EXPECT_STREQ(l.TypeName(), "CGAMEOBJECT_C3DLIGHT");
    EXPECT_EQ(l.ObjectID, omt_FourCCFrom("3LIG"));
    EXPECT_EQ(l.id, omt_FourCCFrom("3LIG"));
    EXPECT_EQ(l.getworld(), GameWorld);
    EXPECT_EQ(l.getlayer(), WorldLayer);
    struct Expect {
        const char* name;
        int32_t type;
        float value;
    } expected[] = {{"LightType", EDIT_SPECIFIC, 0}, {"LightRange", EDIT_FLOAT, 10000}, {"CAttenuation", EDIT_FLOAT, 1},
                    {"DifRed", EDIT_FLOAT, 1},       {"DifGreen", EDIT_FLOAT, 1},       {"DifBlue", EDIT_FLOAT, 1},
                    {"SpecRed", EDIT_FLOAT, 1},      {"SpecGreen", EDIT_FLOAT, 1},      {"SpecBlue", EDIT_FLOAT, 1},
                    {"AmbRed", EDIT_FLOAT, 0},       {"AmbGreen", EDIT_FLOAT, 0},       {"AmbBlue", EDIT_FLOAT, 0}};
    // Properties registered by the base classes come first in the list, so the walk skips to the
    // light's own.
    const SObjectProperty* p = l.FirstProperty();
    while (p && std::strcmp(p->name, "LightType") != 0)
        p = p->next;
    for (const Expect& e : expected) {
        ASSERT_NE(p, nullptr) << e.name;
        EXPECT_STREQ(p->name, e.name);
        EXPECT_EQ(p->type, e.type) << e.name;
        EXPECT_EQ(p->extra, 0) << e.name;
        // The data pointer has no type of its own; the property's type tells whether it points to
        // a float or an int32_t.
        if (e.type == EDIT_FLOAT)
            EXPECT_FLOAT_EQ(*static_cast<const float*>(p->data), e.value) << e.name;
        else
            EXPECT_EQ(*static_cast<const int32_t*>(p->data), int32_t(e.value)) << e.name;
        p = p->next;
    }
    EXPECT_EQ(p, nullptr) << "nothing after the light's properties";
}

TEST_F(C3DLightTest, lightTypeMapsOntoTheToolkitsTypes)
{
    // For stored values 0 to 2 the starting type differs from the expected one, so a missing
    // set_type would show. For 3 and -1 both are the same, because the type must survive.
    struct Case {
        int32_t stored;
        int before, after;
    } cases[] = {
        {0, omlt_Directional, omlt_Point}, {1, omlt_Point, omlt_Directional}, {2, omlt_Point, omlt_Spot},
        {3, omlt_Spot, omlt_Spot},         {-1, omlt_Directional, omlt_Directional},
    };
    for (const Case& c : cases) {
        C3DLight l;
        l.set_type(c.before);
        l.LightType = c.stored;
        l.ApplyProperties();
        EXPECT_EQ(l.get_type(), c.after) << "LightType " << c.stored;
    }
}

TEST_F(C3DLightTest, eachColourPropertyChangesOnlyItsColour)
{
    // The expected colours are alpha first with alpha 0. Diffuse and specular default to 1 and
    // ambient to 0, so a single component at 0.25 stands out in either.
    struct Case {
        const char* name;
        OMediaFARGBColor diffuse, specular, ambient;
    } cases[] = {
        {"DifRed", {0, 0.25f, 1, 1}, {0, 1, 1, 1}, {0, 0, 0, 0}},
        {"DifBlue", {0, 1, 1, 0.25f}, {0, 1, 1, 1}, {0, 0, 0, 0}},
        {"SpecRed", {0, 1, 1, 1}, {0, 0.25f, 1, 1}, {0, 0, 0, 0}},
        {"SpecGreen", {0, 1, 1, 1}, {0, 1, 0.25f, 1}, {0, 0, 0, 0}},
        {"AmbRed", {0, 1, 1, 1}, {0, 1, 1, 1}, {0, 0.25f, 0, 0}},
        {"AmbBlue", {0, 1, 1, 1}, {0, 1, 1, 1}, {0, 0, 0, 0.25f}},
    };
    for (const Case& c : cases) {
        // A new light for each case keeps the 0.25 of one from reaching the next.
        C3DLight l;
        SetFloat(l, c.name, 0.25f);
        l.ApplyProperties();
        EXPECT_EQ(l.get_diffuse(), c.diffuse) << c.name;
        EXPECT_EQ(l.get_specular(), c.specular) << c.name;
        EXPECT_EQ(l.get_ambient(), c.ambient) << c.name;
    }
}

TEST_F(C3DLightTest, rangeAttenuationAndTheResetComeWithTheProperties)
{
    C3DLight l;
    l.LightRange = 2500;
    l.CAttenuation = 0.5f;
    // Only the design position is written; the live one must pick it up from the reset inside
    // ApplyProperties.
    l.Design.Position = {10, 20, 30, 1};
    l.ApplyProperties();
    EXPECT_FLOAT_EQ(l.get_range(), 2500);
    EXPECT_FLOAT_EQ(l.get_constant_attenuation(), 0.5f);
    EXPECT_FLOAT_EQ(l.GetPosition().z, 30);
}

TEST_F(C3DLightTest, initLightSetsTheDiffuseColourWithItsAlpha)
{
    C3DLight l;
    l.InitLight(0.5f, 0.1f, 0.2f, 0.3f);
    EXPECT_EQ(l.get_diffuse(), (OMediaFARGBColor{0.5f, 0.1f, 0.2f, 0.3f}));
}

TEST_F(C3DLightTest, placementAndRotationReachTheLight)
{
    C3DLight l;
    l.SetPosition(4, 5, 6);
    EXPECT_FLOAT_EQ(l.y, 5);
    l.SetRotation(180, 45, -45);
    l.RotationChanged();
    // A turn has 16384 units, about 45.511 for each degree: 180 gives 8192 and 45 gives 2048.
    EXPECT_EQ(l.anglex, 8192);
    EXPECT_EQ(l.angley, 2048);
    // Negative angles wrap into 0..16383: -45 degrees is -2048, and the mask makes it 14336.
    EXPECT_EQ(l.anglez, int(long(-45 * 45.511112) & 0x3FFF));
}

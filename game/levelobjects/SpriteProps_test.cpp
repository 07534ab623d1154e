// The sprite props as they are made from their codes: image, size, physics and traces.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "game/levelobjects/Balloon.h"
#include "game/levelobjects/PickupItem.h"
#include "game/levelobjects/PickupTestSupport.h"
#include "game/levelobjects/SpriteProps.h"
#include "game/levels/ObjectFactory.h"

using namespace pickup_test;
using scene_test::ImageWidth;

namespace {
// Adds an "icons.omt" of 50 canvases to the pickup fixture's folder. Canvas id is id + 101 wide,
// so the width of a shown image tells both its index and its database: image 21 is 122 wide here,
// while the "sprites.omt" rows below expect index + 1, as 16 gives 17.
class SpritePropsTest : public PickupTest {
protected:
    void SetUp() override
    {
        PickupTest::SetUp();
        OMediaOmtWriter icons;
        for (int id = 0; id < 50; ++id)
            icons.add_canvas(id, "", OMediaCanvas(id + 101, 1));
        ASSERT_TRUE(mFolder.write("icons.omt", icons));
    }
};

struct SPhysics {
    bool world, ground, collision, physics, intangible;
};

TEST_F(SpritePropsTest, eachPropMadeFromItsCodeHasItsImageSizeAndPhysics)
{
    // Read from a plain sprite instead of written out, so the bush and cactus rows follow the base
    // when its defaults change.
    C3DSpriteObject plain;  // the sprite base's physics
    const SPhysics base{plain.GetDesignCollidesWithWorld(), plain.GetDesignFollowsGround(),
                        plain.GetDesignCollisionEnabled(), plain.GetDesignPhysicsActive(), plain.GetDesignIntangible()};
    struct Row {
        const char* code;
        const char* typeName;
        const char* trace;  // "" for none
        const char* database;
        int32_t index, size;
        int width;  // of the image shown after loading
        SPhysics physics;
        float radius;  // 0: the sprite base's
    };
    const Row rows[] = {
        {"3TRE", "C3DTREE", "C3DTree()", "sprites.omt", 16, 150, 17, {false, false, false, false, base.intangible}, 0},
        {"3BUS", "C3DBUSH", "", "icons.omt", 21, 100, 122, base, 0},
        {"3CAC", "C3DCACTUS", "C3DCactus()", "icons.omt", 40, 200, 141, base, 0},
        {"3CON", "C3DCONE", "C3DCone()", "sprites.omt", 41, 70, 42, {false, false, false, false, base.intangible}, 0},
        {"3BAL", "C3DBALLOON", "", "sprites.omt", 50, 200, 51, {false, false, true, false, true}, 100},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        mTrace.clear();
        // The first character goes into the top byte, so "3TRE" gives 0x33545245. The cast to
        // uint8_t keeps a signed char from spreading its sign bit over the other bytes.
        const int32_t code = int32_t(uint32_t(uint8_t(r.code[0])) << 24 | uint32_t(uint8_t(r.code[1])) << 16 |
                                     uint32_t(uint8_t(r.code[2])) << 8 | uint32_t(uint8_t(r.code[3])));
        auto* s = dynamic_cast<C3DSpriteObject*>(CreateObject(code));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->ObjectID, code);
        const std::string chain = s->TypeName();
        // The type name is a chain joined by underscores, and the part after the last one is
        // compared. Without an underscore rfind gives npos, npos + 1 wraps to 0 and the whole
        // string is compared.
        EXPECT_EQ(chain.substr(chain.rfind('_') + 1), r.typeName);
        if (*r.trace) {
            EXPECT_TRUE(mTrace.contains(r.trace));
        }
        EXPECT_STREQ(s->SpriteDatabase, r.database);
        EXPECT_EQ(s->SpriteIndex, r.index);
        EXPECT_EQ(s->SpriteSize, r.size);
        EXPECT_EQ(s->GetDesignCollidesWithWorld(), r.physics.world);
        EXPECT_EQ(s->GetDesignFollowsGround(), r.physics.ground);
        EXPECT_EQ(s->GetDesignCollisionEnabled(), r.physics.collision);
        EXPECT_EQ(s->GetDesignPhysicsActive(), r.physics.physics);
        EXPECT_EQ(s->GetDesignIntangible(), r.physics.intangible);
        if (r.radius > 0) {
            EXPECT_FLOAT_EQ(s->GetDesignRadius(), r.radius);
        }
        s->ResetObject();
        // The two widths below differ on purpose: ImageWidth is that of the canvas and shows which
        // image was loaded, get_width that of the sprite. For the tree they are 17 and 150.
        s->PostLoad();
        EXPECT_EQ(ImageWidth(*s), r.width);
        EXPECT_FLOAT_EQ(s->get_width(), float(r.size));
    }
    // The cone is saved in level files, as are the others.
    C3DCone cone;
    EXPECT_TRUE(cone.SavedInLevel);
}

TEST_F(SpritePropsTest, theBushTakesItsEditedImageAtOnce)
{
    C3DBush bush;
    bush.PostLoad();
    EXPECT_EQ(ImageWidth(bush), 122);
    bush.SpriteIndex = 40;
    bush.SetDesignPosition(5, 6, 7);
    // Moved off its design position, so that an x of 5 afterwards can only come from the reset
    // inside ApplyProperties.
    bush.SetPosition(0, 0, 0);
    bush.ApplyProperties();
    EXPECT_EQ(ImageWidth(bush), 141);
    EXPECT_FLOAT_EQ(bush.GetPosition().x, 5.0f) << "the reset runs first";
}
}  // namespace

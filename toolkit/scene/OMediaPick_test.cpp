/*
 * Checks picking in a 640 by 480 viewport whose camera starts at the origin looking along +z, so
 * pixel (320, 240) looks almost straight ahead. The fixture supplies an ordinary layer, a sky
 * layer and a cube shape shared by the elements that Add creates. Each test places elements on or
 * off the ray and checks which one is reported.
 */
#include "toolkit/scene/OMediaPick.h"

#include <gtest/gtest.h>

#include <memory>

#include "toolkit/scene/OMedia3DShapeElement.h"
#include "toolkit/scene/OMediaCanvasElement.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/scene/OMediaViewPort.h"
#include "toolkit/scene/OMediaWorld.h"

namespace {
class PickTest : public ::testing::Test {
protected:
    OMediaWorld mWorld;
    OMediaLayer mLayerObject{&mWorld}, mSkyObject{&mWorld};
    OMediaLayer* mLayer = &mLayerObject;
    OMediaLayer* mSky = &mSkyObject;
    OMediaViewPort mView;
    omt_Ref<OMedia3DShape> mCube = omt_MakeRef<OMedia3DShape>();
    void SetUp() override
    {
        // A layer with its own matrix is one that omt_Pick passes over; mLayer keeps the default
        // flags, which only make it visible.
        mSky->flags |= omlf_OwnMatrix;
        mCube->make_cube(100);
        mView.link(&mWorld);
        mView.set_bounds({0, 0, 640, 480});
    }
    OMedia3DShapeElement* Add(float x, float y, float z, OMediaLayer* layer = nullptr)
    {
        auto* e = new OMedia3DShapeElement;
        e->set_shape(mCube.get());
        e->place(x, y, z);
        e->link(&mWorld);
        e->link_layer(layer ? layer : mLayer);
        mElements.emplace_back(e);
        return e;
    }
    // Declared last so that it is destroyed first: the elements unlink themselves from mWorld,
    // which must still be alive then.
    std::vector<std::unique_ptr<OMedia3DShapeElement>> mElements;
};
}  // namespace

TEST_F(PickTest, theNearestShapeOnTheRayThroughThePixelIsPicked)
{
    OMedia3DShapeElement* far = Add(0, 0, 1000);
    OMedia3DShapeElement* near = Add(0, 0, 500);
    OMedia3DShapeElement* side = Add(400, 0, 500);
    OMediaPickResult r;
    ASSERT_TRUE(omt_Pick(mView, 320, 240, r));
    EXPECT_EQ(r.element, near);
    EXPECT_EQ(r.shape, mCube.get());
    ASSERT_GE(r.polygon, 0);
    EXPECT_NEAR(r.distance, 450, 1);  // the cube's near face
    EXPECT_EQ(r.x, 320);
    EXPECT_EQ(r.y, 240);
    // With the nearer cube hidden, the same ray must go on to the one at 1000.
    near->hide();
    ASSERT_TRUE(omt_Pick(mView, 320, 240, r));
    EXPECT_EQ(r.element, far);
    // 400 to the right at 500 ahead: tan = 0.8 against 0.577 * 4/3 at the screen's edge.
    int sx = int(320 + 320 * (400.0f / 500.0f) / (0.57735f * 640.0f / 480.0f));
    // sx comes to 652, beyond the viewport's right edge at 640. omt_Pick does not compare the
    // pixel with the bounds, so the ray just leans further out and meets the cube's near face at
    // about x = 360.
    ASSERT_TRUE(omt_Pick(mView, sx, 240, r));
    EXPECT_EQ(r.element, side);
}

TEST_F(PickTest, theCameraTurnsTheRayAndEmptyPixelsHitNothing)
{
    OMedia3DShapeElement* behind = Add(0, 0, -500);
    OMediaPickResult r;
    // The cube lies on the ray's line but at negative t, so it does not count as a hit.
    EXPECT_FALSE(omt_Pick(mView, 320, 240, r));
    EXPECT_EQ(r.element, nullptr);
    EXPECT_EQ(r.polygon, -1);
    mView.set_angles(0, 8192, 0);  // half a turn
    ASSERT_TRUE(omt_Pick(mView, 320, 240, r));
    EXPECT_EQ(r.element, behind);
}

TEST_F(PickTest, theSkyHiddenPolygonsAnd2DLayersAreNeverPicked)
{
    Add(0, 0, 500, mSky);
    OMediaLayer hud(&mWorld);
    hud.flags |= omlf_2D;
    // Both this cube and the sky's lie straight ahead, so only the flags of their layers keep them
    // from being picked.
    Add(0, 0, 600, &hud);
    OMediaPickResult r;
    EXPECT_FALSE(omt_Pick(mView, 320, 240, r));
    // A shape of its own is needed here, because flags set on mCube would change every element
    // that shares it.
    auto hidden = omt_MakeRef<OMedia3DShape>();
    hidden->make_cube(100);
    for (auto& p : hidden->polygons())
        p.set_flags(4);
    Add(0, 0, 300)->set_shape(hidden.get());
    EXPECT_FALSE(omt_Pick(mView, 320, 240, r));
}

TEST_F(PickTest, aTurnedElementIsHitWhereItsPolygonsAre)
{
    // A long bar along x, turned a quarter so it lies along z: the pixel straight ahead hits it.
    auto bar = omt_MakeRef<OMedia3DShape>();
    bar->make_cube(100);
    // The shift moves the cube to x 250 to 350, clear of the ray; the quarter turn below then
    // brings it to z 250 to 350, right in its path.
    for (auto& v : bar->vertices())
        v.x += 300;
    OMedia3DShapeElement* e = Add(0, 0, 0);
    e->set_shape(bar.get());
    OMediaPickResult r;
    EXPECT_FALSE(omt_Pick(mView, 320, 240, r));
    // Angles count 16384 to the full turn, so 4096 is a quarter.
    e->set_angles(0, 4096, 0);  // x goes to +z
    ASSERT_TRUE(omt_Pick(mView, 320, 240, r));
    EXPECT_EQ(r.element, e);
}

TEST_F(PickTest, aPictureInTheSceneIsPickedByTheRectangleItCoversAndTheNearerWins)
{
    OMediaCanvasElement sprite;
    sprite.set_size(80, 40);
    sprite.place(0, 0, 400);
    sprite.link(&mWorld);
    sprite.link_layer(mLayer);
    OMedia3DShapeElement* cube = Add(0, 0, 800);
    OMediaPickResult r;
    ASSERT_TRUE(omt_Pick(mView, 320, 240, r));
    EXPECT_EQ(r.element, &sprite);
    EXPECT_EQ(r.shape, nullptr);
    EXPECT_EQ(r.polygon, -1);
    // 24 units up at 400 ahead is past its half height of 20: the cube behind it is hit.
    const int up = int(240 - 240 * (24.0f / 400.0f) / 0.57735f);
    // up is 215, where the ray is about 23.6 units high at depth 400, above the picture, and about
    // 44 at the cube's near face at 750, still below its top at 50.
    ASSERT_TRUE(omt_Pick(mView, 320, up, r));
    EXPECT_EQ(r.element, cube);
    // The picture now lies behind the cube's near face, so the order of the two hits is reversed.
    sprite.place(0, 0, 900);
    ASSERT_TRUE(omt_Pick(mView, 320, 240, r));
    EXPECT_EQ(r.element, cube);
}

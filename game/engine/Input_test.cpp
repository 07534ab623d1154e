/*
 * Scripted keys and mouse moves are queued on a headless game, and pass() runs a frame that
 * delivers them to the key table, button flags and pointer. The tests then read these through the
 * input functions or directly. An event has no effect on the checks until a pass has followed it,
 * and a press and release queued together are spread over two frames.
 */
#include "game/engine/Input.h"

#include <gtest/gtest.h>

#include "game/core/Application.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "platform/WinConstants.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/app/OMediaInputEngine.h"
#include "toolkit/video/OMediaMouseCursor.h"

namespace {
constexpr int kA = 'A';

// Keys and mouse scripted through the headless driver: SDL events, the loop's messages and the
// application's handler, as real input goes.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = std::make_unique<HeadlessGame>();
        ASSERT_NE(GameViewPort, nullptr);
    }
    void TearDown() override
    {
        // Release moves the pointer and shows the cursor, so it is done while the game still
        // exists; the reset afterwards clears the remembered position.
        if (MouseCaptured)
            CaptureMouse(false);
        game.reset();
        ResetInputForTest();
    }
    std::pair<int, int> Pointer()
    {
        int x, y;
        GetMousePosition(x, y);
        return {x, y};
    }
    std::pair<int, int> Delta()
    {
        int16_t dx, dy;
        GetMouseDelta(dx, dy);
        return {dx, dy};
    }

    std::unique_ptr<HeadlessGame> game;
};
}  // namespace

TEST_F(InputTest, keyHitIsTrueOncePerPress)
{
    game->key_down(kA);
    game->pass();
    EXPECT_TRUE(KeyHit(kA));
    EXPECT_FALSE(KeyHit(kA));
    EXPECT_EQ(KeyDown[kA], 0);  // a consumed press reads as released
    // The hit above cleared the entry, and a repeat event must not set it again.
    game->key_down(kA, /*repeat*/ true);
    game->pass();
    EXPECT_FALSE(KeyHit(kA));  // holding the key gives no new hit
    game->key_up(kA);
    game->key_down(kA);
    game->pass();
    EXPECT_FALSE(KeyHit(kA));  // released and pressed again between two frames: first the release
    game->pass();
    EXPECT_TRUE(KeyHit(kA));   // then the new press, once
    game->pass();
    EXPECT_FALSE(KeyHit(kA));
}

TEST_F(InputTest, aPressAndReleaseBetweenTwoFramesIsDownInTheNextFrameOnce)
{
    // Read as held: down in the next frame, up in the one after.
    game->key_down(VK_SPACE);
    game->clock().advance_seconds(0.012);
    game->key_up(VK_SPACE);
    game->pass(0.004);
    // The entry is read directly, without KeyHit, so nothing consumes it; it falls to 0 only when
    // the held-back release arrives in the next pass.
    EXPECT_EQ(KeyDown[VK_SPACE], 1);
    game->pass();
    EXPECT_EQ(KeyDown[VK_SPACE], 0);
    // Read as a hit: one hit.
    game->key_down(VK_SPACE);
    game->key_up(VK_SPACE);
    game->pass();
    EXPECT_TRUE(KeyHit(VK_SPACE));
    game->pass();
    EXPECT_FALSE(KeyHit(VK_SPACE));
    // The mouse buttons alike.
    game->mouse_button(1, true);
    game->mouse_button(1, false);
    game->mouse_button(3, true);
    game->mouse_button(3, false);
    game->pass();
    EXPECT_EQ(PrimaryButtonDown, 1);
    EXPECT_EQ(SecondaryButtonDown, 1);
    game->pass();
    EXPECT_EQ(PrimaryButtonDown, 0);
    EXPECT_EQ(SecondaryButtonDown, 0);
}

TEST_F(InputTest, keyHitOfACodeOutsideTheTableIsFalse)
{
    // -1 and 256 lie just outside the table's 0..255. Code 0 lies inside it and is false only
    // because that entry is not set.
    EXPECT_FALSE(KeyHit(-1));
    EXPECT_FALSE(KeyHit(256));
    EXPECT_FALSE(KeyHit(0));
}

TEST_F(InputTest, viewportCentreIsHalfItsSize)
{
    struct Case {
        OMediaRect bounds;
        int cx, cy;
    } cases[] = {
        {{0, 0, 640, 480}, 320, 240},
        {{0, 0, 320, 240}, 160, 120},
        {{0, 0, 641, 481}, 320, 240},
        {{100, 50, 300, 250}, 100, 100},  // half the size, not the middle of the rectangle
    };
    // The viewport outlives the game, so the bounds are put back at the end for later tests. Odd
    // sizes round down: 641 / 2 is 320.
    const OMediaRect saved = GameViewPort->get_bounds();
    EXPECT_EQ(GetViewportCenterX(), 320);
    EXPECT_EQ(GetViewportCenterY(), 240);
    for (const Case& c : cases) {
        GameViewPort->set_bounds(c.bounds);
        EXPECT_EQ(GetViewportCenterX(), c.cx);
        EXPECT_EQ(GetViewportCenterY(), c.cy);
    }
    GameViewPort->set_bounds(saved);
}

TEST_F(InputTest, captureHidesAndCentresThePointerAndReleaseBringsItBack)
{
    game->mouse_move(100, 50);
    game->pass();
    ASSERT_EQ(Pointer(), std::make_pair(100, 50));
    CaptureMouse(true);
    EXPECT_EQ(MouseCaptured, 1);
    EXPECT_FALSE(OMediaMouseCursor::is_visible());
    EXPECT_EQ(Pointer(), std::make_pair(320, 240));
    CaptureMouse(false);
    EXPECT_EQ(MouseCaptured, 0);
    EXPECT_TRUE(OMediaMouseCursor::is_visible());
    EXPECT_EQ(Pointer(), std::make_pair(100, 50));
}

TEST_F(InputTest, capturingTwiceRemembersTheCentreSoReleaseLeavesThePointerThere)
{
    game->mouse_move(100, 50);
    game->pass();
    CaptureMouse(true);
    // The pointer is already at the centre, so this call stores (320, 240) over the remembered
    // (100, 50).
    CaptureMouse(true);
    CaptureMouse(false);
    EXPECT_EQ(Pointer(), std::make_pair(320, 240));
    EXPECT_TRUE(OMediaMouseCursor::is_visible());  // one release shows it, however often it was hidden
}

TEST_F(InputTest, mouseDeltaRightAfterCaptureIsZero)
{
    // Had capture not centred the pointer, the first reading would be 320 - 17 = 303 and 240 - 400
    // = -160, a jump of the view.
    game->mouse_move(17, 400);
    game->pass();
    CaptureMouse(true);
    EXPECT_EQ(Delta(), std::make_pair(0, 0));
}

TEST_F(InputTest, mouseDeltaIsCentreMinusPointerAndRecentres)
{
    struct Case {
        int x, y, dx, dy;
    } cases[] = {
        {330, 240, -10, 0},  // right: negative
        {320, 250, 0, -10},  // down: negative
        {300, 230, 20, 10},
        {0, 0, 320, 240},
    };
    CaptureMouse(true);
    for (const Case& c : cases) {
        game->mouse_move(c.x, c.y);
        // The move must reach the pointer before it is read; the reading then centres it, which is
        // why a second one gives 0.
        game->pass();
        EXPECT_EQ(Delta(), std::make_pair(c.dx, c.dy)) << c.x << "," << c.y;
        EXPECT_EQ(Pointer(), std::make_pair(320, 240));
        EXPECT_EQ(Delta(), std::make_pair(0, 0));  // nothing moved since
    }
}

TEST_F(InputTest, mouseButtonsReachTheirFlagsThroughTheEventPath)
{
    // The cases build on each other and must stay in this order: the second expects the first
    // button still down, and the third releases it while the other is held.
    struct Case {
        int button;
        bool down;
        uint8_t primary, secondary;
    } cases[] = {{1, true, 1, 0}, {3, true, 1, 1}, {1, false, 0, 1}, {3, false, 0, 0}};
    for (const Case& c : cases) {
        game->mouse_button(c.button, c.down);
        game->pass();
        EXPECT_EQ(PrimaryButtonDown, c.primary);
        EXPECT_EQ(SecondaryButtonDown, c.secondary);
    }
}

TEST_F(InputTest, inputObjectHoldsAControllerEngineThatOffersNoDevice)
{
    // This object is separate from the game's own input and has its own engine. Release and create
    // are called by hand to show that the engine can be made again; the destructor frees the last
    // one.
    CInput input;
    ASSERT_NE(input.GetInputEngine(), nullptr);
    EXPECT_EQ(input.GetInputEngine()->get_device_count(), 0);
    EXPECT_FALSE(input.GetInputEngine()->open_device(0));
    input.ReleaseInputEngine();
    EXPECT_EQ(input.GetInputEngine(), nullptr);
    input.CreateInputEngine();
    EXPECT_NE(input.GetInputEngine(), nullptr);
}

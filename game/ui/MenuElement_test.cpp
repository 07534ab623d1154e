/*
 * Exercises the menu element through its real surroundings: messages go out over the event
 * manager, and presses run against an offscreen window whose viewport shows a world. The tests set
 * the global pointer state by hand to act as the mouse, then step the world's or the element's
 * update to let the element notice a release. Log lines are captured where a refusal or the order
 * of steps matters. The fixture resets the pointer and cursor around each test.
 */
#include "game/ui/MenuElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/engine/Gfx.h"
#include "game/objects/FakeObjectServices.h"
#include "tests/driver/TraceCapture.h"
#include "toolkit/app/OMediaEventManager.h"
#include "toolkit/app/OMediaEvents.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/scene/OMediaViewPort.h"
#include "toolkit/scene/OMediaWorld.h"
#include "toolkit/video/OMediaMouseCursor.h"
#include "toolkit/video/OMediaWindow.h"

namespace {
class MenuElementTest : public ::testing::Test {
protected:
    // Pointer state and cursor visibility are global, so they are reset both before and after a
    // test; a button left held would otherwise change what the next test's updates do.
    void SetUp() override
    {
        omt_Pointer() = OMediaPointerState{};
        OMediaMouseCursor::show();
    }
    void TearDown() override
    {
        omt_Pointer() = OMediaPointerState{};
        OMediaMouseCursor::show();
    }
    // Follows the linked property list from its head, so comparing two results checks the order of
    // the names as well as the names.
    std::vector<std::string> propertyNames(const CGameObject& o)
    {
        std::vector<std::string> names;
        for (const SObjectProperty* p = o.FirstProperty(); p; p = p->next)
            names.push_back(p->name);
        return names;
    }

    CFakeObjectServices services;
};

// A window whose viewport shows a world, as the game's display has.
struct Screen {
    Screen()
    {
        viewport.link(&world);
        viewport.link_window(&window);
    }
    // The viewport is declared last and is therefore destroyed first, while the world and window
    // it is linked to still exist.
    OMediaWorld world;
    OMediaOffscreenWindow window;
    OMediaViewPort viewport;
};

// Stands for another element that the window follows.
struct OtherTracked : OMediaTrackingInterface {
    // The bodies are empty because only the object's address matters: the window has to keep it as
    // the tracked element.
    void TrackPress(OMediaWindow*, bool) override {}
    void TrackRelease(OMediaWindow*) override {}
    void BuildQuad() override {}
};
}  // namespace

TEST_F(MenuElementTest, constructionGivesTheIdentityTheBlendAndAPlaceAmongTheEventListeners)
{
    // The count is taken first and compared relatively, so listeners that were there before the
    // test do not disturb it.
    const size_t listeners = OMediaEventManager::broadcaster().listener_count();
    {
        CMenuElement m;
        EXPECT_STREQ(m.TypeName(), "CGAMEOBJECT_CMENUELEMENT");
        EXPECT_STREQ(m.ObjectTag, "CMENUELEMENT");
        EXPECT_EQ(m.ObjectID, kMenuElementCode);
        EXPECT_EQ(m.id, omt_FourCCFrom("MELE"));
        EXPECT_EQ(m.get_blend_src(), 6);
        EXPECT_EQ(m.get_blend_dest(), 7);
        EXPECT_EQ(m.MenuByte, 0);
        EXPECT_EQ(m.MenuLong1, 0);
        EXPECT_EQ(m.MenuLong2, 0);
        EXPECT_EQ(m.PressX, 0);
        EXPECT_EQ(m.PressY, 0);
        EXPECT_EQ(m.get_outline(), nullptr);
        CGameObject plain;
        // Equal lists mean that the element registers no property beyond those of a plain game
        // object.
        EXPECT_EQ(propertyNames(m), propertyNames(plain));
        EXPECT_EQ(OMediaEventManager::broadcaster().listener_count(), listeners + 1);
    }
    // The inner scope has ended, so the destructor has run and the count must be back where it
    // began.
    EXPECT_EQ(OMediaEventManager::broadcaster().listener_count(), listeners);
}

TEST_F(MenuElementTest, theFactoryCreatorMakesAMenuElementBehindItsGameObjectPart)
{
    // The pointer is held by its game-object type, so the test also deletes the whole element
    // through that base.
    std::unique_ptr<CGameObject> o(CreateMenuElement());
    ASSERT_NE(o, nullptr);
    EXPECT_NE(dynamic_cast<CMenuElement*>(o.get()), nullptr);
    // This is a cast across to a sibling base, which works only when the complete object really
    // has both parts.
    EXPECT_NE(dynamic_cast<OMediaCanvasElement*>(o.get()), nullptr);
    EXPECT_TRUE(o->IsA("CMenuElement"));
}

TEST_F(MenuElementTest, colourMessagesSetOneChannelEachInPercent)
{
    // A value of 150 gives 1.5, which shows that channels are not clamped. Codes 9 and 15 lie just
    // outside the handled range and must leave the colour alone.
    struct Case {
        long message;
        float value;
        OMediaFARGBColor expected;  // alpha, red, green, blue
    } cases[] = {
        {kMenuMsgRed, 50, {1, 0.5f, 1, 1}},   {kMenuMsgGreen, 25, {1, 1, 0.25f, 1}},
        {kMenuMsgBlue, 0, {1, 1, 1, 0}},      {kMenuMsgAlpha, 80, {0.8f, 1, 1, 1}},
        {kMenuMsgRed, 150, {1, 1.5f, 1, 1}},  {9, 50, {1, 1, 1, 1}},
        {15, 50, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // A new element for each case starts from the default colour, so one channel's change
        // cannot leak into the next case.
        CMenuElement m;
        TraceCapture trace;
        OMediaEventManager::broadcast_value(c.message, c.value);
        const OMediaFARGBColor got = m.get_color();
        EXPECT_NEAR(got.alpha, c.expected.alpha, 1e-6f) << c.message;
        EXPECT_NEAR(got.red, c.expected.red, 1e-6f) << c.message;
        EXPECT_NEAR(got.green, c.expected.green, 1e-6f) << c.message;
        EXPECT_NEAR(got.blue, c.expected.blue, 1e-6f) << c.message;
        EXPECT_EQ(m.anglez, 0);
        // This holds for codes 9 and 15 too, since the message is logged before its range is
        // tested.
        EXPECT_TRUE(trace.contains("MenuElement Msg=" + std::to_string(c.message)));
    }
}

TEST_F(MenuElementTest, message14TurnsThePictureByPercentOfATurnRounded)
{
    // With 16384 units to a turn, 0.003 percent is about 0.49 units and rounds to 0, while 0.004
    // percent is about 0.66 and rounds to 1. A value of 125 keeps only its quarter turn, and -25
    // wraps to 12288.
    struct Case {
        float value;
        int anglez;
    } cases[] = {{25, 4096}, {0, 0}, {50, 8192}, {100, 0}, {125, 4096}, {-25, 12288},
                 {12.5f, 2048}, {0.003f, 0}, {0.004f, 1}, {1e9f, 0}};
    for (const Case& c : cases) {
        CMenuElement m;
        // Three different starting angles show that the message replaces z outright, even with 0,
        // and leaves x and y as they were.
        m.set_angles(11, 22, 33);
        OMediaEventManager::broadcast_value(kMenuMsgRotation, c.value);
        EXPECT_EQ(m.anglez, c.anglez) << c.value;
        EXPECT_EQ(m.anglex, 11);
        EXPECT_EQ(m.angley, 22);
        EXPECT_EQ(m.get_color(), OMediaFARGBColor{});
    }
}

TEST_F(MenuElementTest, messagesWithoutAUsableValueChangeNothing)
{
    CMenuElement m;
    TraceCapture trace;
    // Called directly, because the broadcast helper used below supplies a value.
    m.listen_to_message(kMenuMsgRed, nullptr);
    OMediaEventManager::broadcast_value(kMenuMsgGreen, std::numeric_limits<float>::quiet_NaN());
    // Infinity is refused by the same finite test as NaN, before it can reach the angle
    // conversion.
    OMediaEventManager::broadcast_value(kMenuMsgRotation, std::numeric_limits<float>::infinity());
    EXPECT_EQ(m.get_color(), OMediaFARGBColor{});
    EXPECT_EQ(m.anglez, 0);
    EXPECT_TRUE(trace.contains("ERROR: MenuElement message 10 without a value"));
    EXPECT_TRUE(trace.contains("ERROR: MenuElement message 11 with a value that is not a number"));
}

TEST_F(MenuElementTest, aPressStartsTheWindowsTrackingAndHidesTheCursor)
{
    Screen screen;
    CMenuElement m;
    m.link(&screen.world);
    omt_Pointer().x = 30;
    omt_Pointer().y = 40;
    // The button must count as held, or the world update further down would end the tracking at
    // once.
    omt_Pointer().buttons = 1;
    TraceCapture trace;
    m.clicked(true);
    EXPECT_FALSE(OMediaMouseCursor::is_visible());
    EXPECT_EQ(m.PressX, 30);
    EXPECT_EQ(m.PressY, 40);
    EXPECT_EQ(screen.window.get_mouse_tracking(), &m);
    // The positions found in the trace are compared to prove the order: entry, then coordinates,
    // then the start of tracking.
    const int clicked = trace.find("Clicked in MenuElement");
    const int position = trace.find("x=30  y=40");
    const int selected = trace.find("Click selected for object");
    ASSERT_GE(clicked, 0);
    EXPECT_GT(position, clicked);
    EXPECT_GT(selected, position);
    // While the button is held the tracking goes on.
    screen.world.update_logic(16);
    EXPECT_EQ(screen.window.get_mouse_tracking(), &m);
    EXPECT_FALSE(OMediaMouseCursor::is_visible());
}

TEST_F(MenuElementTest, aButtonReleasedAnywhereEndsTheTrackingOnTheNextUpdateAndShowsTheCursor)
{
    Screen screen;
    CMenuElement m;
    m.link(&screen.world);
    omt_Pointer().buttons = 1;
    m.clicked(true);
    ASSERT_EQ(screen.window.get_mouse_tracking(), &m);
    omt_Pointer().x = 600;  // released far from the picture: no release reaches it
    omt_Pointer().buttons = 0;
    // Letting go changes nothing by itself; the element learns of it only when its update polls
    // the button.
    EXPECT_EQ(screen.window.get_mouse_tracking(), &m);
    screen.world.update_logic(16);
    EXPECT_EQ(screen.window.get_mouse_tracking(), nullptr);
    EXPECT_TRUE(OMediaMouseCursor::is_visible());
}

TEST_F(MenuElementTest, aReleaseOnThePictureEndsTheTrackingAndTheNextUpdateShowsTheCursor)
{
    Screen screen;
    CMenuElement m;
    m.link(&screen.world);
    omt_Pointer().buttons = 1;
    m.TrackPress(&screen.window, true);
    omt_Pointer().buttons = 0;
    m.TrackPress(&screen.window, false);
    EXPECT_EQ(screen.window.get_mouse_tracking(), nullptr);
    // A release through TrackPress ends the tracking but hides the cursor again, so only
    // TrackRelease makes it visible.
    EXPECT_FALSE(OMediaMouseCursor::is_visible());
    m.TrackRelease(&screen.window);
    EXPECT_TRUE(OMediaMouseCursor::is_visible());
}

TEST_F(MenuElementTest, anUpdateLeavesAnotherElementsTrackingAlone)
{
    Screen screen;
    CMenuElement m;
    m.link(&screen.world);
    OtherTracked other;
    screen.window.start_mouse_tracking(&other);
    // No button is held, so this update makes the element ask the window to end its tracking. The
    // window must ignore the request while it follows a different element.
    screen.world.update_logic(16);
    EXPECT_EQ(screen.window.get_mouse_tracking(), &other);
}

TEST_F(MenuElementTest, aDeletedElementLeavesTheWindowAndTheEventManager)
{
    Screen screen;
    const size_t listeners = OMediaEventManager::broadcaster().listener_count();
    // Held by pointer so that the element can be deleted while the world and window live on.
    auto m = std::make_unique<CMenuElement>();
    m->link(&screen.world);
    omt_Pointer().buttons = 1;
    m->clicked(true);
    ASSERT_EQ(screen.window.get_mouse_tracking(), m.get());
    m.reset();
    EXPECT_EQ(screen.window.get_mouse_tracking(), nullptr);
    EXPECT_EQ(OMediaEventManager::broadcaster().listener_count(), listeners);
    OMediaEventManager::broadcast_value(kMenuMsgRed, 10);  // reaches no dead element
}

TEST_F(MenuElementTest, withoutAWindowAPressOnlyHidesTheCursorAndTheNextUpdateShowsIt)
{
    CMenuElement m;  // in no world
    omt_Pointer().buttons = 1;
    m.clicked(true);
    EXPECT_FALSE(OMediaMouseCursor::is_visible());
    EXPECT_EQ(m.PressX, 0);
    // Called directly, since no world drives this element. Without an owner window the held state
    // comes from the global pointer.
    m.update_logic(16);
    EXPECT_FALSE(OMediaMouseCursor::is_visible());  // still held
    omt_Pointer().buttons = 0;
    m.update_logic(16);
    EXPECT_TRUE(OMediaMouseCursor::is_visible());
}

TEST_F(MenuElementTest, buildQuadOutlinesTheCanvasCentredOnTheElementAtHalfAlpha)
{
    CMenuElement m;
    m.BuildQuad();  // no list: nothing to do
    // Seven points go in and four must come out, so corners that were merely appended would fail
    // the size check.
    OMediaOutlinePointList outline(7);  // an older outline is replaced
    m.set_outline(&outline);
    omt_Ref<OMediaCanvas> canvas = omt_MakeRef<OMediaCanvas>(40, 20);
    m.set_canvas(canvas.get());
    m.place(100, 50, 3);
    m.set_size(999, 999);  // the canvas's pixels count, not the drawing size
    m.set_color({0.6f, 0.8f, 0.2f, 0.4f});
    m.BuildQuad();
    ASSERT_EQ(outline.size(), 4u);
    // A 40 by 20 canvas centred on (100, 50) reaches 20 to each side and 10 up and down, giving x
    // from 80 to 120 and y from 40 to 60.
    const float expected[4][2] = {{80, 60}, {120, 60}, {120, 40}, {80, 40}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(outline[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(outline[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(outline[i].z, 3) << i;
        // Alpha is the first component: 0.6 is halved to 0.3 while the other three stay the same.
        EXPECT_EQ(outline[i].color, (OMediaFARGBColor{0.3f, 0.8f, 0.2f, 0.4f})) << i;
    }
    m.set_canvas(nullptr);
    m.BuildQuad();
    EXPECT_TRUE(outline.empty());
}

TEST_F(MenuElementTest, setGameCaptionNamesTheGameOnTheMainWindow)
{
    // MainWindow and the offscreen switch are shared by the whole program, so both are saved here
    // and put back at the end.
    OMediaFullscreenWindow* const saved = MainWindow;
    const bool forced = OMediaFullscreenWindow::offscreen_forced();
    OMediaFullscreenWindow::force_offscreen(true);
    {
        OMediaFullscreenWindow window(nullptr, false);
        ASSERT_TRUE(window.is_offscreen());
        MainWindow = &window;
        SetGameCaption();
        EXPECT_EQ(window.get_title(), "Tobin Proxium");
        // Cleared while the local window still exists, so the global does not point at a destroyed
        // one; it also sets up the refusal checked next.
        MainWindow = nullptr;
        TraceCapture trace;
        SetGameCaption();
        EXPECT_TRUE(trace.contains("ERROR: SetGameCaption without a window"));
    }
    MainWindow = saved;
    OMediaFullscreenWindow::force_offscreen(forced);
}

/*
 * Exercises mouse tracking with offscreen windows and no real mouse. Tracked is a small element
 * that follows the protocol: a press hands it to the owner window, and a release lets go only when
 * that window reports no held button. The held buttons live in omt_Pointer, which is shared
 * between tests, so the fixture clears them before and after each one. One test changes them by
 * pumping pushed events, another sets them directly.
 */
#include "toolkit/video/OMediaMouseTracking.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "toolkit/app/OMediaEvents.h"
#include "toolkit/scene/OMediaViewPort.h"
#include "toolkit/scene/OMediaWorld.h"
#include "toolkit/video/OMediaWindow.h"

namespace {
struct Tracked : OMediaElement, OMediaTrackingInterface {
    void TrackPress(OMediaWindow* owner, bool pressed) override
    {
        if (owner && pressed)
            owner->start_mouse_tracking(this);
    }
    void TrackRelease(OMediaWindow* owner) override
    {
        if (owner && !owner->mouse_button_down())
            owner->end_mouse_tracking(this);
    }
    void BuildQuad() override
    {
        // Assigning replaces the old contents, so repeated calls still leave four points.
        if (OMediaOutlinePointList* l = get_outline())
            l->assign(4, OMediaOutlinePoint{});
    }
};

class MouseTracking : public ::testing::Test {
protected:
    void SetUp() override
    {
        // When this fails, gtest skips the test body but still runs TearDown.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        omt_Pointer().buttons = 0;
    }
    void TearDown() override
    {
        omt_Pointer().buttons = 0;
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    void pump() { omt_PumpEvents(supervisor); }

    OMediaSupervisor supervisor;
};
}  // namespace

TEST_F(MouseTracking, heldButtonsFollowTheEventsAndFocusLossReleasesThem)
{
    OMediaOffscreenWindow w;
    // The steps build on one another: releasing the primary button leaves the secondary held,
    // losing focus drops what is held, and the late release after it changes nothing.
    struct Step {
        int button;  // 1 primary, 3 secondary, 0 focus lost
        bool down;
        bool held;   // afterwards
    } steps[] = {{1, true, true}, {3, true, true}, {1, false, true}, {3, false, false},
                 {3, true, true}, {0, false, false}, {1, false, false}};
    for (const Step& s : steps) {
        if (s.button)
            ASSERT_TRUE(omt_script::push_mouse_button(s.button, s.down));
        else
            ASSERT_TRUE(omt_script::push_focus(false));
        pump();
        EXPECT_EQ(w.mouse_button_down(), s.held) << s.button << " " << s.down;
    }
}

TEST_F(MouseTracking, aWindowTracksOneElementUntilThatElementEndsIt)
{
    OMediaOffscreenWindow w;
    Tracked a, b;
    EXPECT_EQ(w.get_mouse_tracking(), nullptr);
    a.TrackPress(&w, true);
    EXPECT_EQ(w.get_mouse_tracking(), &a);
    // The second press takes over although the first element never ended its tracking.
    b.TrackPress(&w, true);
    EXPECT_EQ(w.get_mouse_tracking(), &b);
    w.end_mouse_tracking(&a);  // not the tracked one: nothing changes
    EXPECT_EQ(w.get_mouse_tracking(), &b);
    // While a button is set, TrackRelease keeps b tracked; the call after clearing it ends the
    // tracking.
    omt_Pointer().buttons = 1;
    b.TrackRelease(&w);
    EXPECT_EQ(w.get_mouse_tracking(), &b);
    omt_Pointer().buttons = 0;
    b.TrackRelease(&w);
    EXPECT_EQ(w.get_mouse_tracking(), nullptr);
}

TEST_F(MouseTracking, aDestroyedElementLeavesTheWindowThatTrackedIt)
{
    OMediaOffscreenWindow w;
    auto t = std::make_unique<Tracked>();
    t->TrackPress(&w, true);
    ASSERT_EQ(w.get_mouse_tracking(), t.get());
    // Runs the OMediaTrackingInterface destructor, which asks each window to end its tracking.
    t.reset();
    EXPECT_EQ(w.get_mouse_tracking(), nullptr);
}

TEST_F(MouseTracking, theOwnerIsTheWindowOfAViewportOnTheElementsWorld)
{
    OMediaWorld world, other;
    OMediaOffscreenWindow w;
    Tracked e;
    EXPECT_EQ(omt_OwnerWindow(e), nullptr);  // in no world
    e.link(&world);
    EXPECT_EQ(omt_OwnerWindow(e), nullptr);  // no viewport shows it
    // One viewport has the world but no window, another the window but a different world. The
    // owner is found only when a single viewport has both links.
    OMediaViewPort loose, elsewhere, shown;
    loose.link(&world);  // no window
    elsewhere.link(&other);
    elsewhere.link_window(&w);
    EXPECT_EQ(omt_OwnerWindow(e), nullptr);
    shown.link(&world);
    shown.link_window(&w);
    EXPECT_EQ(omt_OwnerWindow(e), &w);
    // The owner is looked up afresh on each call, so dropping the link shows at once.
    shown.link_window(nullptr);
    EXPECT_EQ(omt_OwnerWindow(e), nullptr);
}

TEST_F(MouseTracking, buildQuadFillsOnlyASetOutline)
{
    Tracked t;
    EXPECT_EQ(t.get_outline(), nullptr);
    t.BuildQuad();  // no list: nothing to fill
    OMediaOutlinePointList list;
    t.set_outline(&list);
    t.BuildQuad();
    EXPECT_EQ(list.size(), 4u);
}

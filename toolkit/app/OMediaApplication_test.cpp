/*
 * Drives the application loop one pass at a time, with scripted SDL events and a virtual clock in
 * place of real input and real time. The fixture puts one recorder on both of the supervisor's
 * broadcasters, so system and input messages land in a single list in arrival order. A test pushes
 * events or posts a message, runs passes, then compares that list or the quit byte with what it
 * expects. Releases need a second pass, because the input latch holds back the release of a press
 * made in the same pass.
 */
#include "toolkit/app/OMediaApplication.h"

#include <gtest/gtest.h>
#include <vector>

#include "platform/Platform.h"
#include "platform/WinConstants.h"
#include "toolkit/app/OMediaEvents.h"
#include "toolkit/scene/OMediaViewPort.h"
#include "toolkit/scene/OMediaWorld.h"

namespace {
// One received message. The last three fields stay 0 for codes the recorder does not unpack, such
// as omsg_Click.
struct Seen {
    long code;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Copies values out during the call, since the senders keep their data on the stack and the
// pointers are dead once the broadcast returns.
struct Recorder : OMediaListener {
    std::vector<Seen> seen;
    bool consume = false;
    void listen_to_message(long code, void* data) override
    {
        Seen s{code, 0, 0, 0};
        if (code == omsg_WindowsMessage) {
            auto* rec = static_cast<OMediaWinMessageRecord*>(data);
            s.message = rec->msg->message;
            s.wParam = rec->msg->wParam;
            s.lParam = rec->msg->lParam;
            // Setting handled makes omt_SendWindowsMessage return true, which is how a listener
            // stops a close request from ending the loop.
            if (consume)
                rec->handled = 1;
        } else if (code == omsg_MouseButton) {
            s.wParam = uintptr_t(*static_cast<long*>(data));
        }
        seen.push_back(s);
    }
};

// Keeps the elapsed time of each update, so a skipped update shows as a missing entry.
struct Ticker : OMediaElement {
    std::vector<float> ms;
    void update_logic(float m) override { ms.push_back(m); }
};

class Loop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock must be in place before the first pass reads the time, and the posted-message
        // queue is cleared because it lives outside the fixture and could carry messages over from
        // another test.
        platform::SetClock(&clock);
        platform::ClearPostedMessages();
        // With pacing on, a pass could end in a sleep on the clock.
        app.set_frame_pacing(false);
        app.get_supervisor()->system_broadcaster().add_listener(&rec);
        app.get_supervisor()->input_broadcaster().add_listener(&rec);
    }
    // The clock is a member of the fixture, so the platform must let go of it before the fixture
    // is destroyed.
    void TearDown() override { platform::SetClock(nullptr); }

    platform::VirtualClock clock;
    OMediaApplication app{omt_InitAppHints, true};
    Recorder rec;
};
}  // namespace

TEST_F(Loop, keyEventsBecomeKeyMessagesWithTheRepeatBit)
{
    omt_script::push_key('A', true);
    omt_script::push_key('A', true, /*repeat*/ true);
    omt_script::push_key('A', false);
    app.run_pass();
    ASSERT_EQ(rec.seen.size(), 2u);  // the release of a press of this pass waits for the next
    app.run_pass();
    ASSERT_EQ(rec.seen.size(), 3u);
    EXPECT_EQ(rec.seen[0].message, platform::WM_KEYDOWN);
    EXPECT_EQ(rec.seen[0].wParam, uintptr_t('A'));
    EXPECT_EQ(rec.seen[0].lParam & platform::KEY_REPEAT_BIT, 0);
    EXPECT_NE(rec.seen[1].lParam & platform::KEY_REPEAT_BIT, 0);
    EXPECT_EQ(rec.seen[2].message, platform::WM_KEYUP);
}

TEST_F(Loop, altAndF10BecomeSystemKeys)
{
    // The Alt key is a system key by its own code, X by its Alt modifier, and F10 with no modifier
    // at all.
    omt_script::push_key(VK_MENU, true);
    omt_script::push_key('X', true, false, /*alt*/ true);
    omt_script::push_key('X', false, false, true);
    omt_script::push_key(VK_F10, true);
    app.run_pass();
    app.run_pass();  // X's release, after the frame that saw it down
    ASSERT_EQ(rec.seen.size(), 4u);
    EXPECT_EQ(rec.seen[0].message, platform::WM_SYSKEYDOWN);
    EXPECT_EQ(rec.seen[1].message, platform::WM_SYSKEYDOWN);
    EXPECT_EQ(rec.seen[2].message, platform::WM_SYSKEYDOWN);
    // F10 was pushed after X's release but arrives before it, because the held release waits for
    // the second pass.
    EXPECT_EQ(rec.seen[2].wParam, uintptr_t(VK_F10));
    EXPECT_EQ(rec.seen[3].message, platform::WM_SYSKEYUP);
    EXPECT_EQ(rec.seen[3].wParam, uintptr_t('X'));
}

TEST_F(Loop, windowAndMouseEventsBecomeTheirMessages)
{
    omt_script::push_focus(false);
    omt_script::push_focus(true);
    omt_script::push_restore();
    omt_script::push_mouse_motion(30, 40);
    omt_script::push_mouse_button(1, true);
    omt_script::push_mouse_button(1, false);
    omt_script::push_mouse_button(3, true);
    omt_script::push_mouse_button(3, false);
    app.run_pass();
    app.run_pass();  // the releases, after the frame that saw the buttons down
    // Sorted by code, since each primary press also records an omsg_Click entry that belongs to
    // neither list.
    std::vector<std::pair<uint32_t, uintptr_t>> win;
    std::vector<uintptr_t> buttons;
    for (const Seen& s : rec.seen) {
        if (s.code == omsg_WindowsMessage)
            win.push_back({s.message, s.wParam});
        else if (s.code == omsg_MouseButton)
            buttons.push_back(s.wParam);
    }
    using P = std::pair<uint32_t, uintptr_t>;
    EXPECT_EQ(win, (std::vector<P>{{platform::WM_ACTIVATEAPP, 0}, {platform::WM_ACTIVATEAPP, 1},
                                   {platform::WM_SYSCOMMAND, platform::SC_RESTORE}}));
    // Pushed as 1, 2, 3, 4: the presses 1 and 3 go out in the first pass, the held releases 2 and
    // 4 in the second.
    EXPECT_EQ(buttons, (std::vector<uintptr_t>{1, 3, 2, 4}));
    EXPECT_EQ(omt_Pointer().x, 30);
    EXPECT_EQ(omt_Pointer().y, 40);
}

TEST_F(Loop, postedMessagesArriveAsUserMessagesOnTheNextPass)
{
    platform::PostAppMessage(2, 0);
    app.run_pass();
    ASSERT_EQ(rec.seen.size(), 1u);
    EXPECT_EQ(rec.seen[0].message, platform::WM_USER);
    EXPECT_EQ(rec.seen[0].wParam, 2u);
    // A second pass adds nothing, which shows that delivery takes the message off the queue.
    app.run_pass();
    EXPECT_EQ(rec.seen.size(), 1u);
}

TEST_F(Loop, closeQuitsUnlessAListenerConsumesIt)
{
    // A consumed close leaves the quit byte at 0; the same event with no taker sets it to 1.
    rec.consume = true;
    omt_script::push_close();
    app.run_pass();
    EXPECT_EQ(app.app_state.quit, 0);
    rec.consume = false;
    omt_script::push_close();
    app.run_pass();
    EXPECT_EQ(app.app_state.quit, 1);
}

TEST_F(Loop, startReturnsAtTheEndOfThePassThatSetsQuit)
{
    struct Quitter : OMediaElement {
        OMediaApplication* app;
        int passes = 0;
        void update_logic(float) override
        {
            // Logic runs before rendering within a pass, so the quit raised in the third update
            // still lets the viewport draw its third frame.
            if (++passes == 3)
                app->quit();
        }
    };
    OMediaWorld world;
    Quitter q;
    q.app = &app;
    q.link(&world);
    OMediaViewPort vp;
    vp.link(&world);
    app.start();
    EXPECT_EQ(q.passes, 3);
    EXPECT_EQ(vp.rendered_frames(), 3u);
}

TEST_F(Loop, elementsGetTheMillisecondsBetweenPasses)
{
    OMediaWorld world;
    Ticker t;
    t.link(&world);
    // The first pass has no earlier one to measure from, so it reports 0 ms; advancing the clock
    // by 0.016 s makes the second report 16.
    app.run_pass();
    clock.advance_seconds(0.016);
    app.run_pass();
    // A paused element gets no update, so the third pass leaves the list at two entries.
    t.pause(true);
    app.run_pass();
    ASSERT_EQ(t.ms.size(), 2u);
    EXPECT_FLOAT_EQ(t.ms[0], 0.0f);
    EXPECT_FLOAT_EQ(t.ms[1], 16.0f);
}

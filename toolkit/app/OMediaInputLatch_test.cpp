#include "toolkit/app/OMediaInputLatch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Platform.h"
#include "platform/WinConstants.h"
#include "toolkit/app/OMediaApplication.h"
#include "toolkit/app/OMediaEvents.h"
#include "toolkit/scene/OMediaElement.h"
#include "toolkit/scene/OMediaWorld.h"

namespace {
constexpr int kKey = VK_RETURN;

// What a game keeps from the messages: a key table (first key-down sets, key-up clears) and the
// primary button's flag.
struct Tables : OMediaListener {
    uint8_t keys[256] = {};
    uint8_t button = 0;
    void listen_to_message(long code, void* data) override
    {
        if (code == omsg_MouseButton) {
            const long v = *static_cast<long*>(data);
            if (v == 1 || v == 2)
                button = v == 1;
            return;
        }
        if (code != omsg_WindowsMessage)
            return;
        const OMediaWinMessage& m = *static_cast<OMediaWinMessageRecord*>(data)->msg;
        const uint8_t k = uint8_t(m.wParam & 0xFF);
        if (m.message == platform::WM_KEYDOWN && !(m.lParam & platform::KEY_REPEAT_BIT))
            keys[k] = 1;
        else if (m.message == platform::WM_KEYUP)
            keys[k] = 0;
        else if (m.message == platform::WM_ACTIVATEAPP && !m.wParam)
            std::memset(keys, 0, sizeof keys);
    }
};

// Reads the tables once a frame, as the game's logic does.
struct Reader : OMediaElement {
    enum class Mode { KeyHit, KeyHeld, Button, PointerButton } mode = Mode::KeyHit;
    Tables* tables = nullptr;
    int presses = 0;     // hits, or frames down after a frame up
    int framesDown = 0;
    bool wasDown = false;
    void update_logic(float) override
    {
        bool down = false;
        switch (mode) {
        case Mode::KeyHit:
            // One read per press: the read consumes it.
            if (tables->keys[kKey]) {
                tables->keys[kKey] = 0;
                ++presses;
                ++framesDown;
            }
            return;
        case Mode::KeyHeld: down = tables->keys[kKey] != 0; break;
        case Mode::Button: down = tables->button != 0; break;
        case Mode::PointerButton: down = (omt_Pointer().buttons & 1) != 0; break;
        }
        if (down) {
            ++framesDown;
            if (!wasDown)
                ++presses;
        }
        wasDown = down;
    }
};

// A loop with the tables, one world and the reader, on a virtual clock.
struct Rig {
    explicit Rig(Reader::Mode mode)
    {
        platform::SetClock(&clock);
        platform::ClearPostedMessages();
        omt_Pointer().buttons = 0;
        app.set_frame_pacing(false);
        app.get_supervisor()->system_broadcaster().add_listener(&tables);
        app.get_supervisor()->input_broadcaster().add_listener(&tables);
        reader.mode = mode;
        reader.tables = &tables;
        reader.link(&world);
    }
    ~Rig()
    {
        omt_Pointer().buttons = 0;
        platform::SetClock(nullptr);
    }
    static void push(bool button, bool down)
    {
        if (button)
            omt_script::push_mouse_button(1, down);
        else
            omt_script::push_key(kKey, down);
    }
    /// Passes every `frameMs` from 0 to 400 ms; the press starts half a millisecond after
    /// `startMs` and lasts `lengthMs`, so neither end falls on a pass. Returns how many passes
    /// fell inside the press.
    int run(bool button, int frameMs, int startMs, int lengthMs)
    {
        const int64_t startUs = int64_t(startMs) * 1000 + 500, endUs = startUs + int64_t(lengthMs) * 1000;
        bool pressed = false, released = false;
        int inside = 0;
        for (int64_t t = 0; t <= 400'000; t += int64_t(frameMs) * 1000) {
            if (!pressed && startUs < t) {
                push(button, true);
                pressed = true;
            }
            if (!released && endUs < t) {
                push(button, false);
                released = true;
            }
            inside += startUs < t && t < endUs;
            clock.set_ns(t * 1000);
            app.run_pass();
        }
        return inside;
    }

    platform::VirtualClock clock;
    OMediaApplication app{omt_InitAppHints, true};
    Tables tables;
    OMediaWorld world;
    Reader reader;
};
}  // namespace

// Press lengths from a millisecond to 200, at 16 ms and 50 ms frames, each starting just after a
// pass and just before one (and half a millisecond more): every press is one press to a one-press
// read and to a frame-by-frame read, down in every frame inside it, and in the next frame when it
// ended before that one. The table goes to the output: presses / frames down for each reading.
TEST(Latch, everyPressOfAKeyOrButtonCountsOnceWhateverItsLengthAndTheFrameTime)
{
    const int lengths[] = {1, 2, 5, 10, 12, 15, 16, 17, 20, 30, 40, 49, 50, 51, 60, 80, 100, 120, 150, 200};
    struct Source {
        Reader::Mode mode;
        bool button;
        const char* name;
    } sources[] = {{Reader::Mode::KeyHit, false, "key hit"},
                   {Reader::Mode::KeyHeld, false, "key held"},
                   {Reader::Mode::Button, true, "button"},
                   {Reader::Mode::PointerButton, true, "pointer button"}};
    std::string table = "frame  start  press | key hit | key held | button | pointer button\n";
    for (int frame : {16, 50}) {
        for (int offset : {1, frame - 1}) {
            for (int length : lengths) {
                char row[64];
                std::snprintf(row, sizeof row, "%3d ms %4.1f ms %3d ms", frame, offset + 0.5, length);
                table += row;
                for (const Source& s : sources) {
                    Rig rig(s.mode);  // a new loop, tables and reader for each press
                    const int inside = rig.run(s.button, frame, 2 * frame + offset, length);
                    const std::string what = std::string(s.name) + ", " + std::to_string(length) + " ms at " +
                                             std::to_string(frame) + " ms frames, " + std::to_string(offset) +
                                             ".5 ms after a pass";
                    EXPECT_EQ(rig.reader.presses, 1) << what;
                    if (s.mode != Reader::Mode::KeyHit) {
                        EXPECT_EQ(rig.reader.framesDown, inside > 0 ? inside : 1) << what;
                    }
                    std::snprintf(row, sizeof row, " | %d / %d", rig.reader.presses, rig.reader.framesDown);
                    table += row;
                }
                table += "\n";
            }
        }
    }
    std::fputs(table.c_str(), stdout);
}

TEST(Latch, twoTapsBetweenTwoFramesAreTwoPressesEachWithAFrameOfItsOwn)
{
    for (Reader::Mode mode : {Reader::Mode::KeyHit, Reader::Mode::KeyHeld}) {
        Rig rig(mode);
        for (int i = 0; i < 2; ++i) {
            Rig::push(false, true);
            Rig::push(false, false);
        }
        for (int i = 0; i < 6; ++i)
            rig.app.run_pass();
        EXPECT_EQ(rig.reader.presses, 2) << int(mode);
        EXPECT_EQ(rig.reader.framesDown, 2) << int(mode);
    }
}

TEST(Latch, aHeldKeyRepeatsNoPressAndLetsGoInTheFrameAfterItsRelease)
{
    Rig rig(Reader::Mode::KeyHeld);
    Rig::push(false, true);
    rig.app.run_pass();
    for (int i = 0; i < 3; ++i) {
        omt_script::push_key(kKey, true, /*repeat*/ true);
        rig.app.run_pass();
    }
    Rig::push(false, false);
    rig.app.run_pass();
    rig.app.run_pass();
    EXPECT_EQ(rig.reader.presses, 1);
    EXPECT_EQ(rig.reader.framesDown, 4);
}

TEST(Latch, aTapCutShortByTheFocusGoingLeavesNothingDown)
{
    Rig rig(Reader::Mode::KeyHeld);
    Rig::push(false, true);
    Rig::push(false, false);
    omt_script::push_mouse_button(1, true);
    omt_script::push_mouse_button(1, false);
    omt_script::push_focus(false);
    rig.app.run_pass();
    rig.app.run_pass();
    EXPECT_EQ(rig.tables.keys[kKey], 0);
    EXPECT_EQ(omt_Pointer().buttons, 0);
    EXPECT_EQ(rig.tables.button, 0);
}

// Without the loop: what the latch lets through at once and what it keeps for the next pass.
TEST(InputLatch, letsAKeyChangeOnceAPassAndHoldsWhatFollowsForThatKeyInItsOrder)
{
    auto key = [](int sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        return e;
    };
    OMediaInputLatch latch;
    latch.begin_pass();
    EXPECT_TRUE(latch.admit(key(SDLK_a, false)));  // a release of a key held from before
    EXPECT_FALSE(latch.admit(key(SDLK_a, true)));  // its second change in this pass: held
    EXPECT_TRUE(latch.admit(key(SDLK_b, true)));   // another key goes on
    EXPECT_FALSE(latch.admit(key(SDLK_b, false)));
    SDL_Event repeat = key(SDLK_a, true);
    repeat.key.repeat = 1;
    EXPECT_FALSE(latch.admit(repeat));  // behind the held press
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    EXPECT_TRUE(latch.admit(motion));
    EXPECT_EQ(latch.held_count(), 3u);

    latch.begin_pass();
    SDL_Event e;
    ASSERT_TRUE(latch.next_held(e));
    EXPECT_EQ(e.type, SDL_KEYDOWN);
    EXPECT_TRUE(latch.admit(e));
    ASSERT_TRUE(latch.next_held(e));
    EXPECT_EQ(e.type, SDL_KEYUP);
    EXPECT_TRUE(latch.admit(e));
    ASSERT_TRUE(latch.next_held(e));
    EXPECT_EQ(e.key.repeat, 1);
    EXPECT_TRUE(latch.admit(e));  // an auto-repeat of a key down is no change
    EXPECT_FALSE(latch.next_held(e));
    EXPECT_FALSE(latch.admit(key(SDLK_a, false)));  // the press gets its frame before the release

    latch.drop_held();
    latch.begin_pass();
    EXPECT_FALSE(latch.next_held(e));
}

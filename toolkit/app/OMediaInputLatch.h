// Short presses between two passes of the loop. A key or button pressed and released before the
// next pass would come and go inside one batch of events, and the frame would never see it. The
// latch lets each key and button change at most once a pass (down, or up) and holds the next
// change, with whatever follows it for that key or button, for the next pass. So the frame after
// a press always sees it down, once, and two taps between two frames are two presses, each with
// frames of its own. Internal to the toolkit (needs SDL).
#pragma once
#include <SDL_events.h>

#include <array>
#include <cstdint>

class OMediaInputLatch {
public:
    /// The start of a pass: what was held in the last pass is handed out again (next_held), and
    /// no key or button has changed in this pass yet.
    void begin_pass();
    /// The oldest event held for this pass, to be put through admit() like a new one. False
    /// when none is left.
    bool next_held(SDL_Event& out);
    /// True: deliver the event now. False: it is held for the next pass.
    bool admit(const SDL_Event& e);
    /// Events now held for the next pass, oldest first.
    size_t held_count() const { return mHeld.size; }
    const SDL_Event& held(size_t i) const { return mHeld.events[i]; }
    /// Forgets every held event (once they were delivered out of turn).
    void drop_held();

private:
    static constexpr int kSources = 256 + 2;  // virtual keys, then the primary and secondary button
    static constexpr size_t kCapacity = 64;   // a full list lets new events through unheld

    struct Queue {
        std::array<SDL_Event, kCapacity> events;
        size_t size = 0;
    };
    /// The key or button of an event (-1: neither), and whether the event presses or releases it.
    static int source(const SDL_Event& e, bool& change);

    Queue mHeld;      // held in this pass, for the next one
    Queue mCarried;   // held in the last pass, handed out in this one
    size_t mNextCarried = 0;
    std::array<uint8_t, kSources> mChanged{};  // pressed or released in this pass
    std::array<uint8_t, kSources> mWaiting{};  // events of this source in mHeld
};

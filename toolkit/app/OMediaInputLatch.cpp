/*
 * Sorts input events, per key or button, into those delivered now and those kept for the next
 * pass. A pass calls begin_pass, drains next_held through admit, and only then admits new events;
 * otherwise new ones could overtake older ones.
 */
#include "toolkit/app/OMediaInputLatch.h"

#include "toolkit/app/OMediaKeyMap.h"

void OMediaInputLatch::begin_pass()
{
    // The held events move to a second queue because admit may append to mHeld again while
    // next_held is still reading the carried ones.
    mCarried.events = mHeld.events;
    mCarried.size = mHeld.size;
    mNextCarried = 0;
    mHeld.size = 0;
    mChanged.fill(0);
    mWaiting.fill(0);
}

bool OMediaInputLatch::next_held(SDL_Event& out)
{
    if (mNextCarried >= mCarried.size)
        return false;
    out = mCarried.events[mNextCarried++];
    return true;
}

void OMediaInputLatch::drop_held()
{
    mHeld.size = 0;
    mCarried.size = mNextCarried = 0;
    mWaiting.fill(0);
}

int OMediaInputLatch::source(const SDL_Event& e, bool& change)
{
    change = false;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // By virtual key, as the game's key table has it.
        const int vk = omt_VirtualKeyFromSDL(e.key.keysym.sym, e.key.keysym.mod) & 0xFF;
        if (!vk)
            return -1;
        change = !e.key.repeat;  // an auto-repeat changes nothing
        return vk;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_RIGHT)
            return -1;
        change = true;
        return 256 + (e.button.button == SDL_BUTTON_LEFT ? 0 : 1);
    default:
        return -1;
    }
}

bool OMediaInputLatch::admit(const SDL_Event& e)
{
    bool change;
    const int s = source(e, change);
    if (s < 0)
        return true;
    // Once one event of a source waits, its later ones wait too, even auto-repeats, which keeps
    // their order. Down, up, down in one pass: the first goes through, the other two are held.
    if (mWaiting[s] || (change && mChanged[s])) {
        if (mHeld.size < kCapacity) {
            mHeld.events[mHeld.size++] = e;
            mWaiting[s] = 1;
            return false;
        }
        // A flood of events: later ones go through at once rather than pile up.
    }
    if (change)
        mChanged[s] = 1;
    return true;
}

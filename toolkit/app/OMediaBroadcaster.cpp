/*
 * Keeps an ordered list of listeners that may change while a message is being delivered. Removal
 * during a broadcast only blanks the slot, and the outermost broadcast compacts the list when it
 * ends.
 */
#include "toolkit/app/OMediaBroadcaster.h"

#include <algorithm>

// Null and repeated listeners are ignored. One added during a broadcast is still reached by it,
// since the loop rereads the size.
void OMediaBroadcaster::add_listener(OMediaListener* l)
{
    if (l && std::find(mListeners.begin(), mListeners.end(), l) == mListeners.end())
        mListeners.push_back(l);
}

void OMediaBroadcaster::remove_listener(OMediaListener* l)
{
    auto it = std::find(mListeners.begin(), mListeners.end(), l);
    if (it == mListeners.end())
        return;
    // Erasing here would shift later listeners down and make the running loop skip one.
    if (mBroadcasting)
        *it = nullptr;
    else
        mListeners.erase(it);
}

void OMediaBroadcaster::broadcast_message(long code, void* data)
{
    // A depth rather than a flag, because a listener may broadcast again from inside its handler.
    ++mBroadcasting;
    for (size_t i = 0; i < mListeners.size(); ++i)
        if (OMediaListener* l = mListeners[i])
            l->listen_to_message(code, data);
    if (--mBroadcasting == 0)
        mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), nullptr), mListeners.end());
}

// Blanked slots do not count, so the figure is right even during a broadcast.
size_t OMediaBroadcaster::listener_count() const
{
    return size_t(std::count_if(mListeners.begin(), mListeners.end(), [](OMediaListener* l) { return l; }));
}

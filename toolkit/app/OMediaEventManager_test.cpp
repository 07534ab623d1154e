/*
 * Checks that values sent through the shared broadcaster reach its listeners in order, and that a
 * listener which has left receives nothing.
 */
#include "toolkit/app/OMediaEventManager.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {
struct ValueRecorder : OMediaListener {
    std::vector<std::pair<long, float>> seen;
    void listen_to_message(long code, void* data) override
    {
        // A message without data is recorded as -1.
        seen.push_back({code, data ? static_cast<OMediaValueMessage*>(data)->value : -1.0f});
    }
};
}  // namespace

TEST(EventManager, valueMessagesReachEveryListenerWithTheirValue)
{
    ValueRecorder a, b;
    OMediaEventManager::broadcaster().add_listener(&a);
    OMediaEventManager::broadcaster().add_listener(&b);
    OMediaEventManager::broadcast_value(12, 37.5f);
    OMediaEventManager::broadcast_value(14, -2.0f);
    using P = std::pair<long, float>;
    EXPECT_EQ(a.seen, (std::vector<P>{{12, 37.5f}, {14, -2.0f}}));
    EXPECT_EQ(b.seen, a.seen);
    // The broadcaster outlives the test, so recorders on the stack must leave it or it would keep
    // dangling pointers.
    OMediaEventManager::broadcaster().remove_listener(&a);
    OMediaEventManager::broadcaster().remove_listener(&b);
}

TEST(EventManager, aListenerThatLeftHearsNothing)
{
    ValueRecorder a;
    OMediaEventManager::broadcaster().add_listener(&a);
    OMediaEventManager::broadcaster().remove_listener(&a);
    OMediaEventManager::broadcast_value(10, 1.0f);
    EXPECT_TRUE(a.seen.empty());
    // Zero also depends on the other tests in this program having removed their own listeners.
    EXPECT_EQ(OMediaEventManager::broadcaster().listener_count(), 0u);
}

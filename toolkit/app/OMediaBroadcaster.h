// Message delivery: listeners join broadcasters and receive (code, data) pairs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Message codes.
inline constexpr long omsg_WindowsMessage = -180;   ///< data: OMediaWinMessageRecord*
inline constexpr long omsg_MouseButton = -101;      ///< data: long* (1/2 primary down/up, 3/4 secondary)
inline constexpr long omsg_ScreenModeChanged = -500;
inline constexpr long omsg_Click = -600;            ///< data: OMediaClickRecord*

struct OMediaWinMessage {
    void* window = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};
/// What a -180 message points to. A listener sets `handled` to 1 to consume the message.
struct OMediaWinMessageRecord {
    OMediaWinMessage* msg = nullptr;
    uint8_t handled = 0;
};
/// A click in the window, in window pixels (editor picking).
struct OMediaClickRecord {
    int x = 0, y = 0;
    int button = 0;
};

class OMediaListener {
public:
    virtual ~OMediaListener() = default;
    virtual void listen_to_message(long code, void* data) = 0;
};

class OMediaBroadcaster {
public:
    void add_listener(OMediaListener* l);
    void remove_listener(OMediaListener* l);  ///< safe during a broadcast
    void broadcast_message(long code, void* data);
    size_t listener_count() const;

private:
    std::vector<OMediaListener*> mListeners;
    int mBroadcasting = 0;
};

/// The object that owns windows and routes their messages: system messages (-180, -500) and
/// input messages (-101, -600) go out on its two broadcasters.
class OMediaSupervisor {
public:
    virtual ~OMediaSupervisor() = default;
    OMediaBroadcaster& system_broadcaster() { return mSystem; }
    OMediaBroadcaster& input_broadcaster() { return mInput; }

private:
    OMediaBroadcaster mSystem, mInput;
};

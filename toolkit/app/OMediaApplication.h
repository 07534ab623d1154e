// The application object and its loop. Each pass: events become messages, posted application
// messages are delivered, every world's elements get update_logic, every viewport renders.
#pragma once
#include <cstdint>
#include <memory>

#include "toolkit/app/OMediaBroadcaster.h"
#include "toolkit/app/OMediaFramePacer.h"

class OMediaInputLatch;

inline constexpr long omt_InitAppHints = 2;

/// The bytes the loop watches.
struct OMediaAppState {
    uint8_t quit = 0;  ///< set: start() returns at the end of the current pass
};

/// The start-up record a program stores before building its application.
struct OMediaStartInfo {
    int argc = 0;
    char** argv = nullptr;
    bool startinfo_stored = false;
};
void OMediaStoreStartInfo(int argc, char** argv);
const OMediaStartInfo& OMediaGetStartInfo();

class OMediaApplication {
public:
    OMediaApplication(long hints, bool ownSupervisor);
    virtual ~OMediaApplication();
    OMediaApplication(const OMediaApplication&) = delete;
    OMediaApplication& operator=(const OMediaApplication&) = delete;

    virtual void listen_to_message(long code, void* data) { (void)code; (void)data; }
    virtual void update_message_state() {}
    virtual void set_supervisor(OMediaSupervisor* s) { mSupervisor = s; }
    /// Runs passes until the quit byte is set, then returns at the end of that pass.
    virtual void start();
    virtual void init_retarget() {}

    /// One loop pass; the test driver calls this directly.
    void run_pass();
    void quit() { app_state.quit = 1; }
    /// Passes paced to the display's refresh (60 a second where it has none); off for tests.
    void set_frame_pacing(bool on) { mPacing = on; }

    OMediaSupervisor* get_supervisor() const { return mSupervisor; }
    static OMediaApplication* current() { return sCurrent; }

    OMediaAppState app_state;

private:
    void deliver_posted_messages();

    OMediaSupervisor mOwnSupervisor;
    std::unique_ptr<OMediaInputLatch> mLatch;  // presses the passes must not miss
    OMediaSupervisor* mSupervisor = nullptr;
    int64_t mLastPass = -1;  // performance count of the previous pass
    bool mPacing = true;
    OMediaFramePacer mPacer;
    bool mEventsStarted = false;
    static OMediaApplication* sCurrent;
};

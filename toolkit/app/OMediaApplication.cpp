#include "toolkit/app/OMediaApplication.h"

#include <SDL.h>

#include "platform/Platform.h"
#include "platform/WinConstants.h"
#include "toolkit/app/OMediaEvents.h"
#include "toolkit/app/OMediaInputLatch.h"
#include "toolkit/scene/OMediaViewPort.h"
#include "toolkit/scene/OMediaWorld.h"
#include "toolkit/video/OMediaWindow.h"

OMediaApplication* OMediaApplication::sCurrent = nullptr;

namespace {
OMediaStartInfo sStartInfo;
}

void OMediaStoreStartInfo(int argc, char** argv)
{
    sStartInfo.argc = argc;
    sStartInfo.argv = argv;
    sStartInfo.startinfo_stored = true;
}

const OMediaStartInfo& OMediaGetStartInfo() { return sStartInfo; }

OMediaApplication::OMediaApplication(long hints, bool ownSupervisor) : mLatch(std::make_unique<OMediaInputLatch>())
{
    (void)hints;
    if (ownSupervisor)
        mSupervisor = &mOwnSupervisor;
    // Ctrl-C in a terminal should end the program, not become a close request the game swallows.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    mEventsStarted = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    sCurrent = this;
}

OMediaApplication::~OMediaApplication()
{
    if (mEventsStarted)
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    if (sCurrent == this)
        sCurrent = nullptr;
}

void OMediaApplication::start()
{
    while (!app_state.quit)
        run_pass();
}

void OMediaApplication::deliver_posted_messages()
{
    // Only what was posted before this pass: a handler that posts again is served next pass.
    size_t n = platform::PostedMessageCount();
    platform::PostedMessage m;
    while (n-- && platform::TakePostedMessage(m)) {
        if (mSupervisor)
            omt_SendWindowsMessage(*mSupervisor, platform::WM_USER, m.wParam, m.lParam);
    }
}

void OMediaApplication::run_pass()
{
    platform::Clock& clock = platform::CurrentClock();
    int64_t now = clock.now_ns();
    float elapsedMs = mLastPass < 0 ? 0.0f : float(double(now - mLastPass) / 1e6);
    mLastPass = now;

    if (mEventsStarted && mSupervisor && omt_PumpEvents(*mSupervisor, mLatch.get()))
        quit();
    deliver_posted_messages();

    // By index: a world or viewport made during the pass must not invalidate the walk.
    for (size_t i = 0; i < OMediaWorld::all().size(); ++i)
        OMediaWorld::all()[i]->update_logic(elapsedMs);
    for (size_t i = 0; i < OMediaViewPort::all().size(); ++i) {
        OMediaViewPort* v = OMediaViewPort::all()[i];
        if (!v->hidden())
            v->render_viewport(v->getrenderer());
    }
    bool vsynced = false;
    for (size_t i = 0; i < OMediaWindow::all().size(); ++i)
        vsynced = OMediaWindow::all()[i]->present() || vsynced;

    if (mPacing) {
        // Passes one display refresh apart (60 a second where the display does not say), on a
        // grid, so neither a long sleep nor a long pass drifts the frame rate.
        int refresh = 0;
        for (size_t i = 0; i < OMediaWindow::all().size() && refresh <= 0; ++i)
            refresh = OMediaWindow::all()[i]->refresh_rate();
        const int64_t wait = mPacer.wait_after_pass(now, clock.now_ns(), vsynced, refresh);
        if (wait > 0)
            clock.sleep_ns(wait);
    }
}

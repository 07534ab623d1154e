// Start-up and shut-down of the real game code, headless.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "game/app/QelReal.h"
#include "game/core/DebugLog.h"
#include "game/engine/Alpha.h"
#include "game/engine/AssetTestFiles.h"
#include "game/engine/DataBases.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Sound.h"
#include "game/objects/TaskObject.h"
#include "platform/Platform.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/app/OMediaInputEngine.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/audio/OMediaSoundDevice.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/scene/OMediaWorld.h"
#include "toolkit/video/OMediaWindow.h"

TEST(Startup, buildsTheServicesInOrderAndShutsDownCleanly)
{
    platform::VirtualClock clock;
    platform::SetClock(&clock);
    omt_sound_device::use_none();  // never the machine's sound card
    TraceCapture trace;
    bool loop = StartGame();
    EXPECT_TRUE(loop);  // the main menu is the game type: the loop runs
    ShutDownGame();
    platform::SetClock(nullptr);

    const char* order[] = {"CGfx()", "SetDisplayMode(640,480,16,0)", "+LoadNewLevel()", "-LoadNewLevel()",
                           "~CQelReal()", "CLEAN EXIT"};
    int at = 0;
    for (const char* line : order) {
        int found = trace.find(line, at);
        EXPECT_GE(found, at) << line;
        if (found >= 0)
            at = found + 1;
    }
    EXPECT_EQ(TheApplication, nullptr);
    ResetSoundForTest();
    omt_sound_device::use_default();
}

namespace {
// Every trace line with what stood at that moment.
struct Moment {
    std::string line;
    bool sound, input, text, display, application;
};
std::vector<Moment> sMoments;
int sInputEngines = 0;

void snapshot(void*, const char* line)
{
    sMoments.push_back({line, SoundEngine != nullptr, sInputEngines > 0, AlphaDatabase != nullptr,
                        RandomState != nullptr, TheApplication != nullptr});
}

// The input engine the game makes, telling when it comes and goes.
class CountedInputEngine : public OMediaInputEngine {
public:
    CountedInputEngine()
    {
        ++sInputEngines;
        DebugLog("test: input engine made");
    }
    ~CountedInputEngine() override
    {
        --sInputEngines;
        DebugLog("test: input engine gone");
    }
};

class COrderProbe : public CTaskObject {
public:
    void UnInitObject() override { DebugLog("test: object uninitialised"); }
};

// Index of the first moment with this line, or -1.
int at(const std::string& line)
{
    for (size_t i = 0; i < sMoments.size(); ++i)
        if (sMoments[i].line == line)
            return int(i);
    return -1;
}
}  // namespace

TEST(Startup, soundComesBeforeTheDisplayModeInputAfterItAndShutDownUndoesInItsOrder)
{
    AssetFolder folder("order");
    OMediaOmtWriter w;
    for (int id = 0; id <= 131; ++id) {
        OMediaCanvas glyph(6, 12);
        glyph.fill(0xFFFFFFFFu);
        w.add_canvas(id, "", glyph);
    }
    ASSERT_TRUE(w.write_to_file((folder.dir() / "alpha.omt").string()));
    ASSERT_TRUE(folder.write("order.omt", w));
    OMediaEngineFactory* factory = OMediaEngineFactory::get_factory();
    factory->register_engine({omt_EngineKind::Input, omc_BestEngineID, 0, "counted",
                              [](long, OMediaWindow*) -> OMediaEngine* { return new CountedInputEngine; }});
    std::shared_ptr<OMediaSoundDevice> device = OMediaSoundDevice::open_loopback();
    ASSERT_TRUE(device);
    omt_sound_device::use(device);
    ResetSoundForTest();
    platform::VirtualClock clock;
    platform::SetClock(&clock);
    platform::ClearPostedMessages();
    OMediaFullscreenWindow::force_offscreen(true);

    sMoments.clear();
    SetDebugLogSink(snapshot, nullptr);
    StartGame();
    new COrderProbe;
    ASSERT_NE(OpenDatabase("order.omt"), nullptr);
    ShutDownGame();
    SetDebugLogSink(nullptr, nullptr);
    platform::SetClock(nullptr);
    factory->register_engine({omt_EngineKind::Input, omc_BestEngineID, 0, "Controllers",
                              [](long, OMediaWindow*) -> OMediaEngine* { return new OMediaInputEngine; }});
    ResetSoundForTest();
    omt_sound_device::use_default();

    // Start-up: display service, sound, display mode, input, first level change.
    const int gfx = at("CGfx()"), mode = at("SetDisplayMode(640,480,16,0)"), input = at("test: input engine made"),
              load = at("+LoadNewLevel()");
    ASSERT_GE(gfx, 0);
    ASSERT_GE(mode, 0);
    ASSERT_GE(input, 0);
    ASSERT_GE(load, 0);
    EXPECT_FALSE(sMoments[gfx].sound);  // the sound engine comes after the display service
    EXPECT_TRUE(sMoments[mode].sound);  // and before the display mode
    EXPECT_FALSE(sMoments[mode].input);
    EXPECT_LT(mode, input);             // input after the display mode
    const int shell = at("CEditor()");
    EXPECT_LT(input, shell);            // then the game shell
    EXPECT_LT(shell, load);             // and the first level change, which starts the main menu
    EXPECT_LT(load, at("CMainMenu()"));

    // Shut-down: objects, text, databases, input, display, application.
    const int objects = at("test: object uninitialised"), databases = at("Closing DB:order.omt"),
              inputGone = at("test: input engine gone"), application = at("~CQelReal()"), clean = at("CLEAN EXIT");
    ASSERT_GE(objects, 0);
    ASSERT_GE(databases, 0);
    ASSERT_GE(inputGone, 0);
    ASSERT_GE(application, 0);
    ASSERT_GE(clean, 0);
    EXPECT_TRUE(sMoments[objects].text);        // the objects go while the text printer is open
    EXPECT_TRUE(sMoments[objects].input);
    EXPECT_FALSE(sMoments[databases].text);     // the text printer closes before the databases
    EXPECT_TRUE(sMoments[databases].input);
    EXPECT_TRUE(sMoments[inputGone].display);   // input goes before the display service
    EXPECT_TRUE(sMoments[inputGone].application);
    EXPECT_FALSE(sMoments[application].display);  // which goes before the application
    EXPECT_FALSE(sMoments[application].input);
    EXPECT_LT(objects, databases);
    EXPECT_LT(databases, at("~CEditor()"));  // the shell goes after the databases, before the input
    EXPECT_LT(at("~CEditor()"), inputGone);
    EXPECT_LT(databases, inputGone);
    EXPECT_LT(inputGone, application);
    EXPECT_LT(application, clean);
    EXPECT_EQ(sInputEngines, 0);
}

TEST(Startup, theWorldHasFiveLayersBackToFrontAndTheViewportIsTheCamera)
{
    HeadlessGame g;
    ASSERT_NE(GameWorld, nullptr);
    const auto& layers = GameWorld->layers();
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers[0], SkyLayer);
    EXPECT_EQ(layers[1], BackdropLayer);
    EXPECT_EQ(layers[2], WorldLayer);
    EXPECT_EQ(layers[3], HudLayer);
    EXPECT_EQ(layers[4], TextLayer);
    EXPECT_EQ(SkyLayer->flags, 0x287u);
    EXPECT_EQ(WorldLayer->flags, 0x9Cu | 0x20u);  // the main menu's level set-up lights the world
    EXPECT_FLOAT_EQ(WorldLayer->far_plane, 15000.0f);
    EXPECT_EQ(WorldLayer->flags2 & omlf2_Bilinear, omlf2_Bilinear);
    ASSERT_NE(GameViewPort, nullptr);
    EXPECT_EQ(GameViewPort->getworld(), GameWorld);
}

TEST(Startup, restartingReusesTheDisplayObjects)
{
    OMediaWorld* world = nullptr;
    CGameViewPort* vp = nullptr;
    {
        HeadlessGame g;
        world = GameWorld;
        vp = GameViewPort;
    }
    HeadlessGame again;
    EXPECT_EQ(GameWorld, world);
    EXPECT_EQ(GameViewPort, vp);
    again.passes(3);
    EXPECT_GE(GameViewPort->rendered_frames(), 3u);
}

TEST(Random, nextRandomFollowsTheLinearCongruence)
{
    HeadlessGame g;
    ASSERT_NE(RandomState, nullptr);
    *RandomState = 0;
    EXPECT_EQ(NextRandom(), 0u);
    EXPECT_EQ(*RandomState, 32767u);
    *RandomState = 1;
    EXPECT_EQ(NextRandom(), 25u);
    EXPECT_EQ(*RandomState, 1664525u + 32767u);
    *RandomState = 0xFFFFFFFFu;
    uint32_t v = NextRandom(1000);
    EXPECT_LE(v, 1000u);
}

// The programs themselves, started as a user would start them where there is no display: they
// say so on stderr, with what to do, and end at once with a failure status.
TEST(Startup, withoutADisplayTheProgramSaysSoAndExitsWithAFailure)
{
    namespace fs = std::filesystem;
    const fs::path runtime = fs::temp_directory_path() / ("tp-nodisplay-" + std::to_string(getpid()));
    fs::remove_all(runtime);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    struct Case {
        const char* env;
        const char* why;
    } cases[] = {
        {"-u SDL_VIDEODRIVER", "(neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        {"SDL_VIDEODRIVER=dummy", "(SDL_VIDEODRIVER=dummy: the video driver \"dummy\" shows nothing)"},
    };
    for (const char* program : {"game", "game_soft"}) {
        for (const Case& c : cases) {
            // Standard error alone; the program's own folder holds its data, so only the display is missing.
            const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET " + std::string(c.env) +
                                    " XDG_RUNTIME_DIR='" + runtime.string() + "' timeout 20 '" + TP_RUNTIME_DIR + "/" +
                                    program + "' 2>&1 >/dev/null";
            FILE* p = popen(cmd.c_str(), "r");
            ASSERT_NE(p, nullptr);
            std::string err;
            std::array<char, 512> buf;
            while (fgets(buf.data(), int(buf.size()), p))
                err += buf.data();
            const int status = pclose(p);
            const std::string what = std::string(program) + " with " + c.env + " said: " + err;
            ASSERT_TRUE(WIFEXITED(status)) << what;
            EXPECT_EQ(WEXITSTATUS(status), 1) << what;  // not 124: it did not go on playing unseen
            EXPECT_EQ(err, std::string("Tobin Proxium: no display to show the game on ") + c.why +
                               ".\nStart it from a graphical desktop session, or set DISPLAY to a running X "
                               "server (WAYLAND_DISPLAY to a running Wayland compositor), with SDL_VIDEODRIVER "
                               "unset.\n")
                << what;
        }
    }
    fs::remove_all(runtime);
}

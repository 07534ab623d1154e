// The base of end-to-end tests of the real game on its demo data: the game runs headless in the
// program folder (skipped where no demo data was generated), plays whole seconds at 30 frames a
// second, takes key presses and writes captures beside the test's build. With a sound rate, sound
// plays on a loopback device in place of the sound card, rendered with the frames, so clips
// take their time as in the game.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/app/BuildDefaults.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/audio/OMediaSoundDevice.h"

class DemoGameTest : public ::testing::Test {
protected:
    /// `needed` is a file of the demo data the test cannot do without; a `soundRate` above 0
    /// plays sound on a loopback device at that rate.
    explicit DemoGameTest(std::string needed, int soundRate = 0) : mNeeded(std::move(needed)), mSoundRate(soundRate) {}

    void SetUp() override
    {
        if (mSoundRate > 0) {
            mDevice = OMediaSoundDevice::open_loopback(mSoundRate);
            ASSERT_TRUE(mDevice);
            omt_sound_device::use(mDevice);
            mSoundOut.resize(size_t(mSoundRate / 30 + 1) * 2);
        }
        mOld = std::filesystem::current_path();
        if (!std::filesystem::exists(std::filesystem::path(TP_RUNTIME_DIR) / mNeeded))
            GTEST_SKIP() << "no demo data in " << TP_RUNTIME_DIR;
        std::filesystem::current_path(TP_RUNTIME_DIR);
        mGame = std::make_unique<HeadlessGame>();
    }
    void TearDown() override
    {
        mGame.reset();
        if (!mOld.empty())
            std::filesystem::current_path(mOld);
        if (mDevice)
            omt_sound_device::use_default();
    }

    /// One frame of 1/30 s, with its sound.
    void Frame()
    {
        if (mDevice)
            mDevice->render(mSoundOut.data(), mSoundRate / 30);
        mGame->pass(1.0 / 30);
    }
    /// Seconds of play at 30 frames a second.
    void Play(double seconds)
    {
        for (int i = 0; i < int(seconds * 30 + 0.5); ++i)
            Frame();
    }
    /// A key pressed for one frame and let go in the next.
    void Press(int key)
    {
        mGame->key_down(key);
        Frame();
        mGame->key_up(key);
        Frame();
    }
    /// The last frame, also written as <name>-<width>x<height>.png beside the test's build.
    omt_Ref<OMediaCanvas> Capture(const std::string& name)
    {
        auto f = omt_MakeRef<OMediaCanvas>();
        EXPECT_TRUE(mGame->capture(*f));
        mGame->capture_png((std::filesystem::path(TP_CAPTURE_DIR) /
                            (name + "-" + std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + ".png"))
                               .string());
        return f;
    }

    std::unique_ptr<HeadlessGame> mGame;
    std::shared_ptr<OMediaSoundDevice> mDevice;  ///< the loopback device, with a sound rate

private:
    std::string mNeeded;
    int mSoundRate;
    std::vector<int16_t> mSoundOut;
    std::filesystem::path mOld;
};

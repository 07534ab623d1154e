// The base of end-to-end tests of the real game on its demo data: the game runs headless in the
// program folder (skipped where no demo data was generated), plays whole seconds at 30 frames a
// second, takes key presses and writes captures beside the test's build.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/app/BuildDefaults.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/assets/OMediaCanvas.h"

class DemoGameTest : public ::testing::Test {
protected:
    /// `needed` is a file of the demo data the test cannot do without.
    explicit DemoGameTest(std::string needed) : mNeeded(std::move(needed)) {}

    void SetUp() override
    {
        mOld = std::filesystem::current_path();
        if (!std::filesystem::exists(std::filesystem::path(TP_RUNTIME_DIR) / mNeeded))
            GTEST_SKIP() << "no demo data in " << TP_RUNTIME_DIR;
        std::filesystem::current_path(TP_RUNTIME_DIR);
        mGame = std::make_unique<HeadlessGame>();
    }
    void TearDown() override
    {
        mGame.reset();
        std::filesystem::current_path(mOld);
    }

    /// Seconds of play at 30 frames a second.
    void Play(double seconds)
    {
        for (int i = 0; i < int(seconds * 30 + 0.5); ++i)
            mGame->pass(1.0 / 30);
    }
    /// A key pressed for one frame and let go in the next.
    void Press(int key)
    {
        mGame->key_down(key);
        mGame->pass(1.0 / 30);
        mGame->key_up(key);
        mGame->pass(1.0 / 30);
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

private:
    std::string mNeeded;
    std::filesystem::path mOld;
};

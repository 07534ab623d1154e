// Test helpers for the game shell: the level fixture with a shell, splash databases whose
// pictures are told apart by their width, and objects that count their resets.
#pragma once
#include <cstring>
#include <string>

#include "game/core/Application.h"
#include "game/levels/LevelTestSupport.h"
#include "game/shell/Editor.h"
#include "toolkit/scene/OMediaCanvasElement.h"

namespace shell_test {

/// Splash canvas n is (10 + n) pixels wide.
inline OMediaOmtWriter SplashDatabaseOf(std::initializer_list<int> ids)
{
    OMediaOmtWriter w;
    for (int id : ids) {
        OMediaCanvas c(10 + id, 8);
        c.fill(0xFF2040A0u);
        w.add_canvas(id, "", c);
    }
    return w;
}

/// The splash picture on show: its id, or -1 for none (hidden or empty).
inline int ShownSplash()
{
    if (!SplashElement || SplashElement->hidden() || !SplashElement->get_canvas())
        return -1;
    return SplashElement->get_canvas()->get_width() - 10;
}

class ShellTest : public level_test::LevelTest {
protected:
    explicit ShellTest(const std::string& tag) : LevelTest(tag) {}
    void SetUp() override
    {
        LevelTest::SetUp();
        std::memset(KeyDown, 0, sizeof KeyDown);
        mShell = new CEditor;
    }
    void TearDown() override
    {
        delete mShell;
        std::memset(KeyDown, 0, sizeof KeyDown);
        LevelTest::TearDown();
    }
    CEditor* mShell = nullptr;
};

}  // namespace shell_test

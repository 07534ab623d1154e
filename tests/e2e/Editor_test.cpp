// The level editor in the running game, by keys and mouse only: started for editing on a copy
// of the lab, the camera flown, a sign picked with a click, moved with Shift and the mouse,
// turned with Ctrl and the secondary button, its tag typed anew, a trash can made from the type
// list, the level saved, edit mode left and the saved level played from its file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levels/GameType.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/ObjectList.h"
#include "game/shell/Editor.h"
#include "tests/driver/DemoGameTest.h"
#include "toolkit/app/OMediaApplication.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/scene/OMediaStringField.h"

namespace {
namespace fs = std::filesystem;
constexpr int kEscape = 27, kEnter = 13, kShift = 16, kCtrl = 17, kUp = 38, kDown = 40, kBackspace = 8;
constexpr int32_t kTrashCan = omt_FourCCFrom("3TRS");

class Editor : public DemoGameTest {
protected:
    // Each build and each test edits a copy of its own: they may run at once.
    explicit Editor(int soundRate = 0, const char* tag = "", const char* source = "level5a.gam")
        : DemoGameTest(std::string("gam/") + source, soundRate), mSource(source),
          mCopy(std::string("edit") + tag + TestTag() + std::to_string(ScreenWidth) + ".gam")
    {
        std::snprintf(mLevel, sizeof mLevel, "%s", mCopy.c_str());
    }
    static std::string TestTag()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::to_string(info ? std::hash<std::string>{}(info->name()) % 100 : 0);
    }
    void SetUp() override
    {
        const fs::path gam = fs::path(TP_RUNTIME_DIR) / "gam";
        RemoveCopies();
        std::error_code ec;
        fs::copy_file(gam / mSource, gam / mCopy, fs::copy_options::overwrite_existing, ec);
        OMediaStoreStartInfo(3, mArgs);
        DemoGameTest::SetUp();
    }
    void TearDown() override
    {
        DemoGameTest::TearDown();
        OMediaStoreStartInfo(1, mArgs);
        RemoveCopies();
    }
    void RemoveCopies()
    {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(fs::path(TP_RUNTIME_DIR) / "gam", ec))
            if (e.path().filename().string().rfind(mCopy, 0) == 0)
                fs::remove(e.path(), ec);
    }
    void Capture(const std::string& name) { DemoGameTest::Capture("editor-" + name); }
    /// Past the splash screens: the copy opens in the editor.
    void IntoTheEditor()
    {
        for (int i = 0; i < 3; ++i)
            Press(kEscape);
        ASSERT_TRUE(PlayUntil([] { return GameShell && GameShell->EditMode; }, 5));
        Play(0.3);
    }
    /// The pointer at a window pixel and a click of the primary button.
    void ClickAt(int x, int y)
    {
        mGame->mouse_move(x, y);
        Frame();
        mGame->mouse_button(1, true);
        Frame();
        mGame->mouse_button(1, false);
        Frame();
    }
    void ClickLine(const OMediaStringField* line)
    {
        ASSERT_NE(line, nullptr);
        ASSERT_FALSE(line->hidden());
        ClickAt(int(line->x + ScreenWidth / 2.0f) + 3, int(ScreenHeight / 2.0f - line->y) + 3);
    }
    void ClickMenu(const char* name)
    {
        for (int i = 0; i < kEditorMenuLines; ++i)
            if (std::strcmp(kEditorMenu[i], name) == 0)
                return ClickLine(GameShell->MenuLine(i));
        FAIL() << name;
    }
    /// The button pressed at (x, y) (a press of the primary button picks there too) and held with
    /// `modifier` while the pointer goes `dx` right, a few pixels a frame.
    void Drag(int x, int y, int button, int modifier, int dx, int dy)
    {
        const int cx = ScreenWidth / 2, cy = ScreenHeight / 2;
        mGame->mouse_move(x, y);
        Frame();
        mGame->key_down(modifier);
        mGame->mouse_button(button, true);
        Frame();
        Frame();  // the pointer is captured at the centre
        for (int i = 0; i < 5; ++i) {
            mGame->mouse_move(cx + dx / 5, cy + dy / 5);
            Frame();
        }
        mGame->mouse_button(button, false);
        mGame->key_up(modifier);
        Frame();
        Frame();
    }
    int PropertyLine(const char* name) const
    {
        for (int i = 0; i < kEditorLines; ++i)
            if (!GameShell->PropertyNameLine(i)->hidden() && std::strcmp(GameShell->PropertyNameLine(i)->get_text(), name) == 0)
                return i;
        return -1;
    }
    static CGameObject* Object(const char* tag) { return FindObjectByTag(tag); }

    std::string mSource, mCopy;
    char mProgram[8] = "game", mSwitch[8] = "--edit", mLevel[16] = {};
    char* mArgs[4] = {mProgram, mSwitch, mLevel, nullptr};
};
}  // namespace

TEST_F(Editor, aDesignersRoundTripByKeysAndMouse)
{
    IntoTheEditor();
    ASSERT_STREQ(GameShell->CurrentLevelFile, mCopy.c_str());
    ASSERT_NE(EditorFont, nullptr);
    EXPECT_FALSE(GameShell->MenuLine(0)->hidden());
    Capture("entered");

    // Back a little, with the arrows.
    const float z0 = GameViewPort->z;
    mGame->key_down(kDown);
    Play(0.2);
    mGame->key_up(kDown);
    Frame();
    EXPECT_LT(GameViewPort->z, z0 - 300);

    // The left sign, picked where it shows.
    CGameObject* sign = Object("SIGN1");
    ASSERT_NE(sign, nullptr);
    const OMedia3DVector at = sign->GetPosition();
    int sx = 0, sy = 0;
    ASSERT_TRUE(mGame->screen_of(at.x, at.y, at.z, sx, sy)) << "the sign is not in view";
    ClickAt(sx, sy);
    ASSERT_EQ(GameShell->SelectedObject, sign) << (GameShell->SelectedObject ? GameShell->SelectedObject->ObjectTag : "none") << " " << (GameShell->SelectedObject ? GameShell->SelectedObject->GetPosition().x : 0.0f);
    ASSERT_GE(PropertyLine("ObjectTag"), 0);
    Capture("selected");

    // Moved to the right with Shift and the mouse, then turned with Ctrl and the secondary button.
    Drag(sx, sy, 1, kShift, 40, 0);
    const OMedia3DVector moved = sign->GetDesignPosition();
    EXPECT_GT(moved.x, at.x + 20);
    EXPECT_EQ(sign->GetPosition().x, moved.x);
    Drag(sx, sy, 3, kCtrl, 40, 0);
    const float turn = sign->GetDesignRotation().y;
    EXPECT_GT(std::fabs(turn), 1.0f);
    EXPECT_EQ(GameShell->SelectedObject, sign);

    // A new tag, typed: the old one rubbed out with Backspace, Enter applies it.
    ClickLine(GameShell->PropertyValueLine(PropertyLine("ObjectTag")));
    for (int i = 0; i < 5; ++i)
        Press(kBackspace);
    for (int key : {'M', 'O', 'V', 'E', 'D'})
        Press(key);
    Capture("typing");
    Press(kEnter);
    EXPECT_STREQ(sign->ObjectTag, "moved");

    // A trash can from the type list: paged down to its row and clicked.
    ClickMenu("Create Object");
    ASSERT_EQ(GameShell->ToolMode, kToolCreate);
    int row = -1;
    for (size_t i = 0; i < ObjectTypeRegistry().size(); ++i)
        if (ObjectTypeRegistry()[i].code == kTrashCan)
            row = int(i);
    ASSERT_GE(row, 0);
    while (GameShell->ListOffset + kEditorPage <= row)
        Press(kDown);
    Capture("typelist");
    const int32_t cans = CountObjectsOfType(kTrashCan);
    ClickLine(GameShell->ListLine(row - GameShell->ListOffset));
    ASSERT_EQ(CountObjectsOfType(kTrashCan), cans + 1);
    CGameObject* can = nullptr;
    CObjectList::ForEach([&](CGameObject* o) {
        if (o->ObjectID == kTrashCan)
            can = o;
    });
    ASSERT_NE(can, nullptr);
    const OMedia3DVector canAt = can->GetDesignPosition();

    ClickMenu("Save Game");
    EXPECT_STREQ(GameShell->StatusText(), "LEVEL SAVED");
    Frame();
    Capture("saved");
    bool backup = false;
    for (const auto& e : fs::directory_iterator(fs::path(TP_RUNTIME_DIR) / "gam"))
        backup = backup || e.path().filename().string().rfind(mCopy + "_bak_", 0) == 0;
    EXPECT_TRUE(backup);

    // Out of edit mode: the level plays from where the editor left it.
    Press(kEditorToggleKey);
    EXPECT_FALSE(GameShell->EditMode);
    EXPECT_TRUE(GameShell->MenuLine(0)->hidden());
    Play(1.0);
    EXPECT_NEAR(Object("moved")->GetPosition().x, moved.x, 0.5f);
    ASSERT_NE(ThePlayer, nullptr);
    Capture("playing");

    // And once more from the file: the saved level holds what the editor showed.
    mGame.reset();
    OMediaStoreStartInfo(3, mArgs);
    mGame = std::make_unique<HeadlessGame>();
    IntoTheEditor();
    Press(kEditorToggleKey);
    Play(1.0);
    ASSERT_FALSE(GameShell->EditMode);
    CGameObject* again = Object("moved");
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(again->GetDesignPosition().x, moved.x, 0.01f);
    EXPECT_NEAR(again->GetDesignPosition().z, moved.z, 0.01f);
    EXPECT_NEAR(again->GetDesignRotation().y, turn, 0.01f);
    EXPECT_EQ(CountObjectsOfType(kTrashCan), cans + 1);
    bool canThere = false;
    CObjectList::ForEach([&](CGameObject* o) {
        const OMedia3DVector p = o->GetDesignPosition();
        canThere = canThere || (o->ObjectID == kTrashCan && std::fabs(p.x - canAt.x) < 0.01f && std::fabs(p.z - canAt.z) < 0.01f);
    });
    EXPECT_TRUE(canThere);
    EXPECT_EQ(Object("SIGN1"), nullptr);
    Capture("replayed");
}

TEST_F(Editor, aPlayerWhoDidNotAskForTheEditorNeverGetsIt)
{
    mGame.reset();
    OMediaStoreStartInfo(1, mArgs);
    mGame = std::make_unique<HeadlessGame>();
    PastTheSplashAndTheWelcome();
    Press(kEditorToggleKey);
    Play(0.5);
    EXPECT_FALSE(GameShell->EditMode);
    EXPECT_FALSE(GameShell->EditorAllowed());
}

TEST_F(Editor, inAndOutOfTheEditorTwiceLeavesTheLevelsViewAsItWas)
{
    IntoTheEditor();
    Press(kEditorToggleKey);
    Play(1.0);
    const uint32_t sky = SkyLayer->flags, world = WorldLayer->flags, hud = HudLayer->flags;
    const float farPlane = WorldLayer->far_plane;
    const int fill = WorldLayer->fill_mode;
    for (int round = 0; round < 2; ++round) {
        Press(kEditorToggleKey);
        ASSERT_TRUE(GameShell->EditMode);
        // Far Plane and Fill Mode from the toggle list: points, which hide the sky.
        ClickMenu("Toggles");
        ClickLine(GameShell->ListLine(1));
        ClickLine(GameShell->ListLine(4));
        ClickLine(GameShell->ListLine(4));
        EXPECT_EQ(WorldLayer->fill_mode, 2);
        Press(kEditorToggleKey);
        ASSERT_FALSE(GameShell->EditMode);
        Play(0.5);
        EXPECT_EQ(SkyLayer->flags, sky) << round;
        EXPECT_EQ(WorldLayer->flags, world) << round;
        EXPECT_EQ(HudLayer->flags, hud) << round;
        EXPECT_EQ(WorldLayer->far_plane, farPlane) << round;
        EXPECT_EQ(WorldLayer->fill_mode, fill) << round;
    }
}

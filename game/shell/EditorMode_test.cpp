/*
 * Drives the level editor through the input a user would give it and checks what the editor then
 * shows, changes and writes to disk. A typical test builds objects, calls Enter, sends pick
 * records to MouseClick or sets KeyDown entries, and lets EditTick act on them. Results are read
 * from the editor's text lines, the objects' fields, the layers and the saved files. Input,
 * viewport, layers, screen size and ThePlayer are globals shared by all the tests, so the fixture
 * resets most of them around each test, and a test that changes others must put them back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/core/Application.h"
#include "game/core/BuildDefaults.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Input.h"
#include "game/levelobjects/TriggerServices.h"
#include "game/levels/LevelGame.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/3DCube.h"
#include "game/objects/3DSky.h"
#include "game/objects/3DTerrain.h"
#include "game/player/PlayerInterface.h"
#include "game/player/StandInPlayerTestSupport.h"
#include "game/shell/ShellTestSupport.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "toolkit/scene/OMediaLayer.h"
#include "toolkit/scene/OMediaStringField.h"

using namespace shell_test;

namespace {
// These are indices into KeyDown, not characters. The distinction matters for 46, which is Delete
// here but is also the character code of a full stop.
constexpr int kUp = 38, kDown = 40, kShift = 16, kCtrl = 17, kEnter = 13, kDelete = 46;

/// A cube that is the player, as far as the editor can tell.
class CCubePlayer : public C3DCube, public player_test::CQuietPlayer {};

/// A cube with a short text and numbers of each kind, to edit.
class CEditCube : public C3DCube {
public:
    // The names given here are the texts PropertyLine searches for, and the edit kind decides how
    // a typed text becomes a value. Kind and Count are both int32_t but registered differently, so
    // both routes to an integer are covered.
    CEditCube()
    {
        AddProperty("Short", Short, EDIT_ALPHA);
        AddProperty("Long", Long, EDIT_ALPHA);
        AddProperty("Number", Number, EDIT_FLOAT);
        AddProperty("Count", Count, EDIT_LONG);
        AddProperty("Kind", Kind, EDIT_SPECIFIC);
        AddProperty("Switch", Switch, EDIT_BOOL);
        SetSavedInLevel(true);
    }
    // Counts the calls, so that a test can tell that a changed value was also applied.
    void ApplyProperties() override { ++Applied; }
    // Room for seven characters and the terminating zero. Guard has to stay declared directly
    // after it, because the overrun check relies on the two arrays being neighbours.
    char Short[8] = "abc";
    char Guard[8] = "GUARD";  // what a write past Short would spoil
    char Long[kTextFieldSize] = "";
    float Number = 1.5f;
    int32_t Count = 7;
    int32_t Kind = 2;
    uint8_t Switch = 1;
    int Applied = 0;
};

/// A small font of white cells: every character shows.
void WriteFont(const std::filesystem::path& path)
{
    OMediaCanvas c(160, 60);
    c.fill(0xFFFFFFFFu);
    // Binary mode keeps newline translation away from the PNG bytes. The stream is a temporary
    // that closes at the end of the statement, so the file is complete when the function returns.
    std::ofstream(path, std::ios::binary) << c.encode_png();
}

// Fixture that turns the user's actions into calls on mShell. Lines are looked up by their visible
// text rather than by fixed numbers, so reordering the menu or an object's properties does not
// break the tests that use these helpers.
class EditorModeTest : public ShellTest {
protected:
    // A CEditor looks for its font while it is being constructed, so the font is written here,
    // ahead of SetUp.
    EditorModeTest() : ShellTest("editormode") { WriteFont(mFolder.dir() / kEditorFontFile); }
    void SetUp() override
    {
        ShellTest::SetUp();
        InitViewPort();
        GameViewPort->set_bounds({0, 0, ScreenWidth, ScreenHeight});
        // With the view at the origin and all angles zero, ahead is +z and right is +x, which lets
        // the tests state positions as plain numbers.
        GameViewPort->place(0, 0, 0);
        GameViewPort->set_angles(0, 0, 0);
        GameViewPort->mode_value = 0;
        InitLayers();
        PrimaryButtonDown = SecondaryButtonDown = 0;
        ResetInputForTest();
    }
    void TearDown() override
    {
        mShell->EditMode = false;
        PrimaryButtonDown = SecondaryButtonDown = 0;
        // The tests point this at a cube of their own, so it is cleared before the base class
        // tears down and no later test inherits the pointer.
        ThePlayer = nullptr;
        ShellTest::TearDown();
    }
    // Starts editing directly, without the toggle key or the permission that update_logic asks
    // for. Leaving is the matching pair: EditMode set to false, then UnInitEditor.
    void Enter()
    {
        mShell->EditMode = true;
        mShell->InitEditor();
    }
    /// A click at the middle of a line's first cell, through the pick record the application gives.
    void Click(const OMediaStringField* line, OMediaElement* element = nullptr)
    {
        // An ASSERT in a helper returns from the helper alone. The calling test records the
        // failure and carries on with its next line.
        ASSERT_NE(line, nullptr);
        OMediaPickResult pick;
        // Lines are placed from the screen's centre with y upwards, while a pick counts pixels
        // from the top left with y downwards. A line at x = -ScreenWidth/2 and y = ScreenHeight/2
        // - 48 gives the pick (3, 51), three pixels inside its first cell.
        pick.x = int(line->x + ScreenWidth / 2.0f) + 3;
        pick.y = int(ScreenHeight / 2.0f - line->y) + 3;
        pick.element = element;
        mShell->MouseClick(pick);
    }
    void ClickMenu(const char* name)
    {
        // Goes by the line's text and clicks its position, so the editor's own hit test still has
        // to find the right command. An unknown name fails the test instead of clicking nothing.
        for (int i = 0; i < kEditorMenuLines; ++i)
            if (std::strcmp(kEditorMenu[i], name) == 0)
                return Click(mShell->MenuLine(i));
        FAIL() << name;
    }
    /// A click in the scene (the middle of the screen) that picked `element`.
    void ClickScene(OMediaElement* element, long polygon = -1)
    {
        OMediaPickResult pick;
        pick.x = ScreenWidth / 2;
        pick.y = ScreenHeight / 2;
        pick.element = element;
        // The shape and polygon are filled in just for elements that are C3DObjects. A null
        // element makes the cast give null too, which leaves a pick that hit nothing.
        if (auto* se = dynamic_cast<C3DObject*>(element)) {
            pick.shape = se->get_shape();
            pick.polygon = polygon;
        }
        mShell->MouseClick(pick);
    }
    // The cube is marked as saved in the level because the object list leaves unsaved objects out.
    // Tests that need the opposite clear the mark afterwards.
    static C3DCube* Cube(float r = 1, float g = 0.5f, float b = 0.25f)
    {
        auto* c = new C3DCube;
        c->InitCube(1, r, g, b, 100);
        c->SetSavedInLevel(true);
        return c;
    }
    int PropertyLine(const char* name) const
    {
        // Hidden lines are skipped, since a line that is not showing may still hold a text. The
        // result is -1 when no visible line has the name.
        for (int i = 0; i < kEditorLines; ++i)
            if (!mShell->PropertyNameLine(i)->hidden() && std::strcmp(mShell->PropertyNameLine(i)->get_text(), name) == 0)
                return i;
        return -1;
    }
    /// Clicks the property's value line and types the keys, then Enter.
    void Type(const char* name, std::initializer_list<int> keys)
    {
        const int i = PropertyLine(name);
        ASSERT_GE(i, 0) << name;
        Click(mShell->PropertyValueLine(i));
        OMediaStringField* line = mShell->PropertyValueLine(i);
        // Key 8 shortens the text by one step at a time, so the loop empties the old value before
        // the new one is typed. Without it the keys would be added to what the line already shows.
        while (line->get_text()[0])
            line->type_key(8, false);
        for (int k : keys) {
            // Each key is down for exactly one tick and released before the next, so a repeated
            // key counts as two presses.
            KeyDown[k] = 1;
            mShell->EditTick(0.01f);
            KeyDown[k] = 0;
        }
        // Enter is what commits the text. The tests read the object's field straight after this
        // tick.
        KeyDown[kEnter] = 1;
        mShell->EditTick(0.01f);
    }
    const char* Value(const char* name) const
    {
        const int i = PropertyLine(name);
        return i >= 0 ? mShell->PropertyValueLine(i)->get_text() : "(none)";
    }
    // Gives the index in the registry, which is also the row in the type list before paging. A
    // code that is not registered gives -1.
    static int TypeRow(int32_t code)
    {
        const auto r = ObjectTypeRegistry();
        for (size_t i = 0; i < r.size(); ++i)
            if (r[i].code == code)
                return int(i);
        return -1;
    }
    // The colour's arguments run alpha, red, green, blue, so this is opaque yellow and the next
    // one is magenta at 0.3 alpha.
    static bool IsYellow(const OMediaStringField* l) { return l->get_color() == OMediaFARGBColor(1, 1, 1, 0); }
    static bool IsDimMagenta(const OMediaStringField* l) { return l->get_color() == OMediaFARGBColor(0.3f, 1, 0, 1); }
};
}  // namespace

// ---- construction, entering and leaving

TEST_F(EditorModeTest, theLinesAreBuiltHiddenWithTheirTextsAndSelectObjectIsHighlighted)
{
    EXPECT_EQ(mShell->ToolMode, kToolSelect);
    EXPECT_EQ(mShell->MoveFactor, 100.0f);
    EXPECT_EQ(mShell->ListOffset, 0);
    for (int i = 0; i < kEditorLines; ++i) {
        EXPECT_STREQ(mShell->ListLine(i)->get_text(), "Empty now");
        EXPECT_TRUE(mShell->ListLine(i)->hidden());
        EXPECT_EQ(mShell->ListLine(i)->y, ScreenHeight / 2.0f - 16 - 12 * i);
        EXPECT_EQ(mShell->ListLine(i)->x, ScreenWidth / 2.0f - 260);
        EXPECT_EQ(mShell->ListLine(i)->getlayer(), nullptr);  // only what shows is in the text layer
    }
    for (int i = 0; i < kEditorMenuLines; ++i) {
        EXPECT_STREQ(mShell->MenuLine(i)->get_text(), kEditorMenu[i]);
        EXPECT_TRUE(mShell->MenuLine(i)->hidden());
        EXPECT_EQ(i == 0, IsYellow(mShell->MenuLine(i))) << i;
    }
    EXPECT_EQ(mShell->PropertyNameLine(0)->x, -ScreenWidth / 2.0f);
    EXPECT_EQ(mShell->PropertyValueLine(0)->x, 100 - ScreenWidth / 2.0f);
    EXPECT_EQ(mShell->PropertyNameLine(0)->y, ScreenHeight / 2.0f - 48);
    EXPECT_EQ(mShell->PropertyNameLine(1)->y, ScreenHeight / 2.0f - 60);
}

TEST_F(EditorModeTest, enteringShowsTheMenuAndTurnsCullingOffAndLeavingPutsTheViewBack)
{
    CurrentGame = nullptr;
    // Both values are chosen to have bit 0x4 set, the bit that fill mode 2 clears on the sky.
    // Restoring the sky therefore has to bring a lost bit back, not just leave the flags alone.
    SkyLayer->flags = 0x287;
    WorldLayer->flags = 0x9C;
    WorldLayer->far_plane = 8000;
    const uint32_t hud = HudLayer->flags;
    // The second round catches state that is saved once and then reused or spoilt: entering again
    // has to start from the restored view and give the same values back.
    for (int round = 0; round < 2; ++round) {
        Enter();
        EXPECT_EQ(mShell->MenuLine(0)->getlayer(), TextLayer);
        EXPECT_EQ(GameViewPort->mode_value, 5u);
        EXPECT_EQ(SkyLayer->flags & omlf_CullBackFaces, 0u);
        EXPECT_EQ(WorldLayer->flags & omlf_CullBackFaces, 0u);
        EXPECT_EQ(HudLayer->flags & omlf_Visible, 0u);
        EXPECT_FALSE(mShell->MenuLine(0)->hidden());
        // The view changed while editing: far plane, and fill mode 2, which hides the sky.
        ASSERT_TRUE(mShell->Toggle(1));
        // The first step leads to fill mode 1 and the second to mode 2, so two calls are needed
        // before the sky is hidden.
        ASSERT_TRUE(mShell->Toggle(4));
        ASSERT_TRUE(mShell->Toggle(4));
        EXPECT_EQ(SkyLayer->flags & 0x4u, 0u);
        mShell->EditMode = false;
        mShell->UnInitEditor();
        EXPECT_EQ(SkyLayer->flags, 0x287u) << round;
        EXPECT_EQ(WorldLayer->flags, 0x9Cu) << round;
        EXPECT_EQ(WorldLayer->far_plane, 8000.0f);
        EXPECT_EQ(WorldLayer->fill_mode, omfm_Solid);
        EXPECT_EQ(SkyLayer->fill_mode, omfm_Solid);
        EXPECT_EQ(GameViewPort->mode_value, 0u);
        EXPECT_EQ(HudLayer->flags, hud);
        EXPECT_TRUE(mShell->MenuLine(0)->hidden());
    }
}

TEST_F(EditorModeTest, theEditorKeyWorksOnlyInAProgramStartedForEditing)
{
    ASSERT_NE(CreateObject(omt_FourCCFrom("LV1B")), nullptr);
    auto* player = new CCubePlayer;
    ThePlayer = player;
    KeyDown[kEditorToggleKey] = 1;
    // The key is down but AllowEditor has not been called yet, so this update must leave the
    // editor closed.
    mShell->update_logic(10);
    EXPECT_FALSE(mShell->EditMode);
    mShell->AllowEditor(nullptr);
    KeyDown[kEditorToggleKey] = 1;
    mShell->update_logic(10);
    EXPECT_TRUE(mShell->EditMode);
    EXPECT_FALSE(mShell->MenuLine(0)->hidden());
    KeyDown[kEditorToggleKey] = 1;
    mShell->update_logic(10);
    EXPECT_FALSE(mShell->EditMode);
    EXPECT_TRUE(mShell->MenuLine(0)->hidden());
    ThePlayer = nullptr;
}

TEST_F(EditorModeTest, withoutTheSmallFontTheEditorSaysSoOnceAndShowsNoText)
{
    // The font is a global that can outlive the shell, so it is released and its file removed
    // before a new CEditor is built. Otherwise the new shell could go on using the font already
    // loaded.
    delete mShell;
    ReleaseEditorFont();
    std::filesystem::remove(mFolder.dir() / kEditorFontFile);
    mShell = new CEditor;
    ASSERT_EQ(EditorFont, nullptr);
    bool traced = false;
    // The trace names the file in lower case, while the message on the screen has it in capitals,
    // hence the two spellings searched for in this test.
    for (const std::string& line : mTrace.lines())
        traced = traced || line.find("fontsmall.png") != std::string::npos;
    EXPECT_TRUE(traced);
    Enter();
    EXPECT_STRNE(mShell->StatusText(), "");
    const std::string said = mShell->StatusText();
    EXPECT_NE(said.find("FONTSMALL.PNG"), std::string::npos);
    mShell->EditMode = false;
    mShell->UnInitEditor();
    Enter();
    EXPECT_STREQ(mShell->StatusText(), "");  // once
    EXPECT_EQ(mShell->MenuLine(0)->get_font(), nullptr);
    // The menu still works by its rectangles.
    ClickMenu("Toggles");
    EXPECT_EQ(mShell->ToolMode, kToolToggles);
    // The next shell finds the font again.
    delete mShell;
    WriteFont(mFolder.dir() / kEditorFontFile);
    mShell = new CEditor;
    EXPECT_NE(EditorFont, nullptr);
}

// ---- the menu

TEST_F(EditorModeTest, eachMenuCommandSetsItsModeAndHighlight)
{
    C3DCube* cube = Cube();
    Enter();
    ClickScene(cube);
    ASSERT_EQ(mShell->SelectedObject, cube);
    // One menu click and the state expected after it. The rows run in a single session, so their
    // order matters: UnLock Object has an effect only because the row before it locked the
    // selection.
    struct Row {
        const char* command;
        int32_t mode;
        const char* highlighted;  // null: as it was
        bool listShown;
    };
    const Row rows[] = {
        {"Lock Object", kToolLocked, "Lock Object", false},
        {"UnLock Object", kToolSelect, "Select Object", false},
        {"Create Object", kToolCreate, "Create Object", true},
        {"Select Object", kToolSelect, "Select Object", false},
        {"Toggles", kToolToggles, "Toggles", true},
        {"Load Game", kToolLoad, "Load Game", true},
        {"Databases", kToolDatabases, nullptr, false},  // no level databases are open
        {"List Objects", kToolObjectList, "List Objects", true},
        {"Select Poly", kToolPolygon, "Select Poly", false},
        {"Edit Object", kToolPolygon, nullptr, false},
    };
    const char* last = "Select Object";
    for (const Row& r : rows) {
        ClickMenu(r.command);
        EXPECT_EQ(mShell->ToolMode, r.mode) << r.command;
        // A command with no highlight of its own leaves the earlier one lit. After Databases that
        // is still Load Game, and after Edit Object it is Select Poly.
        if (r.highlighted)
            last = r.highlighted;
        for (int i = 0; i < kEditorMenuLines; ++i) {
            const bool on = std::strcmp(kEditorMenu[i], last) == 0;
            EXPECT_TRUE(on ? IsYellow(mShell->MenuLine(i)) : IsDimMagenta(mShell->MenuLine(i)))
                << r.command << ": " << kEditorMenu[i];
        }
        EXPECT_EQ(!mShell->ListLine(0)->hidden(), r.listShown) << r.command;
    }
    // Unlocking outside the lock and locking without a selection do nothing.
    ClickMenu("UnLock Object");
    EXPECT_EQ(mShell->ToolMode, kToolPolygon);
    ClickMenu("Lock Object");
    EXPECT_EQ(mShell->ToolMode, kToolPolygon);
}

TEST_F(EditorModeTest, theTogglesListShowsItsNamesAndFarPlaneAndFillModeStep)
{
    Enter();
    ClickMenu("Toggles");
    for (int i = 0; i < kEditorToggleCount; ++i)
        EXPECT_STREQ(mShell->ListLine(i)->get_text(), kEditorToggles[i]);
    EXPECT_TRUE(mShell->ListLine(kEditorToggleCount)->hidden());
    // Starts at a value that belongs to the cycle, so four clicks step through 10000, 35000 and
    // 1000 and come back to 5000.
    WorldLayer->far_plane = 5000;
    for (float expected : {10000.0f, 35000.0f, 1000.0f, 5000.0f}) {
        Click(mShell->ListLine(1));
        EXPECT_EQ(WorldLayer->far_plane, expected);
    }
    struct Row { int fill; bool skyShown; };
    // The fill mode counts 1, 2, 0 and wraps. The sky is hidden in mode 2 alone and has to
    // reappear on the step back to 0.
    for (const Row& r : {Row{1, true}, Row{2, false}, Row{0, true}}) {
        Click(mShell->ListLine(4));
        EXPECT_EQ(WorldLayer->fill_mode, r.fill);
        EXPECT_EQ(SkyLayer->fill_mode, r.fill);
        EXPECT_EQ((SkyLayer->flags & 0x4u) != 0, r.skyShown) << r.fill;
    }
    EXPECT_TRUE(mShell->Toggle(0));
    EXPECT_TRUE(mShell->Toggle(2));
    EXPECT_TRUE(mShell->Toggle(3));
    // The return value tells whether the index names a toggle, so the numbers just outside 0 to 4
    // are refused.
    EXPECT_FALSE(mShell->Toggle(5));
    EXPECT_FALSE(mShell->Toggle(-1));
}

// ---- lists and paging

TEST_F(EditorModeTest, pagingHappensOncePerPressAndStaysWithinTheListShown)
{
    Enter();
    ClickMenu("Create Object");
    // 122 rows: the last page starts at 120.
    struct Step { int key; bool down; int offset; };
    // A key that stays down in two rows running must turn just one page: the second {kDown, true}
    // still expects 20. Another page needs a release in between. At 0 and at 120 a further press
    // leaves the offset as it is.
    const Step steps[] = {
        {kUp, true, 0},     {kUp, false, 0},    {kDown, true, 20},  {kDown, true, 20},  {kDown, false, 20},
        {kDown, true, 40},  {kDown, false, 40}, {kDown, true, 60},  {kDown, false, 60}, {kDown, true, 80},
        {kDown, false, 80}, {kDown, true, 100}, {kDown, false, 100}, {kDown, true, 120}, {kDown, false, 120},
        {kDown, true, 120}, {kDown, false, 120}, {kUp, true, 100},   {kUp, true, 100},   {kUp, false, 100},
    };
    for (const Step& s : steps) {
        KeyDown[s.key] = s.down ? 1 : 0;
        // Zero seconds pass, because the same arrow keys also fly the camera and only the paging
        // is of interest here.
        mShell->EditTick(0.0f);
        EXPECT_EQ(mShell->ListOffset, s.offset);
    }
    EXPECT_STREQ(mShell->ListLine(0)->get_text(), ObjectTypeRegistry()[100].name);
    // The last page shows only its rows: the end record is no line.
    KeyDown[kDown] = 1;
    mShell->EditTick(0.0f);
    KeyDown[kDown] = 0;
    mShell->EditTick(0.0f);
    EXPECT_EQ(mShell->ListOffset, 120);
    EXPECT_FALSE(mShell->ListLine(1)->hidden());
    EXPECT_TRUE(mShell->ListLine(2)->hidden());
}

TEST_F(EditorModeTest, aClickOnALineShowingNoRowDoesNothing)
{
    Enter();
    // The type list's last page: line 2 would be row 122, the end record.
    ClickMenu("Create Object");
    // Setting the offset by hand changes no text by itself. ShowTypeList has to follow, so that
    // the lines match the rows a click will be taken for.
    mShell->ListOffset = 120;
    mShell->ShowTypeList();
    const size_t before = CObjectList::Count();
    // With the line visible the click does land on it, so the refusal must come from checking
    // offset plus line, 120 + 2 = 122, against the number of rows.
    mShell->ListLine(2)->show();  // even a line shown by mistake
    Click(mShell->ListLine(2));
    EXPECT_EQ(CObjectList::Count(), before);
    EXPECT_EQ(mShell->ToolMode, kToolCreate);
    // The load list: line 30 is the end record; nothing is deleted or loaded.
    C3DCube* cube = Cube();
    ClickMenu("Load Game");
    mShell->ListLine(30)->show();
    Click(mShell->ListLine(30));
    EXPECT_FALSE(mShell->PendingLoad);
    // The search compares addresses and does not read through the pointer, so it can also report
    // an object that has been deleted. The deletion tests use it in the same way.
    EXPECT_EQ(CObjectList::Find([cube](CGameObject* o) { return o == cube; }), cube);
    // The object list: one object, so line 1 holds none.
    ClickMenu("List Objects");
    mShell->ListLine(1)->show();
    Click(mShell->ListLine(1));
    EXPECT_EQ(mShell->SelectedObject, nullptr);
    EXPECT_EQ(mShell->ToolMode, kToolObjectList);
}

TEST_F(EditorModeTest, theObjectListNumbersSavedObjectsButTerrainAndLineZeroSelectsTheFirst)
{
    auto* terrain = new C3DTerrain;
    terrain->SetSavedInLevel(true);
    C3DCube* unsaved = Cube();
    unsaved->SetSavedInLevel(false);
    C3DCube* first = Cube();
    std::strcpy(first->ObjectTag, "FIRST");
    C3DCube* second = Cube();
    std::strcpy(second->ObjectTag, "SECOND");
    first->SetDesignPosition(100, 200, 300);
    Enter();
    ClickMenu("List Objects");
    EXPECT_STREQ(mShell->ListLine(0)->get_text(), "C3DCube:FIRST");
    EXPECT_STREQ(mShell->ListLine(1)->get_text(), "C3DCube:SECOND");
    EXPECT_TRUE(mShell->ListLine(2)->hidden());
    Click(mShell->ListLine(0));
    EXPECT_EQ(mShell->SelectedObject, first);
    EXPECT_EQ(mShell->SelectedElement, static_cast<OMediaElement*>(first));
    // Choosing an object from the list also moves the view to its design position, which a click
    // in the scene is not expected to do.
    EXPECT_EQ(GameViewPort->x, 100.0f);
    EXPECT_EQ(GameViewPort->z, 300.0f);
    EXPECT_EQ(mShell->ToolMode, kToolSelect);
    EXPECT_TRUE(mShell->ListLine(0)->hidden());
    EXPECT_GE(PropertyLine("ObjectTag"), 0);
    EXPECT_STREQ(Value("ObjectTag"), "FIRST");
}

TEST_F(EditorModeTest, aTypeListRowCreatesItsObjectAtTheViewPointAndTheSeparatorNothing)
{
    Enter();
    GameViewPort->place(1000, 50, -200);
    const int row = TypeRow(k3DCubeCode);
    ASSERT_GE(row, 0);
    ClickMenu("Create Object");
    mShell->ListOffset = (row / kEditorPage) * kEditorPage;
    mShell->ShowTypeList();
    const int32_t before = CountObjectsOfType(k3DCubeCode);
    Click(mShell->ListLine(row - mShell->ListOffset));
    ASSERT_EQ(CountObjectsOfType(k3DCubeCode), before + 1);
    CGameObject* made = nullptr;
    CObjectList::ForEach([&](CGameObject* o) {
        if (o->ObjectID == k3DCubeCode)
            made = o;
    });
    ASSERT_NE(made, nullptr);
    const OMedia3DVector p = made->GetDesignPosition();
    EXPECT_NEAR(p.x, 1000, 1e-3);
    // A new object is placed 90 below and 300 ahead of the view, which from (1000, 50, -200) gives
    // (1000, -40, 100).
    EXPECT_NEAR(p.y, 50 - 90, 1e-3);
    EXPECT_NEAR(p.z, -200 + 300, 1e-3);
    // The design position, the run-time position and the scene element's own coordinates are held
    // separately, so all three are checked for the new object.
    EXPECT_NEAR(made->GetPosition().z, 100, 1e-3);
    EXPECT_EQ(dynamic_cast<C3DCube*>(made)->z, 100.0f);
    EXPECT_EQ(mShell->ToolMode, kToolSelect);
    EXPECT_TRUE(IsYellow(mShell->MenuLine(0)));

    // The separator row creates nothing, and the list stays.
    const int separator = TypeRow(kRegistrySeparator);
    ASSERT_GE(separator, 0);
    ClickMenu("Create Object");
    mShell->ListOffset = (separator / kEditorPage) * kEditorPage;
    mShell->ShowTypeList();
    const size_t count = CObjectList::Count();
    Click(mShell->ListLine(separator - mShell->ListOffset));
    EXPECT_EQ(CObjectList::Count(), count);
    EXPECT_EQ(mShell->ToolMode, kToolCreate);
}

TEST_F(EditorModeTest, aSecondSingleInstanceObjectIsRefusedOnScreen)
{
    C3DCube* only = Cube();
    // Persistent on the existing cube is what makes its type single-instance, so the editor must
    // count what is there before it creates another.
    only->Persistent = 1;
    Enter();
    const int row = TypeRow(k3DCubeCode);
    ClickMenu("Create Object");
    mShell->ListOffset = (row / kEditorPage) * kEditorPage;
    mShell->ShowTypeList();
    Click(mShell->ListLine(row - mShell->ListOffset));
    EXPECT_EQ(CountObjectsOfType(k3DCubeCode), 1);
    EXPECT_STRNE(mShell->StatusText(), "");
}

// ---- selection

TEST_F(EditorModeTest, terrainAndSkyAreNotSelectedAndALockedSelectionSurvivesSceneClicks)
{
    C3DCube* a = Cube();
    C3DCube* b = Cube();
    auto* terrain = new C3DTerrain;
    auto* sky = new C3DSky;
    Enter();
    ClickScene(terrain);
    EXPECT_EQ(mShell->SelectedObject, nullptr);
    ClickScene(sky);
    EXPECT_EQ(mShell->SelectedObject, nullptr);
    ClickScene(a);
    EXPECT_EQ(mShell->SelectedObject, a);
    ClickMenu("Lock Object");
    ASSERT_EQ(mShell->ToolMode, kToolLocked);
    // While locked, neither another object nor a click that hits nothing may replace the
    // selection.
    ClickScene(b);
    EXPECT_EQ(mShell->SelectedObject, a);
    ClickScene(nullptr);
    EXPECT_EQ(mShell->SelectedObject, a);
    ClickMenu("UnLock Object");
    ClickScene(b);
    EXPECT_EQ(mShell->SelectedObject, b);
}

TEST_F(EditorModeTest, deselectingPutsTheShapesColoursBackForEveryoneSharingThem)
{
    C3DCube* cube = Cube(0.2f, 0.4f, 0.6f);
    const OMediaFARGBColor original = cube->OwnMaterial->get_color();
    Enter();
    ClickScene(cube);
    // The selection is shown by changing the material's colour to green at half alpha. The
    // original colour must therefore be kept somewhere until the object is deselected.
    EXPECT_EQ(cube->OwnMaterial->get_color(), OMediaFARGBColor(0.5f, 0, 1, 0));
    // If the second pick stored the colour again, it would store the green, and 0.2, 0.4, 0.6
    // could not be given back.
    ClickScene(cube);  // a second pick of the same keeps the colours to give back
    ClickScene(nullptr);
    ClickMenu("Select Object");
    EXPECT_EQ(cube->OwnMaterial->get_color(), original);
    ClickScene(cube);
    // Leaving the editor with the object still selected must restore the colour as well, without
    // any deselecting click.
    mShell->EditMode = false;
    mShell->UnInitEditor();
    EXPECT_EQ(cube->OwnMaterial->get_color(), original);
}

TEST_F(EditorModeTest, aPickedPolygonGetsItsMaterialBackAndIsForgottenWithItsObject)
{
    C3DCube* cube = Cube();
    OMedia3DMaterial* material = cube->OwnMaterial.get();
    Enter();
    ClickMenu("Select Poly");
    ClickScene(cube, 2);
    // A picked polygon is marked by taking its material away, so the editor has to remember both
    // the polygon and the material it came with.
    EXPECT_EQ(cube->get_shape()->polygons()[2].get_material(), nullptr);
    ClickScene(cube, 3);  // a second pick gives the first back
    EXPECT_EQ(cube->get_shape()->polygons()[2].get_material(), material);
    EXPECT_EQ(cube->get_shape()->polygons()[3].get_material(), nullptr);
    ClickMenu("Select Object");
    ClickMenu("Select Poly");  // a change of mode keeps it picked until the next pick
    ClickScene(cube, 4);
    EXPECT_EQ(cube->get_shape()->polygons()[3].get_material(), material);
    // This reference keeps the shape alive after the cube is deleted, so that polygon 4 can still
    // be examined.
    omt_Ref<OMedia3DShape> shape = cube->get_shape();
    cube->MarkedForDeletion = 1;
    DeleteMarkedObjects();
    EXPECT_EQ(shape->polygons()[4].get_material(), material);
    EXPECT_EQ(mShell->SelectedPolygon, -1);
    ClickScene(nullptr);  // nothing dangles
}

TEST_F(EditorModeTest, deleteRemovesTheSelectionButNeverThePlayer)
{
    // The cube base gives the editor something to pick and list, and the player base lets
    // ThePlayer refer to the same object. The editor has to recognise the two as one.
    auto* player = new CCubePlayer;
    player->InitCube(1, 1, 1, 1, 100);
    ThePlayer = player;
    C3DCube* cube = Cube();
    Enter();
    ClickScene(player);
    ASSERT_EQ(mShell->SelectedObject, player);
    KeyDown[kDelete] = 1;
    mShell->EditTick(0.01f);
    EXPECT_EQ(CObjectList::Find([player](CGameObject* o) { return o == player; }), player);
    EXPECT_STRNE(mShell->StatusText(), "");
    // The key and the menu command are separate ways to delete, and each must refuse the player.
    ClickMenu("Delete Object");
    EXPECT_EQ(CObjectList::Find([player](CGameObject* o) { return o == player; }), player);
    ClickScene(cube);
    KeyDown[kDelete] = 1;
    mShell->EditTick(0.01f);
    EXPECT_EQ(CObjectList::Find([cube](CGameObject* o) { return o == cube; }), nullptr);
    EXPECT_EQ(mShell->SelectedObject, nullptr);
    ThePlayer = nullptr;
}

TEST_F(EditorModeTest, theTriggersSeeTheEditorsSelection)
{
    C3DCube* cube = Cube();
    // The services object is given no link to the editor, so it must find the selection through
    // state the two share.
    CTriggerServices services;
    Enter();
    EXPECT_EQ(services.EditorSelection(), nullptr);
    ClickScene(cube);
    EXPECT_EQ(services.EditorSelection(), cube);
}

// ---- moving and turning

TEST_F(EditorModeTest, theCameraFliesByTheArrowsAtItsOwnSpeeds)
{
    Enter();
    struct Row { int key; float x, z; };
    // A tick of one second makes the distance equal to the speed: 9000 forwards, 3000 backwards
    // and 1000 to either side.
    for (const Row& r : {Row{kUp, 0, 9000}, Row{kDown, 0, -3000}, Row{37, -1000, 0}, Row{39, 1000, 0}}) {
        GameViewPort->place(0, 0, 0);
        KeyDown[r.key] = 1;
        mShell->EditTick(1.0f);
        KeyDown[r.key] = 0;
        EXPECT_NEAR(GameViewPort->x, r.x, 0.5f) << r.key;
        EXPECT_NEAR(GameViewPort->z, r.z, 0.5f) << r.key;
    }
    // Enter skips the forward flight on its tick.
    GameViewPort->place(0, 0, 0);
    KeyDown[kUp] = 1;
    KeyDown[kEnter] = 1;
    mShell->EditTick(1.0f);
    KeyDown[kUp] = 0;
    EXPECT_EQ(GameViewPort->z, 0.0f);
}

TEST_F(EditorModeTest, shiftAndThePrimaryButtonMoveTheSelectionAtRunTimeAndInTheDesign)
{
    C3DCube* cube = Cube();
    Enter();
    ClickScene(cube);
    PrimaryButtonDown = 1;
    // The first tick with the button down takes the pointer. Only the offset from the centre set
    // after it counts as a drag, so this tick has to come before the mouse is moved.
    mShell->EditTick(0.01f);  // captures the pointer
    ASSERT_TRUE(MouseCaptured);
    KeyDown[kShift] = 1;
    SetMousePosition(GetViewportCenterX() + 10, GetViewportCenterY());  // 10 to the right
    mShell->EditTick(0.5f);
    // (-dx) x MoveFactor x seconds = 10 x 100 x 0.5 x 10 (the view-space unit)
    const OMedia3DVector expected = ViewToWorldDirection(10, 0, 0) * (100 * 0.5f);
    EXPECT_NEAR(cube->GetPosition().x, expected.x, 0.01f);
    EXPECT_NEAR(cube->GetDesignPosition().x, expected.x, 0.01f);
    EXPECT_NEAR(cube->x, expected.x, 0.01f);
    // With Shift down the drag belongs to the object, so the view must stay where it was.
    EXPECT_EQ(GameViewPort->x, 0.0f);
    PrimaryButtonDown = 0;
    KeyDown[kShift] = 0;
    mShell->EditTick(0.01f);
    EXPECT_FALSE(MouseCaptured);
}

TEST_F(EditorModeTest, ctrlAndTheSecondaryButtonTurnTheObjectItselfSoTheTurnIsKeptAndSaved)
{
    C3DCube* cube = Cube();
    Enter();
    ClickScene(cube);
    SecondaryButtonDown = 1;
    mShell->EditTick(0.01f);
    KeyDown[kCtrl] = 1;
    SetMousePosition(GetViewportCenterX() - 32, GetViewportCenterY());  // dx = 32
    mShell->EditTick(1.0f);
    KeyDown[kCtrl] = 0;
    SecondaryButtonDown = 0;
    mShell->EditTick(0.01f);
    // 32 x 100 x 1 = 3200 units of 16384 a turn
    EXPECT_NEAR(cube->GetDesignRotation().y, 3200 * 360.0f / 16384, 0.01f);
    EXPECT_NEAR(cube->GetRotation().y, 3200 * 360.0f / 16384, 0.01f);
    // The refresh works out the element's angles from the object's rotation. A turn made on the
    // element alone would be lost here. The check below allows 2 units for rounding between
    // degrees and angle units.
    RefreshAllTransforms();  // the frame's refresh keeps it
    EXPECT_NEAR(cube->angley, 3200, 2);
    EXPECT_EQ(GameViewPort->angley, 0);
}

// ---- properties

TEST_F(EditorModeTest, typedValuesAreConvertedByTheirTypeAndABooleanFlipsAtOnce)
{
    auto* cube = new CEditCube;
    cube->InitCube(1, 1, 1, 1, 100);
    Enter();
    ClickScene(cube);
    EXPECT_STREQ(Value("Number"), "1.500000");
    EXPECT_STREQ(Value("Count"), "7");
    EXPECT_STREQ(Value("Switch"), "TRUE");
    // Key 190 gives the decimal point and 189 the minus sign. The character '.' could not be used
    // as an index, because its code is 46, the Delete key.
    Type("Number", {'2', 190, '2', '5'});
    EXPECT_FLOAT_EQ(cube->Number, 2.25f);
    EXPECT_STREQ(Value("Number"), "2.250000");
    Type("Count", {189, '4', '2'});
    EXPECT_EQ(cube->Count, -42);
    Type("Kind", {'9'});
    EXPECT_EQ(cube->Kind, 9);
    // Letter keys are given by their capitals but arrive in lower case, since Shift is not down.
    Type("Long", {'H', 'I', 32, '2'});
    EXPECT_STREQ(cube->Long, "hi 2");
    const int applied = cube->Applied;
    // A Boolean needs neither typing nor Enter: the click itself flips the value, updates the text
    // and applies the change.
    Click(mShell->PropertyValueLine(PropertyLine("Switch")));
    EXPECT_EQ(cube->Switch, 0);
    EXPECT_STREQ(Value("Switch"), "FALSE");
    EXPECT_GT(cube->Applied, applied);
    Click(mShell->PropertyValueLine(PropertyLine("Switch")));
    EXPECT_EQ(cube->Switch, 1);
    // Typing Delete in a value line edits the text, not the level.
    Click(mShell->PropertyValueLine(PropertyLine("Long")));
    KeyDown[kDelete] = 1;
    mShell->EditTick(0.01f);
    EXPECT_EQ(mShell->SelectedObject, cube);
    EXPECT_STREQ(mShell->PropertyValueLine(PropertyLine("Long"))->get_text(), "hi ");
}

TEST_F(EditorModeTest, aTextIsWrittenWithinItsPropertysCapacityAndAWholeValueIsKept)
{
    auto* cube = new CEditCube;
    cube->InitCube(1, 1, 1, 1, 100);
    Enter();
    ClickScene(cube);
    // Ten letters are typed for an array of eight bytes, so the first seven and the terminating
    // zero are kept.
    Type("Short", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'});
    EXPECT_STREQ(cube->Short, "abcdefg");
    EXPECT_STREQ(cube->Guard, "GUARD");
    // A 99-character tag survives a click on its line and another click.
    std::string tag(99, 'T');
    std::strcpy(cube->ObjectTag, tag.c_str());
    // The tag was changed behind the editor's back, so the lines have to be filled again before
    // they are clicked.
    mShell->ShowProperties(true);
    Click(mShell->PropertyValueLine(PropertyLine("ObjectTag")));
    ClickScene(nullptr);
    EXPECT_EQ(std::string(cube->ObjectTag), tag);
}

TEST_F(EditorModeTest, numbersThatCannotBeHeldAreRefusedOrClampedAndHugeOnesFitTheirLine)
{
    auto* cube = new CEditCube;
    cube->InitCube(1, 1, 1, 1, 100);
    Enter();
    ClickScene(cube);
    // The two numbers are the state of both fields after the row. They carry over from row to row,
    // so the order matters: Number stays 1.5 through the refused texts and is 0 from "abc"
    // onwards.
    struct Row {
        const char* property;
        const char* text;
        float number;
        int32_t count;
    };
    const Row rows[] = {
        {"Number", "nan", 1.5f, 7},
        {"Number", "inf", 1.5f, 7},
        {"Number", "1e39", 1.5f, 7},  // past a float
        {"Number", "abc", 0.0f, 7},
        {"Count", "99999999999", 0.0f, INT32_MAX},
        {"Count", "-99999999999", 0.0f, INT32_MIN},
        {"Count", "x", 0.0f, 0},
    };
    for (const Row& r : rows) {
        const int i = PropertyLine(r.property);
        Click(mShell->PropertyValueLine(i));
        // The text is set directly, because this test is about converting it and not about which
        // keys can produce it.
        mShell->PropertyValueLine(i)->set_text(r.text);
        KeyDown[kEnter] = 1;
        mShell->EditTick(0.01f);
        EXPECT_EQ(cube->Number, r.number) << r.text;
        EXPECT_EQ(cube->Count, r.count) << r.text;
    }
    cube->Number = 1e38f;
    mShell->ShowProperties(true);
    char whole[64];
    std::snprintf(whole, sizeof whole, "%f", double(1e38f));
    EXPECT_STREQ(Value("Number"), whole);  // 45 characters, none cut
}

// ---- loading and saving

TEST_F(EditorModeTest, loadingALevelSwapsAsTheShellDoesAndKeepsWhatOutlivesLevels)
{
    auto* hud = new C2DInGameMenu;
    hud->SetDesignLevelBound(false);
    C3DCube* keep = Cube();
    // Objects not bound to the design level must outlive the swap. The plain cube created next is
    // still bound to it.
    keep->SetDesignLevelBound(false);
    Cube();
    Enter();
    ClickMenu("Load Game");
    Click(mShell->ListLine(0));
    EXPECT_TRUE(mShell->PendingLoad);
    EXPECT_EQ(CObjectList::Find([keep](CGameObject* o) { return o == keep; }), keep);  // nothing went yet
    // The click only records the request, and the swap is carried out by the next tick.
    mShell->EditTick(0.01f);
    EXPECT_FALSE(mShell->PendingLoad);
    EXPECT_EQ(CObjectList::Find([keep](CGameObject* o) { return o == keep; }), keep);
    EXPECT_EQ(CObjectList::Find([hud](CGameObject* o) { return o == hud; }), hud);
    EXPECT_EQ(TheHud, hud);
    EXPECT_EQ(mShell->ToolMode, kToolSelect);
}

TEST_F(EditorModeTest, theSavesOutcomeIsShownOnScreen)
{
    Enter();
    ClickMenu("Save Game");  // no game type runs: the save fails
    EXPECT_NE(std::string(mShell->StatusText()).find("FAILED"), std::string::npos);
    // Creating this object gives the save the running game type it needs, so the same command now
    // succeeds.
    ASSERT_NE(CreateObject(omt_FourCCFrom("LV1B")), nullptr);
    std::strcpy(mShell->CurrentLevelFile, "edited.gam");
    ClickMenu("Save Game");
    EXPECT_STREQ(mShell->StatusText(), "LEVEL SAVED");
    EXPECT_TRUE(std::filesystem::exists(mFolder.dir() / "gam" / "edited.gam"));
}

TEST_F(EditorModeTest, theFirstSaveKeepsTheLevelAsLoadedAndThePlayersRecord)
{
    const auto gam = mFolder.dir() / "gam";
    // Reads the whole file unchanged. A file that cannot be opened gives an empty string, so the
    // size check further down also guards the comparison of two files.
    auto read = [&](const char* f) {
        std::ifstream in(gam / f, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::ofstream(gam / "edited.gam", std::ios::binary) << "as loaded";
    ASSERT_NE(CreateObject(omt_FourCCFrom("LV1B")), nullptr);
    auto* player = new CCubePlayer;
    player->SetSavedInLevel(false);  // as the real player: the game's own saves leave him out
    ThePlayer = player;
    std::strcpy(mShell->CurrentLevelFile, "edited.gam");
    Enter();
    ClickMenu("Save Game");
    EXPECT_STREQ(mShell->StatusText(), "LEVEL SAVED");
    // The first save makes two copies: 001 holds the file as it was before, and 002 equals what
    // has just been written.
    EXPECT_EQ(read("edited.gam_bak_001"), "as loaded");
    EXPECT_EQ(read("edited.gam_bak_002"), read("edited.gam"));
    // The player is written to the level although he is marked as unsaved, and the mark must be
    // back in place afterwards.
    EXPECT_FALSE(player->IsSavedInLevel());
    // The saved level holds one record: the player's.
    const std::string saved = read("edited.gam");
    ASSERT_GE(saved.size(), 8u);
    int32_t count = 0;
    // The record count is the four bytes after the first four, which is why at least eight are
    // required. memcpy avoids reading an int through a pointer that may not be aligned.
    std::memcpy(&count, saved.data() + 4, 4);
    EXPECT_EQ(count, 1);
    ClickMenu("Save Game");
    EXPECT_EQ(read("edited.gam_bak_001"), "as loaded");
    // Later saves add one copy each, so the second save ends at 003 and leaves 001 alone.
    EXPECT_TRUE(std::filesystem::exists(gam / "edited.gam_bak_003"));
    EXPECT_FALSE(std::filesystem::exists(gam / "edited.gam_bak_004"));
    ThePlayer = nullptr;
}

// ---- small modes

TEST_F(EditorModeTest, atThreeTwentyByTwoFortyTheMenuFitsAndNothingRunsUnderIt)
{
    const int16_t w = ScreenWidth, h = ScreenHeight;
    ScreenWidth = 320;
    ScreenHeight = 240;
    // The lines get their places when the editor is constructed, so the shell must be built again
    // after the screen size changes.
    delete mShell;
    mShell = new CEditor;
    const float menuX = mShell->MenuLine(0)->x;
    // "Select Object" in 10-pixel cells fits on the screen.
    EXPECT_LE(menuX + 13 * 10, 160.0f);
    EXPECT_GE(menuX, -160.0f);
    for (int i = 0; i < kEditorMenuLines; ++i)
        EXPECT_GT(mShell->MenuLine(i)->y - 14, -120.0f) << i;
    // A whole page of the list is on the screen.
    for (int i = 0; i < kEditorPage; ++i) {
        EXPECT_LE(mShell->ListLine(i)->y, 120.0f) << i;
        EXPECT_GE(mShell->ListLine(i)->y - 10, -120.0f) << i;
    }
    // Lines left of the menu stop before it; the property lines that do not fit one column stay hidden.
    auto* cube = new CEditCube;
    cube->InitCube(1, 1, 1, 1, 100);
    mShell->EditMode = true;
    mShell->InitEditor();
    ClickScene(cube);
    int shown = 0;
    for (int i = 0; i < kEditorLines; ++i) {
        OMediaStringField* value = mShell->PropertyValueLine(i);
        if (value->hidden())
            continue;
        ++shown;
        EXPECT_LE(value->x + value->rect_width(), menuX) << i;
        EXPECT_GE(value->y - 10, -120.0f) << i;
    }
    EXPECT_GE(shown, 17);
    for (int i = 0; i < 20; ++i) {
        OMediaStringField* list = mShell->ListLine(i);
        // At 10 pixels a cell these 28 characters would need 280 pixels, more than there is to the
        // left of the menu, so the line's width must be limited.
        list->set_text("A very long type name indeed");
        EXPECT_LE(list->x + list->rect_width(), menuX) << i;
        EXPECT_GE(list->x, -160.0f);
    }
    // The screen size is global and must be put back for the tests that follow. This body uses
    // EXPECT throughout; a failing ASSERT would return before reaching these lines.
    ScreenWidth = w;
    ScreenHeight = h;
}

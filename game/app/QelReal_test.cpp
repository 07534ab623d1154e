/*
 * Checks the application object from the outside: window messages and their effect on key, button
 * and display flags, purge requests, quitting from inside a pass, and what happens to objects and
 * databases on a reload or shut-down. Messages go in either through the headless game's input
 * followed by a pass, or straight to listen_to_message through send, which also shows whether they
 * were consumed. Each HeadlessGame builds the application, and its end shuts the game down again,
 * so tests about shut-down put it in an inner block. The trace it keeps shows calls that leave no
 * other mark.
 */
#include "game/app/QelReal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/engine/Alpha.h"
#include "game/engine/AssetTestFiles.h"
#include "game/engine/DataBases.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/levels/LevelGame.h"
#include "game/objects/ObjectList.h"
#include "game/objects/TaskObject.h"
#include "platform/WinConstants.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/assets/OMediaCanvas.h"

namespace {
// Sends one window message straight to the application and says whether it was consumed.
bool send(uint32_t message, uintptr_t wParam, intptr_t lParam = 0)
{
    // No window handle is given, and handled starts at 0, so a 1 afterwards can only come from the
    // listener.
    OMediaWinMessage m{nullptr, message, wParam, lParam};
    OMediaWinMessageRecord rec{&m, 0};
    TheApplication->listen_to_message(omsg_WindowsMessage, &rec);
    return rec.handled != 0;
}
}  // namespace

TEST(Messages, aHeldKeyMakesOneTransitionAndRepeatsAreIgnored)
{
    // Clearing the flag by hand is what makes the repeats visible: had one got through, the flag
    // would be 1 again after the next pass.
    HeadlessGame g;
    g.key_down(VK_LEFT);
    g.pass();
    EXPECT_EQ(KeyDown[VK_LEFT], 1);
    KeyDown[VK_LEFT] = 0;  // consumed, as a key hit does
    g.key_down(VK_LEFT, /*repeat*/ true);
    g.key_down(VK_LEFT, true);
    g.pass();
    EXPECT_EQ(KeyDown[VK_LEFT], 0);
    g.key_up(VK_LEFT);
    g.key_down(VK_LEFT);
    g.pass();
    EXPECT_EQ(KeyDown[VK_LEFT], 0);  // let go and pressed again between two frames: the release
    g.pass();                        // has its frame, then the new press
    EXPECT_EQ(KeyDown[VK_LEFT], 1);
}

TEST(Messages, keyMessagesAreNotConsumedAndCodeZeroIsIgnored)
{
    HeadlessGame g;
    // A key message is noted but not consumed, so the result is false even when KeyDown changes.
    EXPECT_FALSE(send(platform::WM_KEYDOWN, 0));
    EXPECT_EQ(KeyDown[0], 0);
    EXPECT_FALSE(send(platform::WM_KEYDOWN, 0x141));  // low byte only
    EXPECT_EQ(KeyDown[0x41], 1);
    EXPECT_FALSE(send(platform::WM_KEYUP, 0x41));
    EXPECT_EQ(KeyDown[0x41], 0);
}

TEST(Messages, systemKeysAndCommandsAreSwallowedButRestoreIsLeftToTheToolkit)
{
    HeadlessGame g;
    struct Case {
        uint32_t message;
        uintptr_t wParam;
        bool handled;
    } cases[] = {
        {platform::WM_SYSKEYDOWN, VK_MENU, true},
        {platform::WM_SYSKEYDOWN, VK_F10, true},
        {platform::WM_SYSKEYUP, VK_F10, true},
        {platform::WM_SYSCOMMAND, platform::SC_CLOSE, true},
        {platform::WM_SYSCOMMAND, platform::SC_RESTORE, false},
    };
    // Runs the restore command last. It is the only case that sets bMinimized, which the check
    // after the loop relies on.
    for (const Case& c : cases)
        EXPECT_EQ(send(c.message, c.wParam), c.handled) << std::hex << c.message << " " << c.wParam;
    EXPECT_EQ(bMinimized, 1);  // the restore marks the display for restoring
}

TEST(Messages, aKeyReleasedWhileAltIsHeldComesUp)
{
    HeadlessGame g;
    g.key_down('W');
    g.pass();
    ASSERT_EQ(KeyDown['W'], 1);
    g.key_down(VK_MENU);
    // With Alt held, the release arrives as a system key message. Those are swallowed, so the flag
    // has to be cleared on the way or W would seem held for good.
    g.key_up('W', /*alt*/ true);
    g.pass();
    EXPECT_EQ(KeyDown['W'], 0);
}

TEST(Messages, deactivationClearsEveryKeyAndActivationRestores)
{
    HeadlessGame g;
    g.key_down(VK_UP);
    g.key_down(VK_SPACE);
    g.pass();
    // No key-up is sent for the two keys: losing the focus alone must clear them.
    g.focus(false);
    g.pass();
    EXPECT_EQ(KeyDown[VK_UP], 0);
    EXPECT_EQ(KeyDown[VK_SPACE], 0);
    EXPECT_EQ(bMinimized, 1);
    EXPECT_TRUE(send(platform::WM_ACTIVATEAPP, 0));  // a second deactivation changes nothing
    EXPECT_EQ(bMinimized, 1);
    // Start-up has already written a SetDisplayMode line to the trace, so it is emptied to leave
    // only what the activation does.
    g.trace().clear();
    EXPECT_TRUE(send(platform::WM_ACTIVATEAPP, 1));
    EXPECT_EQ(bMinimized, 0);
    EXPECT_TRUE(g.trace().contains("SetDisplayMode(640,480,16,0)"));  // hardware build restores its mode
    g.trace().clear();
    EXPECT_TRUE(send(platform::WM_ACTIVATEAPP, 1));  // nothing to restore
    EXPECT_FALSE(g.trace().contains("SetDisplayMode(640,480,16,0)"));
}

TEST(Messages, theCurrentGameTypeIsPausedWhileAwayAndHearsTheRestoredMode)
{
    // Records every pause call and every mode it is told of, so the test can check the number and
    // order of calls as well as their values.
    struct CPauseProbe : CGameType {
        void PauseGame(bool pause) override { pauses.push_back(pause); }
        // Packs both sizes into one number: 640 and 480 become 6400480.
        void ScreenModeChanged(int w, int h, int, bool) override { modes.push_back(w * 10000 + h); }
        std::vector<bool> pauses;
        std::vector<int> modes;
    };
    HeadlessGame g;
    auto* game = new CPauseProbe;
    // Creating a game type is enough to make it the current one; the rest of the test depends on
    // that.
    ASSERT_EQ(CurrentGame, game);
    EXPECT_TRUE(send(platform::WM_ACTIVATEAPP, 0));
    EXPECT_TRUE(send(platform::WM_ACTIVATEAPP, 0));  // already away: no second pause
    EXPECT_TRUE(send(platform::WM_ACTIVATEAPP, 1));
    // Two deactivations and one activation give just one pause and one resume.
    EXPECT_EQ(game->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(game->modes, (std::vector<int>{640 * 10000 + 480}));
    delete game;
    EXPECT_TRUE(send(platform::WM_ACTIVATEAPP, 0));  // without a game type: handled all the same
    EXPECT_TRUE(send(platform::WM_ACTIVATEAPP, 1));
}

TEST(Messages, mouseButtonsSetTheirFlags)
{
    HeadlessGame g;
    struct Step {
        int button;
        bool down;
        // The steps overlap the two buttons, so a release that cleared the wrong flag, or both,
        // would show in the second half.
        uint8_t primary, secondary;
    } steps[] = {{1, true, 1, 0}, {3, true, 1, 1}, {1, false, 0, 1}, {3, false, 0, 0}};
    for (const Step& s : steps) {
        g.mouse_button(s.button, s.down);
        g.pass();
        EXPECT_EQ(PrimaryButtonDown, s.primary);
        EXPECT_EQ(SecondaryButtonDown, s.secondary);
    }
    // 7 is none of the four button codes, and the null payload after it must not be read at all.
    long other = 7;
    TheApplication->listen_to_message(omsg_MouseButton, &other);
    TheApplication->listen_to_message(omsg_MouseButton, nullptr);
    EXPECT_EQ(PrimaryButtonDown, 0);
}

TEST(Messages, manyPurgeRequestsPostOneMessageAndTheNextRoundPostsAgain)
{
    HeadlessGame g;
    // Three requests before a pass count as one: the first sets PurgePending and the others return
    // early.
    PostPurgeObjects();
    PostPurgeObjects();
    PostPurgeObjects();
    EXPECT_EQ(platform::PostedMessageCount(), 1u);
    EXPECT_EQ(PurgePending, 1);
    g.pass();
    EXPECT_EQ(PurgePending, 0);
    EXPECT_EQ(platform::PostedMessageCount(), 0u);
    // Handling the message cleared the flag, so a new request is posted again and not taken for a
    // repeat. It is still waiting when the test ends, and shut-down discards it.
    PostPurgeObjects();
    EXPECT_EQ(platform::PostedMessageCount(), 1u);
}

TEST(Messages, purgeMessageWithoutAPendingFlagIsConsumedAndDoesNothing)
{
    HeadlessGame g;
    ASSERT_EQ(PurgePending, 0);
    EXPECT_TRUE(send(platform::WM_USER, QELMSG_PURGE));
    EXPECT_EQ(PurgePending, 0);
}

TEST(Messages, userMessagesLoadAndDisplay)
{
    HeadlessGame g;
    g.trace().clear();
    EXPECT_TRUE(send(platform::WM_USER, QELMSG_LOAD));
    EXPECT_TRUE(g.trace().contains("+LoadNewLevel()"));
    // The display request is carried out but not consumed, so only the trace proves that it was
    // understood. The unknown code 9 is not consumed either.
    EXPECT_FALSE(send(platform::WM_USER, QELMSG_DISPLAY));
    EXPECT_TRUE(g.trace().contains("SetDisplayMode(640,480,16,0)"));
    EXPECT_FALSE(send(platform::WM_USER, 9));
}

TEST(Messages, nullRecordsAreIgnored)
{
    HeadlessGame g;
    TheApplication->listen_to_message(omsg_WindowsMessage, nullptr);
    // Here the record exists but carries no message, the second of the two checks before a record
    // is used.
    OMediaWinMessageRecord empty{nullptr, 0};
    TheApplication->listen_to_message(omsg_WindowsMessage, &empty);
    EXPECT_EQ(empty.handled, 0);
}

namespace {
// Quits from inside its third update, as the in-game menu's quit command does in a pass.
class CQuitter : public CTaskObject {
public:
    explicit CQuitter(platform::VirtualClock& clock) : mClock(clock) {}
    void Update(float) override
    {
        // Counts passes that reached the objects. The third one quits, and the tenth is a stop for
        // the case that the quit has no effect.
        ++updates;
        if (updates == 3) {
            // Read just before the call, to show that nothing else had already asked for the end.
            quitBefore = TheApplication->app_state.quit;
            QuitGame();
            const int before = AlphaSpritesUsed();
            PrintAlpha(0, 0, kFontMedium, "BYE");  // the rest of the pass still runs and hides it
            // The number of sprites the text added: three for the three letters of BYE, if the
            // font was found.
            textInPass = AlphaSpritesUsed() - before;
        }
        if (updates >= 10)
            TheApplication->app_state.quit = 1;  // a quit that does nothing must not hang the test
        mClock.advance_seconds(1.0 / 60);        // so that the next pass is a frame too
    }
    int updates = 0;
    int quitBefore = -1;
    int textInPass = -1;

private:
    platform::VirtualClock& mClock;
};
}  // namespace

TEST(Quit, quitGameInAPassEndsTheLoopAtTheEndOfThatPass)
{
    AssetFolder folder("quit");
    OMediaOmtWriter fonts;
    // Gives the font a filled glyph for each id from 0 to 131, so that the letters of the text
    // have something to draw.
    for (int id = 0; id <= 131; ++id) {
        OMediaCanvas glyph(6, 12);
        glyph.fill(0xFFFFFFFFu);
        fonts.add_canvas(id, "", glyph);
    }
    // The font file must be in place before the game starts and looks for it.
    ASSERT_TRUE(fonts.write_to_file((folder.dir() / "alpha.omt").string()));
    HeadlessGame g;
    auto* quitter = new CQuitter(g.clock());
    ASSERT_EQ(TheApplication->app_state.quit, 0);
    const unsigned long frames = GameViewPort->rendered_frames();
    // Gives the first pass a valid interval. For later passes the quitter moves the clock itself,
    // as nothing else does while start() runs.
    g.clock().advance_seconds(1.0 / 60);
    // Returns only when the loop has ended, so the checks below see the state after the last pass.
    TheApplication->start();
    EXPECT_EQ(quitter->quitBefore, 0);
    EXPECT_EQ(quitter->updates, 3);                          // no pass after the one that quit
    EXPECT_EQ(GameViewPort->rendered_frames(), frames + 3);  // which still rendered
    EXPECT_EQ(quitter->textInPass, 3);
    EXPECT_EQ(AlphaSpritesUsed(), 0);                        // and hid its text at its end
    EXPECT_EQ(TheApplication->app_state.quit, 1);
}

// ---- the object list's part in the application

namespace {
// Kept outside the probes because they are read after the probes have been deleted.
int sObjectsGone = 0;
int sUnInits = 0;

class CListedProbe : public CTaskObject {
public:
    // The tag, with its closing null, has to fit into ObjectTag.
    explicit CListedProbe(const char* tag) { std::strcpy(ObjectTag, tag); }
    ~CListedProbe() override { ++sObjectsGone; }
    void UnInitObject() override { ++sUnInits; }
    void ScreenModeChanged(int w, int h, int d, bool soft) override
    {
        mode[0] = w;
        mode[1] = h;
        mode[2] = d;
        software = soft;
    }
    int mode[3] = {0, 0, 0};
    // This and the zeros above differ from the values the tests expect (640, 480, 16 and false),
    // so a probe that was not told of the mode is noticed.
    bool software = true;
};
}  // namespace

TEST(ObjectList, aMarkedObjectIsDeletedWhenThePurgeMessageIsHandled)
{
    HeadlessGame g;
    auto* keep = new CListedProbe("KEEP");
    // One object is marked and one is not, so the test also shows that the purge takes only the
    // marked one.
    auto* gone = new CListedProbe("GONE");
    gone->DeleteLater();
    EXPECT_EQ(FindObjectByTag("GONE"), gone);  // not in the middle of anything: only marked
    g.pass();
    EXPECT_EQ(FindObjectByTag("GONE"), nullptr);
    EXPECT_EQ(FindObjectByTag("KEEP"), keep);
    EXPECT_EQ(PurgePending, 0);
}

TEST(ObjectList, aPurgeMessageWithoutThePendingFlagDeletesNothing)
{
    HeadlessGame g;
    auto* o = new CListedProbe("MARKED");
    // Sets the mark directly and not through DeleteLater, so no purge is requested and the flag
    // stays 0.
    o->MarkedForDeletion = 1;
    ASSERT_EQ(PurgePending, 0);
    EXPECT_TRUE(send(platform::WM_USER, QELMSG_PURGE));
    EXPECT_EQ(FindObjectByTag("MARKED"), o);
}

TEST(ObjectList, theScreenModeMessageReachesEveryObject)
{
    HeadlessGame g;
    auto* a = new CListedProbe("A");
    auto* b = new CListedProbe("B");
    // The message carries no data; the sizes the objects hear come from the current screen
    // settings.
    TheApplication->listen_to_message(omsg_ScreenModeChanged, nullptr);
    for (CListedProbe* o : {a, b}) {
        EXPECT_EQ(o->mode[0], 640);
        EXPECT_EQ(o->mode[1], 480);
        EXPECT_EQ(o->mode[2], 16);
        EXPECT_FALSE(o->software);
    }
}

TEST(ObjectList, backToTheMainMenuDeletesEveryObjectAndStartsTheMainMenuAgain)
{
    HeadlessGame g;
    new CListedProbe("A");
    new CListedProbe("B");
    // Reset only now, since earlier tests have deleted probes too. Afterwards both counts must be
    // 2: each probe is told to finish and is then deleted.
    sObjectsGone = sUnInits = 0;
    EXPECT_TRUE(send(platform::WM_USER, QELMSG_LOAD));
    EXPECT_EQ(sUnInits, 2);
    EXPECT_EQ(sObjectsGone, 2);
    // and the main menu starts again: it is the only object
    ASSERT_EQ(CObjectList::Count(), 1u);
    ASSERT_NE(CurrentGame, nullptr);
    EXPECT_EQ(CurrentGame->ObjectID, kMainMenuCode);
    EXPECT_EQ(CObjectList::First(), static_cast<CGameObject*>(CurrentGame));
}

TEST(ShutDown, closesThePermanentDatabasesWithTheLevelOnes)
{
    AssetFolder folder("shutdown");
    OMediaOmtWriter icons;
    icons.add_canvas(3, "", OMediaCanvas(2, 2));
    // Written with a capital and opened below in lower case, so the lookup must not depend on
    // case.
    ASSERT_TRUE(folder.write("Icons.omt", icons));
    ASSERT_TRUE(folder.write("level1a.omt", icons));
    {
        HeadlessGame g;
        ASSERT_NE(OpenDatabase("icons.omt"), nullptr);
        ASSERT_NE(OpenDatabase("level1a.omt"), nullptr);
        // Only the icons count as permanent; level1a.omt belongs to the level. Both kinds are open
        // when the block ends, so both zeros below mean something.
        ASSERT_EQ(PermanentDatabaseCount(), 1u);
    }
    EXPECT_EQ(PermanentDatabaseCount(), 0u);
    EXPECT_EQ(LevelDatabaseCount(), 0u);
}

TEST(ObjectList, shutDownDeletesEveryObject)
{
    sObjectsGone = 0;
    {
        // The inner block ends the game before the counts are read.
        HeadlessGame g;
        new CListedProbe("A");
        g.pass();
    }
    EXPECT_EQ(sObjectsGone, 1);
    // The list is empty altogether, so any object the game made for itself is gone along with the
    // probe.
    EXPECT_EQ(CObjectList::Count(), 0u);
}

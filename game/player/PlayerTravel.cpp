// Level travel and the save slots: the player keeps the names of where it goes and where it came
// from, hands the level file to the shell, and reads and writes the ten slot files.
#include <cstdio>

#include "game/core/DebugLog.h"
#include "game/levels/GameType.h"
#include "game/player/3DTobin.h"
#include "game/player/PlayerServices.h"
#include "game/ui/InGameMenu.h"
#include "toolkit/io/OMediaFileStream.h"

// Index 0 is slot 1. A Score of -1 marks a slot whose file could not be read, which the save page
// treats as empty. The entries mirror the disk only as of the last ReadSaveSlots().
SSaveSlotInfo SaveSlotInfo[kSaveSlotCount];

namespace {
// The array parameter accepts only literals of four characters plus the terminator, so a code of
// the wrong length does not compile.
constexpr int32_t L(const char (&c)[5]) { return omt_FourCCFrom(c); }

struct SBooth {
    const char* file;
    const char* start;
    int32_t level;  // 0: always travels
    int32_t picture;
};
// The row index is the destination number callers pass, so rows must keep their order. The
// assertion below catches a changed count but not a swap.
constexpr SBooth kBooths[] = {
    {"level1b.gam", "PHONEBOOTH", L("LV1B"), 148}, {"level1.gam", "PHONEBOOTH", L("LEV1"), 149},
    {"level2.gam", "PHONEBOOTH", L("LEV2"), 153},  {"level4.gam", "PHONEBOOTH", L("LEV4"), 147},
    {"level3.gam", "PHONEBOOTH", L("LEV3"), 151},  {"level4c.gam", "PHONEBOOTH", L("LV4C"), 150},
    {"level5.gam", "PHONEBOOTH", L("LEV5"), 154},  {"level5a.gam", "phonebooth", L("LV5A"), 152},
    {"level6.gam", "PHONEBOOTH", 0, 146},
};
constexpr int kBoothCount = int(sizeof kBooths / sizeof kBooths[0]);
static_assert(kBoothCount == kPhoneBoothDestinations);

// The save page's items 6 to 15 are the ten slots; items 1 to 5 are its buttons.
constexpr int32_t kFirstSlotItem = 6;
constexpr int32_t kLastSlotItem = kFirstSlotItem + kSaveSlotCount - 1;

bool slotFile(int32_t selector, char* name, size_t size)
{
    // Item 6 becomes slot 1 and item 15 slot 10. The range check is left to SaveSlotFileName,
    // which refuses 0 and 11.
    return SaveSlotFileName(selector - kFirstSlotItem + 1, name, size);
}

/// The slot of the selector is used (its file was read when the page opened).
bool slotUsed(int32_t selector)
{
    // Guards the array index below, since SaveSlotSelector is a plain global that may hold any
    // number.
    if (selector < kFirstSlotItem || selector > kLastSlotItem)
        return false;
    return SaveSlotInfo[selector - kFirstSlotItem].Score != -1;
}
}  // namespace

bool SaveSlotFileName(int32_t n, char* name, size_t size)
{
    if (n < 1 || n > kSaveSlotCount || !name || size == 0)
        return false;
    const int written = std::snprintf(name, size, "TobinGame%d.tsk", int(n));
    // snprintf returns the full length without the terminator, so a result equal to `size` means
    // the name was cut. "TobinGame10.tsk" has 15 characters and needs a buffer of 16.
    return written > 0 && size_t(written) < size;
}

bool SaveGameSlot()
{
    char file[32];
    if (!slotFile(SaveSlotSelector, file, sizeof file))
        return false;
    const bool saved = PlayerServices().TaskGameSave(file);
    // Read again even after a failed save, so that the list shows what is on disk now.
    ReadSaveSlots();
    return saved;
}

void ReadSaveSlots()
{
    for (int n = 1; n <= kSaveSlotCount; ++n) {
        char file[32];
        SSaveSlotInfo& slot = SaveSlotInfo[n - 1];
        long score = -1, hint = 0;
        // Both values are reset on failure, so a half-finished read cannot make an empty slot look
        // used.
        if (!SaveSlotFileName(n, file, sizeof file) || !PlayerServices().ReadTaskHeader(file, score, hint)) {
            score = -1;
            hint = 0;
        }
        slot.Score = score;
        slot.Hint = hint;
    }
}

void RemoveUnfinishedSaves()
{
    int removed = OMediaFileStream::remove_unfinished_replacements(kRestartFile);
    for (int n = 1; n <= kSaveSlotCount; ++n) {
        char file[32];
        if (SaveSlotFileName(n, file, sizeof file))
            removed += OMediaFileStream::remove_unfinished_replacements(file);
    }
    if (removed > 0)
        DebugLog("Removed %d unfinished saves", removed);
}

void LoadGameSlot()
{
    char file[32];
    if (slotFile(SaveSlotSelector, file, sizeof file))
        PlayerServices().RequestTaskGameLoad(file);
}

void C3DPlayer::PlayerLoadLevel(const char* level, const char* startPoint, const char* returnLevel,
                                const char* returnStartPoint)
{
    // A caller may pass our own fields: copy them before any is overwritten.
    char levelCopy[kReturnNameSize], startCopy[kReturnNameSize], returnCopy[kReturnNameSize],
        returnStartCopy[kReturnNameSize];
    // The copies have the size of the return fields, and each is cut again if its own field is
    // shorter. A null name becomes an empty string.
    CopyName(levelCopy, level);
    CopyName(startCopy, startPoint);
    CopyName(returnCopy, returnLevel);
    CopyName(returnStartCopy, returnStartPoint);

    CPlayerServices& s = PlayerServices();
    s.StopAllSounds();
    CopyName(StartPoint, startCopy);
    CopyName(RestartStartPoint, startCopy);
    CopyName(ReturnLevel, returnCopy);
    CopyName(ReturnStartPoint, returnStartCopy);
    CopyName(DestinationLevel, levelCopy);
    // With the flag set, the position stored by an earlier trip survives this one.
    if (!KeepReturnPosition)
        ReturnPosition = GetPosition();
    s.LoadLevel(levelCopy);
    StopFootsteps();
}

void C3DTobin::PlayerLoadLevel(const char* file, const char* startPoint)
{
    // The current destination and start become the way back. They are the very fields about to be
    // overwritten, which works because the base method copies its arguments first.
    C3DPlayer::PlayerLoadLevel(file, startPoint, DestinationLevel, StartPoint);
}

bool C3DTobin::SaveGameSlot() { return ::SaveGameSlot(); }

void C3DTobin::LoadGameSlot() { ::LoadGameSlot(); }

int32_t PhoneBoothPicture(int32_t destination)
{
    return destination >= 0 && destination < kBoothCount ? kBooths[destination].picture : -1;
}

void C3DTobin::PhoneBoothTravel(int32_t destination)
{
    if (destination < 0 || destination >= kBoothCount) {
        DebugLog("ERROR: no phone-booth destination %d", int(destination));
        return;
    }
    const SBooth& booth = kBooths[destination];
    const int32_t level = CurrentGame ? CurrentGame->ObjectID : 0;
    // Choosing the level one is already in does nothing, not even show the picture. Without a
    // current game `level` is 0, which matches no row because rows holding 0 skip the test.
    if (booth.level != 0 && booth.level == level)
        return;
    CPlayerServices& s = PlayerServices();
    s.ShowPicture(booth.picture, 0, -1, 1);
    C3DPlayer::PlayerLoadLevel(booth.file, booth.start, DestinationLevel, StartPoint);
    s.ShowPart(ShrinkRay, false);
}

void C3DTobin::SavePageAction(int16_t item)
{
    // One press gives one action. The latch is set before the item is looked at, so a press on an
    // item that does nothing uses it up too.
    if (FireLatch)
        return;
    FireLatch = 1;
    CPlayerServices& s = PlayerServices();
    if (item >= kFirstSlotItem && item <= kLastSlotItem) {
        // The old slot is unlit before the new one is lit; in the other order, choosing the same
        // slot again would leave it unlit.
        ActivateItem(4, int16_t(SaveSlotSelector), kItemAvailable);
        SaveSlotSelector = item;
        ActivateItem(4, item, kItemAlwaysLit);
        return;
    }
    if (item < 1 || item > 5)
        return;
    // Closing the page: the press that closed it does nothing in play.
    auto close = [&] {
        DeactivateActiveMenu();
        SetPhysicsActive(true);
        FireLatch = 1;
        s.SetKeyLatch(true);
    };
    char file[32];
    const bool haveFile = slotFile(SaveSlotSelector, file, sizeof file);
    // `used` implies that `file` holds a valid name, which the delete case relies on. Both are
    // settled before any case closes the page or reads the slots again.
    const bool used = haveFile && slotUsed(SaveSlotSelector);
    switch (item) {
    case 1:
        close();
        // Back leads to the in-game menu only if that is where the page was opened from; otherwise
        // play resumes.
        if (MenuPage == 3)
            ActivateActiveMenu(3);
        break;
    case 2:
        LeaveGadget();
        close();
        s.OpenPopup(kPopupNewGame);
        break;
    case 3:
        // The gadget is left even when the slot is empty and no question follows.
        LeaveGadget();
        close();
        if (used)
            s.OpenPopup(kPopupLoad);
        break;
    case 4:
        close();
        // A used slot asks before it is overwritten, an empty one is saved at once, and a selector
        // without a file does nothing beyond closing the page.
        if (used) {
            s.OpenPopup(kPopupOverwrite);
        } else if (haveFile) {
            if (::SaveGameSlot())
                s.PlaySound(-1, 135, false);
            else
                s.ShowMessage(kMessageNotSaved);
        }
        break;
    case 5:
        close();
        if (used) {
            s.DeleteFile(file);
            s.PlaySound(-1, 165, false);
            // The list comes from the disk again, so a file that could not be deleted still shows
            // as used.
            ReadSaveSlots();
        }
        break;
    }
}

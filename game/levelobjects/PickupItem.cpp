/*
 * Hands out what a touched pickup holds and remembers that it is gone. Post-load picks the look
 * from the collected table: 0 is there, 1 is gone, 2 shows the picked-up image. A touch passes the
 * toucher checks, then splits by PickupIndex: outside the table it is flagged until the next load,
 * 0 is not stored, and other numbers first meet the requirement and are then marked. The paths
 * that go on join again for story rows, points, chain and sound. NextState with 1 clears the mark,
 * so the same pickup can be taken again.
 */
#include "game/levelobjects/PickupItem.h"

#include <strings.h>

#include <cstring>

#include "game/core/DebugLog.h"
#include "game/engine/DataBases.h"
#include "game/levelobjects/PickupTable.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/player/PlayerScore.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"

SOwnedChannel PickupSoundChannel;

namespace {
constexpr int32_t kInventoryMenu = 2;

struct SImageItem {
    int32_t image;
    int32_t item;
};
// Several images can stand for one item, such as 71, 72 and 87 for 8. An image missing here leaves
// PIC_NUMBER as the level file set it.
constexpr SImageItem kImageItems[] = {
    {70, 5},   {71, 8},   {72, 8},   {87, 8},   {73, 7},   {74, 23},  {104, 4},  {107, 4},
    {116, 27}, {117, 18}, {136, 3},  {140, 21}, {142, 19}, {152, 9},  {153, 6},  {159, 6},
    {154, 11},
};

bool Named(const char* name, const char* what) { return strcasecmp(name, what) == 0; }

bool ControlledIsPlayer() { return CameraTarget && CameraTarget->IsA("C3DTOBIN"); }

// The story rows: by the item's own name, each acting only at its "SCENE" value (-1: always).
struct SStoryRow {
    const char* name;
    int32_t scene;
    void (*apply)();
};
constexpr SStoryRow kStoryRows[] = {
    {"SHRINKRAY", 35,
     [] {
         CPickupServices& s = PickupServices();
         const bool player = ControlledIsPlayer();
         if (player)
             s.StoreRestartPoint(CameraTarget);
         SetTask("SCENE", 50);
         ActivateItem(0, 3, 1);
         OpenPopup(0);
         if (player)
             s.SelectGadget(CameraTarget, 3);
     }},
    {"SCOOTERPART", 100,
     [] {
         SetTask("SCENE", 108);
         ActivateItem(0, 4, 1);
         ActivateItem(1, 2, 1);
         OpenPopup(1);
     }},
    {"BUBBLEPICKUP", -1,
     [] {
         ActivateItem(0, 0, 1);
         OpenPopup(kPopupBonusHub);
     }},
    {"TELEPORT2SPACE", 170, [] { SetTask("SCENE", 172); }},
    {"CAVE2", 500, [] { SetTask("SCENE", 510); }},
    {"PASSCARD", 430,
     [] {
         SetTask("SCENE", 460);
         ActivateItem(1, 5, 1);
     }},
    {"SEWERPART", 290,
     [] {
         SetTask("SCENE", 300);
         ActivateItem(kInventoryMenu, 15, 1);
         CollectPickup(15, 0);
         CPickupServices& s = PickupServices();
         if (CGameObject* player = s.FindPlayer()) {
             s.LeaveGadget(player);
             s.SetCameraTarget(player);
         }
     }},
};
}  // namespace

int32_t PickupItemForImage(int32_t spriteIndex)
{
    for (const SImageItem& r : kImageItems)
        if (r.image == spriteIndex)
            return r.item;
    return -1;
}

C3DPickupItem::C3DPickupItem()
{
    std::strcpy(ActivateObject, "none");
    SetTypeName("C3DPickupItem");
    DebugLog("C3DPickupItem()");
    C3DPickupItem::InitObject();
    SetObjectID(kPickupItemCode);
    std::strcpy(SpriteDatabase, "sprites.omt");
    SpriteIndex = 8;
    SpriteSize = 50;
    EditorOnly = 1;  // a level reset hides it until its post-load decides
    SetDesignRadius(100.0f);
    SetDesignPhysicsActive(false);
    SetDesignCollisionEnabled(true);
    SetDesignIntangible(true);
    // Switches off the base's task rule, whose default of 0 would show or hide the item by its
    // task; with ExactLevel at -1 too, task changes leave it alone.
    RequiredLevel = -1;
    InitPhysics();
}

C3DPickupItem::~C3DPickupItem() = default;

void C3DPickupItem::InitObject()
{
    CPickup::InitObject();
    AddProperty("SoundIndex", SoundIndex, EDIT_LONG);
    AddProperty("NeedMoreSound", NeedMoreSound, EDIT_LONG);
    AddProperty("TimesToTrigger", TimesToTrigger, EDIT_LONG);
    AddProperty("Radius", Design.Radius, EDIT_FLOAT);
    AddProperty("IsAmbient", IsAmbient, EDIT_LONG);
    AddProperty("PointValue", PointValue, EDIT_LONG);
    AddProperty("PickedUpIndex", PickedUpIndex, EDIT_LONG);
    AddProperty("RequiredPicNum", RequiredPicNum, EDIT_LONG);
    AddProperty("ReqPicNumAmount", ReqPicNumAmount, EDIT_LONG);
    AddProperty("InitallyActive", InitallyActive, EDIT_LONG);
    AddProperty("ActivateObject", ActivateObject, EDIT_ALPHA);
    AddProperty("PassThru", PassThru, EDIT_LONG);
    AddProperty("ShowArrow", ShowArrow, EDIT_LONG);
}

// An item with the invisible image stays unseen but can keep its collision, so it can still be
// taken.
void C3DPickupItem::ShowElement()
{
    if (SpriteIndex != kInvisiblePickupImage)
        show();
}

void C3DPickupItem::ShowPickedUpImage()
{
    // A database that does not open leaves the old image in place.
    if (OMediaDataBase* db = OpenDatabase(SpriteDatabase))
        InitSprite(db, PickedUpIndex, float(SpriteSize));
    ShowElement();
}

// A tag that finds nothing, or something without task states, is passed over.
void C3DPickupItem::SwitchObject(const char* name)
{
    if (Named(name, "none"))
        return;
    if (auto* target = dynamic_cast<CTaskObject*>(FindObjectByTag(name)))
        target->NextState(Toggle);
}

void C3DPickupItem::ResetObject()
{
    CPickup::ResetObject();
    SetSavedInLevel(true);
    if (CPickupCollectedTable::IsValidIndex(PickupIndex) && !PickupCollectedTable.IsCollected(PickupIndex))
        ShowElement();
}

void C3DPickupItem::PostLoad()
{
    CPickup::PostLoad();
    if (CPickupCollectedTable::IsValidIndex(PickupIndex)) {
        const int32_t entry = PickupCollectedTable.Get(PickupIndex);
        // Number 0 is shown whatever the table holds, as a touch never marks it. For entry 2 the
        // base has already switched collision off, and showing the image leaves it off.
        if (PickupIndex == 0 || entry == 0) {
            ShowElement();
            EnableCollision();
        } else if (entry == 2 && PickedUpIndex != -1) {
            ShowPickedUpImage();
        }
    }
    // Comes after the table's decision so that it wins: an item that starts inactive stays out
    // until NextState(1).
    if (InitallyActive == 0) {
        DisableCollision();
        hide();
    }
    const int32_t item = PickupItemForImage(SpriteIndex);
    if (item != -1)
        PIC_NUMBER = item;
    if (SpriteIndex == kInvisiblePickupImage)
        hide();
}

// Spends as well as tests, so it must be called once, and only when the pickup is about to be
// taken. Needing 3 with 5 held leaves 2 and the item lit; with 3 held the count reaches 0 and the
// item goes out. A failed test spends nothing.
bool C3DPickupItem::CheckRequirement()
{
    if (RequiredPicNum == -1)
        return true;
    if (GetItemState(kInventoryMenu, int16_t(RequiredPicNum)) != 0 && GetPickupCount(RequiredPicNum) >= ReqPicNumAmount) {
        AddPickupCount(RequiredPicNum, -ReqPicNumAmount);
        if (GetPickupCount(RequiredPicNum) <= 0)
            DeactivateItem(kInventoryMenu, int16_t(RequiredPicNum));
        return true;
    }
    if (NeedMoreSound != -1 && !PickupSoundChannel.Holds())
        PickupSoundChannel.PlayOnce(NeedMoreSound);
    return false;
}

void C3DPickupItem::ApplyStoryPickup()
{
    // Names are compared without regard to case and differ from row to row, so at most one row
    // runs and a scene value it sets cannot set off another.
    for (const SStoryRow& row : kStoryRows)
        if (Named(ObjectTag, row.name) && (row.scene == -1 || GetTask("SCENE") == row.scene))
            row.apply();
}

void C3DPickupItem::Touched(CGameObject* other)
{
    CPickup::Touched(other);
    if (!other || other != CameraTarget)
        return;
    // In control, the dog is refused items that start a chain; SEWERPART is let through.
    if (other->IsA("C3DRUSKO") && !Named(ObjectTag, "SEWERPART") && !Named(NextTrigger, "none"))
        return;

    if (!CPickupCollectedTable::IsValidIndex(PickupIndex)) {
        if (PickupIndex >= int32_t(CPickupCollectedTable::kSize))
            DebugLog("ERROR: OVER max pickup items in C3DPickupItem");
        // Nothing can be stored for it, so it goes for the rest of this load instead: otherwise
        // every later touch would run its story, chain and sound again.
        if (TakenOutsideTable)
            return;
        TakenOutsideTable = 1;
        HidePickup();
    } else if (PickupIndex == 0) {
        if (PIC_NUMBER >= 0)
            ActivateItem(kInventoryMenu, int16_t(PIC_NUMBER), 1);
        SwitchObject(ActivateObject);
        SwitchObject(ToggleObject);
        HidePickup();
    } else {
        // An item showing its picked-up image, or a repeated touch, ends here before anything can
        // be spent or given twice.
        if (PickupCollectedTable.IsCollected(PickupIndex))
            return;
        if (!CheckRequirement())
            return;
        if (PickedUpIndex != -1) {
            PickupCollectedTable.Set(PickupIndex, 2);
            ShowPickedUpImage();
        } else {
            PickupCollectedTable.Set(PickupIndex, 1);
            HidePickup();
        }
        SwitchObject(ActivateObject);
        SwitchObject(ToggleObject);
        if (IsInventoryItem(PIC_NUMBER)) {
            ActivateItem(kInventoryMenu, int16_t(PIC_NUMBER), 1);
            CollectPickup(PIC_NUMBER, PickupIndex);
        }
    }

    // All three branches arrive here, so an item without a table entry still runs its story,
    // points, chain and sound.
    ApplyStoryPickup();
    if (PointValue > 0 && GivesPointsAndSound()) {
        AddScore(PointValue);
        DisableCollision();
    }
    if (!Named(NextTrigger, "none"))
        CallNextTrigger(NextTrigger);
    if (!IsAmbient) {
        if (GivesPointsAndSound()) {
            ++CollectionCount;
            if (SoundIndex != -1 && !PickupSoundChannel.Holds())
                PickupSoundChannel.PlayOnce(SoundIndex);
        }
    } else if (SoundIndex != -1) {
        AmbientChannel.StopIfHeld(false);
    }
}

// 0 takes the item away without touching its table entry; 1 clears the entry and puts it back, so
// it can be taken again. Other values are ignored, as are numbers the table cannot hold.
void C3DPickupItem::NextState(int32_t value)
{
    if (value == 0) {
        hide();
        DisableCollision();
        return;
    }
    if (value != 1 || PickupIndex >= int32_t(CPickupCollectedTable::kSize))
        return;
    if (PickupIndex < 0) {
        DebugLog("C3DPickupItem::NextState: %s has no pickup number (%d)", ObjectTag, int(PickupIndex));
        return;
    }
    if (PickupIndex != 0)
        PickupCollectedTable.Set(PickupIndex, 0);
    ShowElement();
    EnableCollision();
}

void C3DPickupItem::Update(float dt)
{
    CPickup::Update(dt);
    if (IsAmbient && SoundIndex != -1 && !AmbientStarted) {
        // Set before the check below, so the table is asked once and a silent item is not tested
        // again on every update.
        AmbientStarted = 1;
        // Taken in an earlier load (the table says so): its place is empty, so it stays silent.
        if (IsCollected())
            return;
        AmbientChannel.StopIfHeld(false);
        AmbientChannel.PlayLoop3D(this, SoundIndex);
    }
}

/*
 * Draws the in-game HUD and runs the states that take over the screen: pop-up questions, fades and
 * the bonus tally. A picture passes from its database through SetElementImage, which takes the
 * size from the canvas and then places the element in screen coordinates. Update drives the rest
 * each frame: fade, pickup notice, bonus screen, hint panel, then an open pop-up. These parts meet
 * in shared state: KeyLatch keeps one press from answering twice, HintTime is the hint panel's
 * clock, and FadeState tells PostLoad which fade must follow a load. The database has to be open
 * before the menus and elements are built, because building them fetches canvases.
 */
#include "game/ui/InGameMenu.h"

#include <algorithm>
#include <cmath>

#include "game/core/Application.h"
#include "game/core/BuildDefaults.h"
#include "game/core/DebugLog.h"
#include "game/engine/Alpha.h"
#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/engine/Input.h"
#include "game/engine/Loaders.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/levels/LevelGame.h"
#include "game/objects/ObjectList.h"
#include "game/player/PlayerInterface.h"
#include "game/shell/Editor.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudServices.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/scene/OMediaCanvasElement.h"
#include "toolkit/video/OMediaMouseCursor.h"

namespace {
// Keys by virtual-key code.
constexpr int kVkEnter = 13, kVkEscape = 27, kVkSpace = 32, kVkPageDown = 34, kVkInsert = 45, kVkPad0 = 96;
constexpr int kVkI = 73, kVkN = 78, kVkO = 79, kVkY = 89;

// Marks on the HintTime clock, in seconds: the panel slides in until 0.7, stands until 7.0 and
// slides out until 8.7. From then on UpdateHintPanel no longer moves it.
constexpr float kHintSlide = 0.7f, kHintShown = 7.0f, kHintGone = 8.7f;
// This offset doubles as the gadget panel's state: ShowGadgetPanel acts at offset 0 and
// HideGadgetPanel at this value. While it is set, the hint panel stands 69 design units higher, at
// 311 instead of 380.
constexpr int32_t kGadgetPanelOffset = -69;
constexpr float kTallyStep = 1.3f, kBonusPictureSeconds = 4.0f;
constexpr int32_t kCellPoints = 500;
constexpr float kMessageTextY = 185;  // the message pop-up's line, just above its picture

// The bonus level of each bonus question.
const char* BonusLevelFile(int32_t type)
{
    // The numbers do not run in step with the types (2 gives VR07, 3 gives VR06), so the name
    // cannot be computed from the type.
    switch (type) {
    case 0: return "VR04.gam";
    case 1: return "VR05.gam";
    case 2: return "VR07.gam";
    case 3: return "VR06.gam";
    case 4: return "VR08.gam";
    case 5: return "VR02.gam";
    case 6: return "VR03.gam";
    case kPopupBonusHub: return "VR01.gam";
    default: return nullptr;
    }
}

// Must accept the same types as BonusLevelFile: YesAnswer uses this test alone before it hands
// that function's result to PlayerLoadLevel, and a type missing there would pass null.
bool IsBonusQuestion(int32_t type) { return (type >= 0 && type <= 6) || type == kPopupBonusHub; }

// Does nothing when there is no current game or it is not a CLevelGame, since the cast then gives
// null.
void SetGamePaused(bool paused)
{
    if (auto* level = dynamic_cast<CLevelGame*>(CurrentGame))
        level->SetPaused(paused);
}

bool Key(int vk) { return KeyDown[vk] != 0; }

// Tests whether a key is held, not whether it was just pressed, so callers see true on each frame
// of one long press.
bool StepKeyDown() { return PrimaryButtonDown || Key(kVkEscape) || Key(kVkSpace) || Key(kVkEnter); }

// The condition for dropping KeyLatch: the press that gave the last answer must be over before a
// new one counts.
bool AnswerInputsUp()
{
    return !PrimaryButtonDown && !SecondaryButtonDown && !Key(kVkInsert) && !Key(kVkPad0) && !Key(kVkEscape) &&
           !Key(kVkEnter);
}

void Show(OMediaCanvasElement* e, bool shown)
{
    if (!e)
        return;
    if (shown)
        e->show();
    else
        e->hide();
}

// Alpha gets the same value as red, green and blue, so 0 is black and fully transparent at once
// and 1 is the unchanged picture.
void SetAllChannels(OMediaCanvasElement* e, float v)
{
    if (e)
        e->set_color(OMediaFARGBColor(v, v, v, v));
}
}  // namespace

C2DInGameMenu::C2DInGameMenu()
{
    SetTypeName("C2DInGameMenu");
    InitObject();
    ObjectID = kInGameMenuCode;
    TheHud = this;

    HudStream = InitFileStream(kHudDatabase);
    HudDatabase = HudStream ? InitDatabase(HudStream) : nullptr;
    if (!HudDatabase)
        DebugLog("ERROR: no HUD pictures in %s", kHudDatabase);

    BuildMenus();
    SelectedItem = 3;

    for (int i = 0; i < kHudFixedElements; ++i) {
        const HudElementDef& d = kHudElements[i];
        // A negative blendDest in the table leaves the choice to the renderer: 7 for software
        // rendering, 1 otherwise.
        const int dest = d.blendDest >= 0 ? d.blendDest : (SoftwareRendering ? 7 : 1);
        OMediaCanvasElement* e = Elements[i] = NewElement(omblendfc_SrcAlpha, dest);
        SetElementCanvas(e, d.image, true);
        PlaceElement(e, d.x, d.y);
        Show(e, d.shown);
    }
    // Replaces the size the bar got from its canvas. It has to follow the loop, because SetBarSize
    // recognises a bar by its pointer in Elements.
    SetBarSize(Elements[kHudGadgetBar], 30, 50);
    for (int i = 0; i < kHudHintCount; ++i)
        CreateHintElement(i, kHudHintImages[i]);

    for (int i = 0; i < kHudImages; ++i) {
        const HudImageDef& d = kHudImageDefs[i];
        Images[i] = HudImage{nullptr, d.image, d.x, d.y, d.blendSrc, d.blendDest, HudDatabase};
    }
    HintPanelOffset = kGadgetPanelOffset;  // frees whatever the gadget panel holds
    HideGadgetPanel();

    SetSavedInLevel(false);
    SetDesignLevelBound(false);
    SetDesignCollisionEnabled(false);
    MenuOpen = 0;
    // With no fade running, UpdateHudFade returns at once, and PostLoad is free to start the first
    // fade.
    FadeIdle = 1;
    FadeDuration = 1.0f;
    BonusStage = 0;
}

// Works whether or not UnInitObject ran before: FreeElement skips null slots and CloseDatabase
// clears its pointers, so a second call does nothing. TheHud is cleared only while it still points
// here, so a HUD created later keeps its place.
C2DInGameMenu::~C2DInGameMenu()
{
    // Every element once, menu 2's and the pictures' included; then the database.
    for (OMediaCanvasElement*& e : Elements)
        FreeElement(e);
    for (OMediaCanvasElement*& e : HintElements)
        FreeElement(e);
    for (HudImage& image : Images)
        FreeImage(image);
    FreeElement(Picture);
    for (MenuRecord& m : HudMenus) {
        FreeElement(m.Background);
        for (MenuItem& item : m.Items) {
            FreeElement(item.Active);
            FreeElement(item.Rollover);
        }
    }
    CloseDatabase();
    if (TheHud == this)
        TheHud = nullptr;
}

// Closes the database but leaves the elements alone; the destructor deletes those.
void C2DInGameMenu::UnInitObject()
{
    CTaskObject::UnInitObject();
    CloseDatabase();
}

// The database goes before the stream it was opened on. The pointers are nulled, in the image
// records too, so nothing refers to a closed database and the call may be repeated.
void C2DInGameMenu::CloseDatabase()
{
    if (HudDatabase)
        UnInitDatabase(HudDatabase);
    HudDatabase = nullptr;
    if (HudStream)
        UnInitFileStream(HudStream);
    HudStream = nullptr;
    for (HudImage& image : Images)
        image.Database = nullptr;
}

// ---- elements

OMediaCanvasElement* C2DInGameMenu::NewElement(int blendSrc, int blendDest)
{
    // The caller owns the new element and must give it a canvas and a position. The bottom-left
    // anchor is what PlaceElement counts on when it works out y.
    auto* e = new OMediaCanvasElement;
    if (GameWorld)
        e->link(GameWorld);
    e->link_layer(HudLayer);
    e->set_blend(blendSrc, blendDest);
    e->set_anchor(omt_CanvasAnchor::BottomLeft);
    return e;
}

// Takes the pointer by reference to null it: a second call on the same slot then does nothing, and
// ShowImage and LoadMyMenu can tell from the null that they must create the element again.
void C2DInGameMenu::FreeElement(OMediaCanvasElement*& element, bool releaseCanvas)
{
    if (!element)
        return;
    element->hide();
    if (releaseCanvas)
        element->set_canvas(nullptr);
    delete element;
    element = nullptr;
}

void C2DInGameMenu::PlaceElement(OMediaCanvasElement* element, float x, float y)
{
    if (!element)
        return;
    // Turns design units, measured from the top left with y down, into coordinates measured from
    // the screen centre with y up to the element's bottom edge. On a 640 x 480 screen at scale 1,
    // a picture 50 high at (384, 380) gets x = 384 - 320 = 64 and y = 240 - 50 - 380 = -190. The
    // size must be set before this, because the height enters into y.
    element->x = x * ScreenScaleX - float(ScreenWidth) / 2;
    element->y = float(ScreenHeight) / 2 - element->get_height() - y * ScreenScaleY;
    element->z = 0;
    element->set_mode_values(3, 3);
    element->set_draw_mode(1);
}

void C2DInGameMenu::SetElementImage(OMediaCanvasElement* element, float x, float y, int32_t image, float scale,
                                    bool scaled)
{
    (void)scale;
    // The canvas comes first because it sets the element's size, which PlaceElement needs.
    SetElementCanvas(element, image, scaled);
    PlaceElement(element, x, y);
}

void C2DInGameMenu::SetElementCanvas(OMediaCanvasElement* element, int32_t image, bool scaled)
{
    if (!element)
        return;
    // -1 stands for no picture. That and a canvas that cannot be found both leave the element with
    // size 0, so a picture it had before does not linger.
    OMediaCanvas* canvas = image == -1 ? nullptr : GetCanvas(image);
    element->set_canvas(canvas);
    if (!canvas) {
        element->set_size(0, 0);
        return;
    }
    const float w = float(canvas->get_width()), h = float(canvas->get_height());
    if (scaled)
        element->set_size(w * ScreenScaleX, h * ScreenScaleY);
    else
        element->set_size(w, h);
}

OMediaCanvas* C2DInGameMenu::GetCanvas(int32_t image) { return LoadCanvasID(HudDatabase, image); }

void C2DInGameMenu::ShowImage(HudImage& image)
{
    if (image.Image < 0)
        return;  // a record without a picture shows nothing
    // A repeated call reuses the element and merely refreshes its picture and place, so showing an
    // image that is already up creates nothing new.
    if (!image.Element)
        image.Element = NewElement(image.BlendSrc, image.BlendDest);
    SetElementImage(image.Element, image.X, image.Y, image.Image, 1, true);
    image.Element->show();
}

void C2DInGameMenu::FreeImage(HudImage& image) { FreeElement(image.Element); }

void C2DInGameMenu::SetBarSize(OMediaCanvasElement* bar, float width, float height)
{
    if (!bar)
        return;
    // Placing has to follow every resize: y is the bottom edge, so it depends on the height.
    // Together they keep the bar's top at its table position while the bottom edge moves; a bar
    // going from 100 to 60 units loses 40 at the bottom.
    bar->set_size(width * ScreenScaleX, height * ScreenScaleY);
    // Any bar other than the energy bar is placed by the gadget bar's table row.
    const HudElementDef& d = kHudElements[bar == Elements[kHudEnergyBar] ? kHudEnergyBar : kHudGadgetBar];
    PlaceElement(bar, d.x, d.y);
}

void C2DInGameMenu::PrintScore(float x, float y, long font, const char* format, int32_t value)
{
    // Scales to pixels but keeps y down and the origin at the top left, unlike PlaceElement.
    PrintAlpha(std::lround(x * ScreenScaleX), std::lround(y * ScreenScaleY), font, format, value);
}

// ---- menus

void C2DInGameMenu::BuildMenus()
{
    for (int m = 0; m < kHudMenuCount; ++m) {
        const HudMenuTable t = HudMenu(m, SoftwareRendering);
        // Overwrites the element pointers without deleting what they point to, so a menu must have
        // no elements when this runs.
        HudMenus[m] = MenuRecord{};
        HudMenus[m].BackgroundImage = t.background;
        for (const HudMenuRow& r : t.rows)
            SetMenuItem(m, r.item, r.rollover, r.active, r.x, r.y);
        // Has to follow the rows, because SetMenuItem puts State back to 0.
        for (int i = t.firstAvailable; i <= t.lastAvailable; ++i)
            HudMenus[m].Items[i].State = kItemAvailable;
    }
    LoadMyMenu(2);  // the pickups menu's elements live for the whole run
    // UnloadMyMenu returns at once for menu 2, so its elements stay; the HideMenu loop below then
    // takes them off the screen.
    UnloadMyMenu(2);
    for (int m = 0; m < kHudMenuCount; ++m)
        HideMenu(m);
}

void C2DInGameMenu::SetMenuItem(int menu, int16_t item, int16_t rollover, int16_t active, float x, float y)
{
    // An item HudItem does not know gives null, and the row is skipped.
    MenuItem* i = HudItem(menu, item);
    if (!i)
        return;
    i->Rollover = i->Active = nullptr;
    i->State = 0;
    i->X = x;
    i->Y = y;
    i->RolloverImage = rollover;
    i->ActiveImage = active;
}

void C2DInGameMenu::LoadMyMenu(int menu)
{
    if (!IsHudMenu(menu))
        return;
    MenuRecord& m = HudMenus[menu];
    // Only missing elements are created, here and in the lambda below, so loading a loaded menu
    // changes nothing.
    if (!m.Background) {
        m.Background = NewElement(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
        SetElementImage(m.Background, 0, SoftwareRendering ? 0.0f : -1.0f, m.BackgroundImage, 1, true);
    }
    auto make = [this](MenuItem& item, OMediaCanvasElement*& e, int16_t image) {
        if (e || image == -1)
            return;
        e = NewElement(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
        SetElementImage(e, std::round(item.X), std::round(item.Y), image, 1, true);
        // The active picture is made first and the rollover second, so when both are created Width
        // and Height end up as those of the rollover.
        item.Width = int16_t(std::lround(e->get_width()));
        item.Height = int16_t(std::lround(e->get_height()));
        if (item.State == kItemHidden || item.State == kItemGreyed)
            e->hide();
        else if (item.State == kItemAvailable)
            e->show();
    };
    for (MenuItem& item : m.Items) {
        make(item, item.Active, item.ActiveImage);
        make(item, item.Rollover, item.RolloverImage);
    }
}

void C2DInGameMenu::UnloadMyMenu(int menu)
{
    // Menu 2 is kept because UpdatePickupPopup borrows its Active elements while the menu itself
    // is closed.
    if (!IsHudMenu(menu) || menu == 2)
        return;
    MenuRecord& m = HudMenus[menu];
    FreeElement(m.Background);
    for (MenuItem& item : m.Items) {
        FreeElement(item.Active);
        FreeElement(item.Rollover);
    }
}

void C2DInGameMenu::ShowMenu()
{
    // Loading leaves both pictures of an available item showing; displayMenu then hides the
    // rollover, so the order matters.
    LoadMyMenu(CurrentMenu);
    displayMenu(CurrentMenu);
}

void C2DInGameMenu::CloseMenu()
{
    // Works on CurrentMenu, so call it before SetCurrentMenu switches to another menu, or the old
    // one stays on screen.
    HideMenu(CurrentMenu);
    UnloadMyMenu(CurrentMenu);
}

void C2DInGameMenu::displayMenu(int menu)
{
    if (!IsHudMenu(menu))
        return;
    MenuRecord& m = HudMenus[menu];
    Show(m.Background, true);
    for (int i = 0; i < kHudItemCount; ++i) {
        MenuItem& item = m.Items[i];
        if (item.State == kItemHidden || item.State == kItemGreyed)
            continue;
        // Every usable item starts unlit; HitTestMenuItems lights the rollover under the pointer
        // later.
        Show(item.Rollover, false);
        Show(item.Active, true);
        // In menu 2 the item index is also the pickup kind, so it picks the count directly. A
        // count of 0 prints nothing.
        if (menu == 2 && PickupCounts[i] != 0)
            PrintScore(std::round(item.X), std::round(item.Y) + 5, kFontMedium, "%d", PickupCounts[i]);
    }
}

void C2DInGameMenu::HideMenu(int menu)
{
    if (!IsHudMenu(menu))
        return;
    MenuRecord& m = HudMenus[menu];
    Show(m.Background, false);
    for (MenuItem& item : m.Items) {
        Show(item.Active, false);
        Show(item.Rollover, false);
    }
}

// Finds the item under a pixel position and, as a side effect, updates the rollover of each usable
// item, so the loop must not stop at the first hit. Where items overlap, the last index wins. An
// item without a loaded rollover cannot be hit, and the result is -1 when nothing is.
int32_t C2DInGameMenu::HitTestMenuItems(int px, int py)
{
    if (!IsHudMenu(CurrentMenu))
        return -1;
    int32_t hit = -1;
    for (int i = 0; i < kHudItemCount; ++i) {
        MenuItem& item = HudMenus[CurrentMenu].Items[i];
        OMediaCanvasElement* e = item.Rollover;
        if (item.State == kItemHidden || item.State == kItemGreyed || !e)
            continue;
        const float w = e->get_width(), h = e->get_height();
        // Undoes PlaceElement to get back to pixels from the top left. On a 640 x 480 screen, x =
        // -220, y = 170 and h = 20 give left = 320 - 220 = 100 and top = 240 - 170 - 20 = 50.
        const float left = std::round(float(ScreenWidth) / 2 + e->x);
        const float top = std::round(float(ScreenHeight) / 2 - e->y - h);
        const bool under = left < float(px) && float(px) < left + w && top < float(py) && float(py) < top + h;
        if (under) {
            // A kItemNeverLit item still counts as hit, it just does not light up; a
            // kItemAlwaysLit one stays lit with the pointer elsewhere.
            Show(e, item.State != kItemNeverLit);
            hit = i;
        } else {
            Show(e, item.State == kItemAlwaysLit);
        }
    }
    return hit;
}

// ---- panels, bars and pictures

void C2DInGameMenu::SetEnergyBarLength(float value)
{
    // Energy can reach 0 and below; a negative height would turn the bar over.
    SetBarSize(Elements[kHudEnergyBar], 27, std::max(value, 0.0f) * 1.044f);
}

// Negative values are cut to 0, as for the energy bar; 50 gives a bar 52 design units high.
void C2DInGameMenu::SetHudBar(float value) { SetBarSize(Elements[kHudGadgetBar], 27, std::max(value, 0.0f) * 1.04f); }

bool C2DInGameMenu::TakeActionFlag()
{
    // Reading clears the flag, so each request is reported once; several SetActionFlag calls
    // before one read count as a single request.
    const bool f = ActionFlag;
    ActionFlag = 0;
    return f;
}

bool C2DInGameMenu::SetSelectedItem(int16_t item)
{
    SelectedItem = item;
    return true;
}

void C2DInGameMenu::ShowGadgetBar()
{
    Show(Elements[kHudGadgetFrame], true);
    Show(Elements[kHudGadgetBar], true);
}

void C2DInGameMenu::HideGadgetBar()
{
    Show(Elements[kHudGadgetFrame], false);
    Show(Elements[kHudGadgetBar], false);
}

void C2DInGameMenu::SetGadgetBarWarning()
{
    if (OMediaCanvasElement* bar = Elements[kHudGadgetBar]) {
        // The colour order is alpha, red, green, blue, so this is a solid red tint.
        // ClearGadgetBarWarning takes the tint away but does not hide the bar again.
        bar->set_color(OMediaFARGBColor(1, 1, 0.2f, 0.2f));
        bar->show();
    }
}

void C2DInGameMenu::ClearGadgetBarWarning()
{
    if (OMediaCanvasElement* bar = Elements[kHudGadgetBar])
        bar->set_color(OMediaFARGBColor(1, 1, 1, 1));
}

// Takes down the old gadget's picture and icon before showing the new icon. The new picture is
// left to ShowGadgetPanel, which reads SelectedGadget.
void C2DInGameMenu::SelectGadgetIcon(int32_t index)
{
    if (SelectedGadget >= 0 && SelectedGadget < kHudGadgetPictures)
        FreeImage(Images[kHudGadgetPicture0 + SelectedGadget]);
    if (SelectedGadget >= 0 && SelectedGadget < kHudGadgetIcons)
        Show(Elements[kHudGadgetIcon0 + SelectedGadget], false);
    // The icon shows only if the item is available in menu 0, yet SelectedGadget takes the index
    // either way. An index outside the range, such as -1, therefore leaves no icon showing.
    if (index >= 0 && index < kHudGadgetIcons && GetItemState(0, int16_t(index)) == kItemAvailable)
        Show(Elements[kHudGadgetIcon0 + index], true);
    SelectedGadget = index;
}

void C2DInGameMenu::ShowTopPanel(bool show) { Show(Elements[kHudTopPanel], show); }

void C2DInGameMenu::ShowPicture(int32_t image, bool show, float x, float y)
{
    // There is one slot for full pictures, so the old one goes first; with show false that is all
    // that happens and the other arguments do not matter.
    FreeElement(Picture);
    PictureShown = 0;
    if (!show)
        return;
    Picture = NewElement(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
    SetElementImage(Picture, x, y, image, 1, true);
    if (!Picture->get_canvas()) {
        // Nothing to see: the play figures wait for a shown picture only, never for an empty one.
        DebugLog("ERROR: HUD picture %d is missing", int(image));
        FreeElement(Picture);
        return;
    }
    Picture->show();
    PictureShown = 1;
}

void C2DInGameMenu::ShowGadgetOverlay(bool show)
{
    if (show)
        ShowImage(Images[kHudGadgetOverlay]);
    else
        FreeImage(Images[kHudGadgetOverlay]);
}

void C2DInGameMenu::ShowRacePicture(bool show)
{
    if (show)
        ShowImage(Images[kHudRacePicture]);
    else
        FreeImage(Images[kHudRacePicture]);
}

void C2DInGameMenu::ShowGadgetPanel()
{
    if (HintPanelOffset != 0)
        return;
    if (SelectedGadget >= 0 && SelectedGadget < kHudGadgetPictures)
        ShowImage(Images[kHudGadgetPicture0 + SelectedGadget]);
    ShowImage(Images[kHudGadgetCompanion]);
    HintPanelOffset = kGadgetPanelOffset;
}

void C2DInGameMenu::HideGadgetPanel()
{
    if (HintPanelOffset != kGadgetPanelOffset)
        return;
    // Frees the whole range rather than the selected picture, so the result does not depend on
    // SelectedGadget; slots without an element are skipped.
    for (int i = 0; i < kHudGadgetPictures; ++i)
        FreeImage(Images[kHudGadgetPicture0 + i]);
    FreeImage(Images[kHudGadgetCompanion]);
    HintPanelOffset = 0;
}

// ---- hint panel

void C2DInGameMenu::CreateHintElement(int index, int32_t image)
{
    if (index < 0 || index >= kHudHintCount)
        return;
    OMediaCanvasElement* e = HintElements[index] = NewElement(omblendfc_SrcAlpha, omblendfc_InvSrcAlpha);
    // Scaled like every other HUD picture, so that the panel fits the small screen too.
    SetElementImage(e, 0, 0, image, 1, true);
    e->hide();
}

void C2DInGameMenu::PlaceHintElement(int index, int row, bool shown)
{
    if (index < 0 || index >= kHudHintCount)
        return;
    OMediaCanvasElement* e = HintElements[index];
    Show(e, shown);
    // Rows are 15 design units apart: row 1 with the gadget panel up lies at -69 + 448 + 15 = 394.
    PlaceElement(e, 384, float(HintPanelOffset + 448 + 15 * row));
}

void C2DInGameMenu::UpdateHintPanel()
{
    if (Key(kVkO)) {
        // One key opens and closes. Before 0 or from 7.0 on, the clock restarts at 0 and the panel
        // slides in; at 3.0, say, it jumps to 7.0 and the panel starts to slide out. The latch
        // limits this to once per press.
        if (!HintKeyLatch)
            HintTime = (HintTime < 0 || HintTime >= kHintShown) ? 0.0f : kHintShown;
        HintKeyLatch = 1;
    } else {
        HintKeyLatch = 0;
    }
    OMediaCanvasElement* panel = HintElements[0];
    if (CurrentHint <= 0) {
        // No hint raised yet: an empty panel numbered 0 would say nothing.
        for (OMediaCanvasElement* e : HintElements)
            Show(e, false);
        return;
    }
    const float base = 380.0f + float(HintPanelOffset);
    if (HintTime < kHintSlide) {
        // The sound plays once per slide-in, since the flag is cleared only in the standing phase
        // below. Code that sets HintTime to kHintSlide skips this branch and so shows the panel
        // without slide or sound.
        if (!HintSoundPlayed) {
            PlaySound(-1, kHudSoundHint, false);
            HintSoundPlayed = 1;
        }
        for (int i = 1; i < kHudHintCount; ++i)
            Show(HintElements[i], false);
        Show(panel, true);
        // Starts 100 units low and rises: at 0.35 s the panel is 50 below its resting place. A
        // negative HintTime is treated as 0, so the panel waits at the bottom.
        PlaceElement(panel, 384, base + (1 - std::max(HintTime, 0.0f) / kHintSlide) * 100);
    } else if (HintTime < kHintShown) {
        HintSoundPlayed = 0;
        int row = 0;
        // Only raised flags take a row, so the lines close up without gaps: with just flags 1 and
        // 3 set, they get rows 0 and 1. Element 0 is the panel itself, which is why it is not
        // hidden here and is placed again after the loop.
        for (int i = 0; i < kHudHintCount; ++i) {
            if (HintFlags[i])
                PlaceHintElement(i, row++, true);
            else if (i > 0)
                Show(HintElements[i], false);
        }
        PrintScore(393, 452.0f + float(HintPanelOffset), kFontSmall, "%d", CurrentHint);
        Show(panel, true);
        PlaceElement(panel, 384, base);
    } else if (HintTime < kHintGone) {
        for (int i = 1; i < kHudHintCount; ++i)
            Show(HintElements[i], false);
        // Leaves at the speed it came in, but for 1.7 s, so it ends about 243 units below base.
        // That is past the bottom of the 480-unit screen even with the gadget panel raising it,
        // and the element can stay shown.
        PlaceElement(panel, 384, base + (HintTime - kHintShown) / kHintSlide * 100);
    }
}

// ---- per frame

void C2DInGameMenu::AdvancePulse(float dt)
{
    PulseTime += dt;
    // Swings between -1 and 1 about once every 1.26 seconds.
    Pulse = std::sin(5 * PulseTime);
}

void C2DInGameMenu::PlayMenuSound(int32_t sound)
{
    if (sound == -1) {
        MenuSound = -1;
        StopChannel(MenuSoundChannel, false);
        MenuSoundChannel = -1;
        return;
    }
    // UpdatePopup asks for the same sound on every frame the pointer rests on an answer; this
    // keeps it from restarting. Passing -1 forgets the sound, so it can play again next time.
    if (sound == MenuSound)
        return;
    if (MenuSoundChannel >= 0 && IsChannelPlaying(MenuSoundChannel))
        StopChannel(MenuSoundChannel, false);
    MenuSoundChannel = PlaySoundID(-1, sound, false);
    MenuSound = sound;
}

void C2DInGameMenu::UpdatePickupPopup(float dt)
{
    if (PickupPopupTime <= 0)
        return;
    PickupPopupTime -= dt;
    // Ends the current notice early; if another kind is queued, it takes over on this same frame
    // with a full 3 seconds.
    if (Key(kVkI))
        PickupPopupTime = 0;
    if (FadeIdle && IsPickupKind(PickupPopupKind))
        PrintScore(540, 15, kFontMedium, "%d", PickupCounts[PickupPopupKind]);
    // The notice borrows the element of the pickups menu, so it must go back to its menu position
    // before another kind takes over or the notice ends. Otherwise the menu would show it in the
    // corner.
    auto back = [this](int32_t kind) {
        if (MenuItem* item = HudItem(2, kind)) {
            PlaceElement(item->Active, std::round(item->X), std::round(item->Y));
            Show(item->Active, false);
        }
    };
    // The queued kind follows once the one showing has had its time.
    if (PickupPopupQueued >= 0 && PickupPopupTime <= 0) {
        back(PickupPopupKind);
        PickupPopupTime = 3.0f;
        PickupPopupKind = PickupPopupQueued;
        PickupPopupQueued = -1;
    }
    if (PickupPopupKind >= 0) {
        if (MenuItem* item = HudItem(2, PickupPopupKind)) {
            PlaceElement(item->Active, 540, 10);
            Show(item->Active, true);
        }
        if (PickupPopupTime <= 0) {
            back(PickupPopupKind);
            PickupPopupTime = 0;
            PickupPopupKind = -1;
        }
    }
}

void C2DInGameMenu::Update(float dt)
{
    CTaskObject::Update(dt);
    AdvancePulse(dt);
    // Runs before the pickup notice, which prints its count only while no fade is running.
    UpdateHudFade(dt);
    UpdatePickupPopup(dt);
    if (MenuOpen)
        HideGadgetPanel();
    UpdateBonusScreen(dt);
    if (CameraTarget) {
        // The hint clock runs only with a camera target, so a hint does not time out while there
        // is none.
        HintTime += dt;
        UpdateHintPanel();
        const bool shown = !MenuOpen && !HudServices().HoldCutSceneView();
        // While a cut-scene view is held and no menu is open, the three elements are left as they
        // are, neither shown nor hidden.
        if (MenuOpen || shown)
            for (int i : {kHudScorePanel, kHudEnergyBar, kHudEnergyFrame})
                Show(Elements[i], shown);
    } else {
        HideGadgetPanel();
        for (int i : {kHudScorePanel, kHudEnergyBar, kHudEnergyFrame})
            Show(Elements[i], false);
        for (OMediaCanvasElement* e : HintElements)
            Show(e, false);
    }
    // An open pop-up handles KeyLatch by its own rules; this release check is for the time between
    // pop-ups.
    if (PopupOpen)
        UpdatePopup();
    else if (AnswerInputsUp())
        KeyLatch = 0;
}

// ---- pop-up questions

void C2DInGameMenu::OpenPopupScreen(int32_t type)
{
    // A second question is dropped while one is open, so PopupType keeps matching the picture on
    // screen.
    if (PopupOpen)
        return;
    PopupOpen = 1;
    PopupText[0] = 0;
    OMediaMouseCursor::show();
    int picture = -1;
    if (type == kPopupMessage)
        picture = kHudMessageBox;
    else if (type == kPopupQuit)
        picture = kHudQuitQuestion;
    else if (type == kPopupOverwrite || type == kPopupNewGame)
        picture = kHudOverwriteQuestion;
    else if (type == kPopupLoad)
        picture = kHudLoadQuestion;
    else if (IsBonusQuestion(type))
        picture = kHudBonusQuestion;
    else
        DebugLog("ERROR: OpenPopup of unknown type %d", type);
    if (picture >= 0)
        Show(Elements[picture], true);
    SetGamePaused(true);
    PopupType = type;
}

// Says `text` with the message pop-up; the press that led here (an answer still held) does not
// close it.
void C2DInGameMenu::SayMessage(const char* text)
{
    // YesAnswer clears PopupOpen before it does its work, so the message about a failed save gets
    // past this test.
    if (PopupOpen) {
        DebugLog("ERROR: \"%s\" not said: a pop-up is open", text);
        return;
    }
    ShowMessage(text);
    KeyLatch = 1;
}

void C2DInGameMenu::ResumeAfterFailedLoad()
{
    ShowPicture(0, false, 0, 0);
    // The energy-out left the screen black for the restart.
    if (FadeState == 4)
        StartHudFade(5, 1.0f);
    // The game is released before the message appears, so this cannot undo the pause that belongs
    // to the message.
    SetGamePaused(false);
    PauseAllObjects(false);
    SayMessage(kMessageNotLoaded);
}

void C2DInGameMenu::ClearLatchWhenUp()
{
    if (AnswerInputsUp())
        KeyLatch = 0;
}

void C2DInGameMenu::ClosePopup(bool unpause)
{
    // Hides all the pop-up pictures and highlights, so it need not know which question was open.
    for (int i : {kHudMessageBox, kHudOkHighlight, kHudBonusQuestion, kHudQuitQuestion, kHudOverwriteQuestion,
                  kHudLoadQuestion, kHudYesHighlight, kHudNoHighlight})
        Show(Elements[i], false);
    PopupOpen = 0;
    PopupText[0] = 0;
    OMediaMouseCursor::hide();
    if (unpause) {
        SetGamePaused(false);
        PauseAllObjects(false);
    }
}

void C2DInGameMenu::YesAnswer()
{
    // Copied first, because SayMessage may open another pop-up while this answer is being carried
    // out.
    const int32_t type = PopupType;
    // Closes the question here rather than through ClosePopup, because each answer below decides
    // for itself when the game runs again.
    for (int i : {kHudBonusQuestion, kHudQuitQuestion, kHudOverwriteQuestion, kHudLoadQuestion, kHudYesHighlight})
        Show(Elements[i], false);
    PopupOpen = 0;
    OMediaMouseCursor::hide();
    if (IsBonusQuestion(type)) {
        ShowPicture(kHudPictureTravel, true, 0, -1);
        // The player travels, whatever he controls now (a vehicle, the dog). The objects stay
        // paused until the bonus level's PostLoad.
        if (ThePlayer)
            ThePlayer->PlayerLoadLevel(BonusLevelFile(type), "PHONEBOOTH");
        else
            DebugLog("ERROR: no player to travel to %s", BonusLevelFile(type));
        // Tells PostLoad to release the objects, since this branch does not unpause anything
        // itself.
        BonusHold = 1;
    } else if (type == kPopupQuit) {
        QuitGame();
    } else if (type == kPopupOverwrite) {
        // Having no player counts as a failed save and leads to the same message.
        const bool saved = ThePlayer && ThePlayer->SaveGameSlot();
        SetGamePaused(false);
        PauseAllObjects(false);
        if (saved)
            PlayMenuSound(kHudSoundSaved);
        else
            SayMessage(kMessageNotSaved);
    } else if (type == kPopupLoad) {
        ShowPicture(kHudPictureLoading, true, 0, -1);
        if (ThePlayer)
            ThePlayer->LoadGameSlot();
        SetGamePaused(false);
        PauseAllObjects(false);
    } else if (type == kPopupNewGame) {
        ShowPicture(kHudPictureNewGame, true, 0, -1);
        RequestTaskGameLoad("NewGame.tsk");
        SetGamePaused(false);
        PauseAllObjects(false);
    }
    // If the answering button is still down, a latch set by SayMessage stays, so the same press
    // does not also close the message.
    ClearLatchWhenUp();
}

void C2DInGameMenu::UpdatePopup()
{
    if (PopupType != kPopupMessage) {
        // Puts the clock past the end of the slide-out, so the hint panel does not come back when
        // the question closes. A message pop-up leaves the hints alone.
        HintTime = kHintGone;
        for (OMediaCanvasElement* e : HintElements)
            Show(e, false);
    }
    GetMousePosition(PointerX, PointerY);
    PauseAllObjects(true);
    const float sx = ScreenScaleX, sy = ScreenScaleY, px = float(PointerX), py = float(PointerY);
    // The pointer is in pixels and the rectangles in design units, so the rectangles are scaled
    // up: at scale 2 the OK box from 285 to 335 covers 570 to 670. The edges themselves lie
    // outside.
    auto inside = [&](float l, float t, float r, float b) { return l * sx < px && px < r * sx && t * sy < py && py < b * sy; };
    const bool enter = Key(kVkEnter);
    const bool pressed = PrimaryButtonDown || enter;

    if (PopupType == kPopupMessage) {
        if (PopupText[0])
            PrintAlpha(-1, std::lround(kMessageTextY * sy), kFontSmall, "%s", PopupText);
        // Enter counts as both pointing at OK and pressing it, so it works wherever the pointer
        // is.
        const bool onOk = inside(285, 256, 335, 300) || enter;
        Show(Elements[kHudOkHighlight], onOk);
        if (onOk && pressed && !KeyLatch) {
            ClosePopup(true);
            // The closing press is still down at this point; the latch holds until it is released.
            KeyLatch = 1;
        }
        ClearLatchWhenUp();
        return;
    }

    if (inside(225, 240, 305, 300) || Key(kVkY)) {
        Show(Elements[kHudYesHighlight], true);
        Show(Elements[kHudNoHighlight], false);
        PlayMenuSound(kHudSoundMenu);
        if (PrimaryButtonDown || Key(kVkY) || enter) {
            if (!KeyLatch)
                YesAnswer();
        } else if (Key(kVkN)) {
            // The N key refuses even with the pointer on Yes, unless Y, Enter or the primary
            // button is down as well.
            ClosePopup(true);
            KeyLatch = 1;
        }
        return;
    }
    Show(Elements[kHudYesHighlight], false);
    // With the pointer away from Yes, Enter means No, so No is the default answer.
    const bool onNo = inside(315, 240, 395, 300) || enter;
    Show(Elements[kHudNoHighlight], onNo);
    PlayMenuSound(onNo ? kHudSoundMenu : -1);
    if (Key(kVkN) || (onNo && pressed)) {
        ClosePopup(true);
        KeyLatch = 1;
    } else if (!Key(kVkPageDown) && !SecondaryButtonDown && !Key(kVkInsert) && !Key(kVkPad0) && !enter) {
        KeyLatch = 0;
    }
}

// ---- fades and the bonus screen

void C2DInGameMenu::UpdateHudFade(float dt)
{
    if (FadeIdle)
        return;
    if (HudServices().HoldCutSceneView())
        HudServices().RestoreCutSceneView();
    if (CameraTarget)
        CameraTarget->SetVelocity(0, 0, 0);
    OMediaCanvasElement* screen = Elements[kHudFadeScreen];
    HudImage& loading = Images[kHudLoadingPicture];
    // The states run in pairs. 0 darkens the screen, raises PendingLoad and passes to 1, which
    // brightens it again and drops PendingLoad; 2 and 3 do the same with the loading picture. 4
    // darkens and stays dark, and 5 brightens a screen left that way.
    switch (FadeState) {
    // Holding the clock here keeps an active hint standing in full through the darkening.
    case 0: HintTime = kHintSlide; Show(screen, true); break;
    case 1:
    case 4: Show(screen, true); break;
    case 2:
    case 3:
        if (!loading.Element)
            ShowImage(loading);
        break;
    default: break;
    }
    FadeTime -= dt;
    if (FadeTime < 0) {
        FadeTime = 0;
        switch (FadeState) {
        case 0:
            if (GameShell)
                GameShell->PendingLoad = true;
            FadeState = 1;
            // A full second is set again on this frame, so v below comes out as exactly 1 and the
            // screen is fully dark as state 1 begins.
            FadeDuration = FadeTime = 1.0f;
            break;
        case 1:
            FadeIdle = 1;
            if (GameShell)
                GameShell->PendingLoad = false;
            Show(screen, false);
            break;
        case 2:
            if (GameShell)
                GameShell->PendingLoad = true;
            ShowImage(Images[kHudFadeCompanion]);
            FadeState = 3;
            FadeDuration = FadeTime = 1.0f;
            break;
        case 3:
            FadeIdle = 1;
            if (GameShell)
                GameShell->PendingLoad = false;
            FreeImage(loading);
            break;
        // The screen stays shown and black, and FadeState stays 4; PostLoad and
        // ResumeAfterFailedLoad look for that value to start state 5.
        case 4: FadeIdle = 1; break;
        case 5:
            FadeIdle = 1;
            Show(screen, false);
            break;
        default: FadeIdle = 1; break;
        }
    }
    // The share of the fade still to run. With 0.25 s of 1 s left, a darkening fade stands at 0.75
    // and a brightening one at 0.25. A duration of 0 counts as finished.
    const float v = FadeDuration > 0 ? FadeTime / FadeDuration : 0.0f;
    switch (FadeState) {
    case 0:
    case 4: SetAllChannels(screen, 1 - v); break;
    case 1:
    case 5: SetAllChannels(screen, v); break;
    case 2: SetAllChannels(loading.Element, 1 - v); break;
    // When state 3 has just ended, the element is already freed; SetAllChannels accepts null.
    case 3: SetAllChannels(loading.Element, v); break;
    default: break;
    }
    // The score shows while the screen is dark (and on the frame a fade-out ends).
    if (FadeState == 0 || FadeState == 4 || (FadeState == 1 && v == 1.0f) || (FadeState == 3 && v == 1.0f))
        PrintScore(60, 57, kFontBig, "%6.0d", HudServices().Score());
}

void C2DInGameMenu::PostLoad()
{
    CTaskObject::PostLoad();
    if (GameShell)
        GameShell->PendingLoad = false;
    // Takes down the travel, loading or new-game picture that YesAnswer put up.
    ShowPicture(0, false, 0, 0);
    // Starts the hint in its standing phase, so a hint already raised returns without slide or
    // sound.
    if (CurrentHint > 0)
        HintTime = kHintSlide;
    if (BonusHold) {
        // The objects paused by the bonus answer run again with the new level, and the next
        // pop-up's pause reaches every object.
        BonusHold = 0;
        PauseAllObjects(false);
    }
    // A screen left black by state 4 is cleared with 5; otherwise the loading picture fades away
    // with 3. A fade still running is not disturbed.
    if (FadeIdle)
        StartHudFade(FadeState == 4 ? 5 : 3, 1.0f);
}

void C2DInGameMenu::UpdateBonusScreen(float dt)
{
    if (!BonusActive)
        return;
    // Set on every frame, so the hint panel stays away for the whole bonus screen.
    HintTime = kHintGone;
    if (BonusStage == 0) {
        if (!TallyStarted) {
            TallyStarted = 1;
            SetGamePaused(true);
            CellsLeft = HudServices().RedCellCount();
            BonusPoints = 0;
            ShowImage(Images[kHudTallyBackground]);
            // Takes the cells in hand off the number stored before: 10 with 4 in hand leaves 6
            // missed.
            CellsMissed -= CellsLeft;
            // Time for each cell's step plus 4 seconds to read the result: 4 cells give 4 * 1.3 +
            // 4 = 9.2 seconds.
            TallyTime = float(CellsLeft) * kTallyStep + 4;
            return;
        }
        TallyTime -= dt;
        if (TallyTime > 0) {
            if (CellsLeft > 0) {
                StepTime -= dt;
                // A held key counts one cell per frame instead of one per 1.3 seconds. It speeds
                // up the count but not TallyTime, so the finished totals stay up longer.
                if (StepTime < 0 || StepKeyDown()) {
                    StepTime = kTallyStep;
                    --CellsLeft;
                    BonusPoints += kCellPoints;
                    // The score grows cell by cell, so the total printed below climbs with the
                    // count; 4 cells add 2000 points.
                    HudServices().AddScore(kCellPoints);
                    PlaySound(-1, kHudSoundTally, false);
                }
            }
            PrintScore(125, 140, kFontBig, "%3.0d", CellsMissed);
            PrintScore(400, 140, kFontBig, "%3.0d", CellsLeft);
            PrintScore(389, 270, kFontBig, "%5.0d", BonusPoints);
            PrintScore(425, 435, kFontBig, "%6.0d", HudServices().Score());
            return;
        }
        FreeImage(Images[kHudTallyBackground]);
        BonusStage = 1;
        ShowPicture(kHudBonusFirstPicture, true, 0, -1);
        StepTime = kBonusPictureSeconds;
        return;
    }
    // A mouse button held since the last picture must be let go first, or one click would run
    // through several pictures.
    if (KeyLatch && PrimaryButtonDown)
        return;
    KeyLatch = 0;
    StepTime -= dt;
    if (StepTime > 0 && !StepKeyDown())
        return;
    KeyLatch = 1;
    if (BonusStage < 10) {
        // Stage 1 means the first picture is up, so stages 1 to 9 fetch entries 0 to 8. At stage
        // 10 the last picture has had its turn and the screen ends.
        ShowPicture(kHudBonusPictures[BonusStage - 1], true, 0, -1);
        StepTime = kBonusPictureSeconds;
        ++BonusStage;
        return;
    }
    BonusStage = 0;
    BonusActive = 0;
    TallyStarted = 0;  // a second bonus screen in this run tallies again
    TallyTime = 0;
    SetGamePaused(false);
    // The cast gives null both when the tag is not found and when the object is no player, so both
    // cases are logged. The level restart is requested either way.
    if (auto* player = dynamic_cast<CPlayerInterface*>(FindObjectByTag("TOB1")))
        player->LeaveGadget();
    else
        DebugLog("ERROR: no player TOB1 to leave its gadget");
    RequestTaskGameLoad("RestartLevel.tsk");
}

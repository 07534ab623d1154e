// The in-game HUD: score and energy panel, gadget meter and icons, seven menus of up to 29
// clickable items, pop-up questions, the story-hint panel, full-screen pictures, the screen fades
// (which let the shell swap levels only while the screen is covered) and the bonus screen. All its
// pictures are canvases of "omt\hud.omt"; positions are 640 x 480 design units, y down.
#pragma once
#include <cstdint>

#include "game/objects/TaskObject.h"
#include "toolkit/core/OMediaTypes.h"
#include "game/ui/HudFunctions.h"

class OMediaCanvas;
class OMediaCanvasElement;
class OMediaDataBase;
class OMediaFileStream;

inline constexpr int32_t kInGameMenuCode = omt_FourCCFrom("2MEN");
inline constexpr const char* kHudDatabase = "omt\\hud.omt";

/// A one-off picture: its element exists only while shown.
struct HudImage {
    OMediaCanvasElement* Element = nullptr;
    int16_t Image = -1;
    int16_t X = 0, Y = 0;
    int32_t BlendSrc = 6, BlendDest = 7;
    OMediaDataBase* Database = nullptr;
};

class C2DInGameMenu : public CTaskObject {
public:
    C2DInGameMenu();
    ~C2DInGameMenu() override;

    void Update(float dt) override;
    void PostLoad() override;
    void UnInitObject() override;

    // ---- operations of the HUD
    virtual void PlaceElement(OMediaCanvasElement* element, float x, float y);
    virtual void SetElementImage(OMediaCanvasElement* element, float x, float y, int32_t image, float scale, bool scaled);
    virtual void SetElementCanvas(OMediaCanvasElement* element, int32_t image, bool scaled);
    virtual OMediaCanvas* GetCanvas(int32_t image);
    virtual void CloseMenu();
    virtual void ShowMenu();
    virtual int32_t ReturnsZero() { return 0; }
    virtual void SetEnergyBarLength(float value);
    virtual void EmptyHook1() {}
    virtual void SetActionFlag() { ActionFlag = 1; }
    virtual bool TakeActionFlag();
    virtual bool SetSelectedItem(int16_t item);
    virtual void EmptyHook2() {}
    virtual void ResetSelectedItem() { SelectedItem = 3; }
    virtual void ShowGadgetBar();
    virtual void HideGadgetBar();
    virtual void SetGadgetBarWarning();
    virtual void ClearGadgetBarWarning();
    virtual void BuildMenus();
    virtual void SetMenuItem(int menu, int16_t item, int16_t rollover, int16_t active, float x, float y);
    virtual void displayMenu(int menu);
    virtual void HideMenu(int menu);
    virtual int32_t HitTestMenuItems(int px, int py);
    virtual int16_t GetCurrentMenu() const { return CurrentMenu; }
    virtual void SetCurrentMenu(int16_t menu) { CurrentMenu = menu; }
    virtual void SelectGadgetIcon(int32_t index);
    virtual void ShowTopPanel(bool show);
    virtual void ShowPicture(int32_t image, bool show, float x, float y);
    virtual void ShowGadgetOverlay(bool show);
    virtual void ShowGadgetPanel();
    virtual void HideGadgetPanel();
    virtual void CreateHintElement(int index, int32_t image);
    virtual void PlaceHintElement(int index, int row, bool shown);
    virtual void UpdateHintPanel();
    virtual void LoadMyMenu(int menu);
    virtual void UnloadMyMenu(int menu);
    virtual void UpdateHudFade(float dt);
    virtual void UpdateBonusScreen(float dt);
    virtual void AdvancePulse(float dt);
    virtual void PlayMenuSound(int32_t sound);

    // ---- used by the free functions
    void OpenPopupScreen(int32_t type);
    void ResumeAfterFailedLoad();
    void SetHudBar(float value);
    void ShowRacePicture(bool show);

    // ---- what tests and the player look at
    OMediaCanvasElement* Element(int index) const { return Elements[index]; }
    OMediaCanvasElement* HintElement(int index) const { return HintElements[index]; }
    const HudImage& Image(int index) const { return Images[index]; }
    OMediaCanvasElement* PictureElement() const { return Picture; }
    OMediaDataBase* Database() const { return HudDatabase; }

    // ---- fields
    int16_t CurrentMenu = 0;
    int32_t SelectedGadget = 3;
    int16_t SelectedItem = 3;
    uint8_t ActionFlag = 0;
    int32_t HintPanelOffset = 0;  // -69 while the gadget panel shows
    uint8_t HintSoundPlayed = 0;
    uint8_t BonusActive = 0;
    uint8_t TallyStarted = 0;
    float TallyTime = 0;
    float StepTime = 2.0f;
    int32_t CellsLeft = 0;
    int32_t CellsMissed = 0;
    int32_t BonusPoints = 0;
    int32_t BonusStage = 0;
    int32_t MenuSound = -1;
    int32_t MenuSoundChannel = -1;
    int32_t LastFadeState = -1;   // the state of the last fade that ran
    uint8_t BonusHold = 0;        // objects stay paused until the next level's PostLoad

private:
    OMediaCanvasElement* NewElement(int blendSrc, int blendDest);
    void FreeElement(OMediaCanvasElement*& element, bool releaseCanvas = true);
    void ShowImage(HudImage& image);
    void FreeImage(HudImage& image);
    void PrintScore(float x, float y, long font, const char* format, int32_t value);
    void SetBarSize(OMediaCanvasElement* bar, float width, float height);
    void CloseDatabase();
    void ClosePopup(bool unpause);
    void SayMessage(const char* text);
    void ClearLatchWhenUp();
    void YesAnswer();
    void UpdatePopup();
    void UpdatePickupPopup(float dt);

    OMediaFileStream* HudStream = nullptr;
    OMediaDataBase* HudDatabase = nullptr;
    OMediaCanvasElement* Elements[kHudFixedElements] = {};
    OMediaCanvasElement* HintElements[kHudHintCount] = {};
    HudImage Images[kHudImages];
    OMediaCanvasElement* Picture = nullptr;
    int PointerX = 0, PointerY = 0;
};

// The HUD's layout as data: the seven menus' rows, the fixed elements, the one-off pictures and
// the hint lines, all in 640 x 480 design units (y down). The HUD builds itself from these tables
// and the demo-data generator draws the pictures from the same rows, so the artwork and the hit
// boxes cannot drift apart.
#pragma once
#include <cstdint>
#include <vector>

inline constexpr int kHudMenuCount = 7;
inline constexpr int kHudItemCount = 29;  // items 0..28 of every menu
inline constexpr int kHudPickupKindCount = 29;
inline constexpr int kHudHintCount = 48;
inline constexpr int kHudGadgetPictures = 10;
inline constexpr int kHudGadgetIcons = 8;

// Sounds of the HUD, in the level's effects database.
inline constexpr int32_t kHudSoundMenu = 117;    // pointer over Yes or No
inline constexpr int32_t kHudSoundSaved = 135;   // a game was saved
inline constexpr int32_t kHudSoundHint = 216;    // the hint panel slides in
inline constexpr int32_t kHudSoundTally = 249;   // one red cell counted on the bonus screen

// Pictures shown by answers and the bonus screen.
inline constexpr int16_t kHudPictureTravel = 155;    // going to a bonus level
inline constexpr int16_t kHudPictureLoading = 200;   // loading a saved game
inline constexpr int16_t kHudPictureNewGame = 239;   // starting a new game
inline constexpr int16_t kHudBonusFirstPicture = 257;
inline constexpr int16_t kHudBonusPictures[9] = {255, 256, 258, 259, 260, 261, 262, 263, 254};

/// One menu row: the item's pictures (-1 none) and its top-left corner.
struct HudMenuRow {
    int16_t item;
    int16_t rollover;
    int16_t active;
    float x, y;
};

/// The menu's background picture, its rows (for this build) and the items that start available.
struct HudMenuTable {
    int16_t background;
    std::vector<HudMenuRow> rows;
    int16_t firstAvailable;  // items firstAvailable..lastAvailable start in state 1
    int16_t lastAvailable;   // -1: none
};

/// The table of menu 0..6; menu 3's positions and item set depend on the build.
HudMenuTable HudMenu(int menu, bool software);

// The fixed canvas elements in the order the HUD makes them.
enum HudElementIndex {
    kHudScorePanel,
    kHudEnergyBar,
    kHudEnergyFrame,
    kHudGadgetFrame,
    kHudGadgetBar,
    kHudGadgetIcon0,  // eight icons
    kHudTopPanel = kHudGadgetIcon0 + kHudGadgetIcons,
    kHudMarker,
    kHudMessageBox,
    kHudOkHighlight,
    kHudBonusQuestion,
    kHudQuitQuestion,
    kHudOverwriteQuestion,
    kHudLoadQuestion,
    kHudYesHighlight,
    kHudNoHighlight,
    kHudFadeScreen,
    kHudFixedElements
};

struct HudElementDef {
    int16_t image;
    float x, y;
    int blendDest;  // with blend source 6; -1: 7 in the software build, 1 in the hardware build
    bool shown;     // at start
};
extern const HudElementDef kHudElements[kHudFixedElements];

/// Canvas of hint element 0 (the panel) to 47 (hint lines).
extern const int16_t kHudHintImages[kHudHintCount];

// One-off pictures shown on demand.
struct HudImageDef {
    int16_t image;  // -1: shows nothing
    int16_t x, y;
    int blendSrc, blendDest;
};
enum HudImageIndex {
    kHudGadgetPicture0,  // ten
    kHudGadgetCompanion = kHudGadgetPicture0 + kHudGadgetPictures,
    kHudTallyBackground,
    kHudGadgetOverlay,
    kHudRacePicture,
    kHudLoadingPicture,
    kHudFadeCompanion,
    kHudImages
};
extern const HudImageDef kHudImageDefs[kHudImages];

/// Every canvas id the HUD can ask for, in either build, each once, ascending.
std::vector<int16_t> HudCanvasIds();
/// Every sound id the HUD plays.
std::vector<int32_t> HudSoundIds();

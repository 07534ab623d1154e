// The game shell: the one object that owns the running level. It shows the start-up splash
// screens, takes requests to load a level file (at once or after a short delay), swaps levels
// between frames, resets every object after a load and finds objects by type code. The same
// class hosts the level editor: a free camera, a column of menu commands, a list area and a
// property panel drawn with the small font, by which objects are picked, moved, turned, created,
// deleted and edited, and the level saved with a numbered backup.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaColor.h"
#include "toolkit/scene/OMediaElement.h"
#include "toolkit/scene/OMediaPick.h"

class CGameObject;
class OMediaCanvas;
class OMediaCanvasElement;
class OMediaCanvasFont;
class OMediaDataBase;
class OMediaFileStream;
class OMediaStringField;

inline constexpr int32_t kEditorCode = omt_FourCCFrom("EDIT");
inline constexpr float kSplashSeconds = 3.0f;    // a splash screen stays this long unless skipped
inline constexpr int16_t kLoadDelayTicks = 2;    // a delayed load swaps on the third tick after it
inline constexpr const char* kFirstLevelFile = "level5a.gam";
inline constexpr const char* kLevelNotLoadedMessage = "LEVEL NOT LOADED";

// ---- the editor
inline constexpr int kEditorLines = 100;        // list lines, and property-name and value lines
inline constexpr int kEditorPage = 20;          // rows a press of Up or Down pages by
inline constexpr int kEditorToggleKey = 123;    // F12: in and out of edit mode, when started for it
inline constexpr const char* kEditorFontFile = "fontsmall.png";
inline constexpr int kEditorFontCell = 10;      // pixels a side of each character cell

/// ToolMode values.
enum EditorToolMode : int32_t {
    kToolSelect = 0, kToolCreate = 1, kToolPolygon = 2, kToolLocked = 3, kToolToggles = 4,
    kToolObjectList = 5, kToolLoad = 6, kToolDatabases = 7,
};

/// The menu commands in screen order (the menu table's names).
inline constexpr const char* kEditorMenu[] = {
    "Select Object", "Lock Object", "UnLock Object", "Create Object", "Delete Object", "Edit Object",
    "Select Poly", "Toggles", "List Objects", "Save Game", "Databases", "Load Game",
};
inline constexpr int kEditorMenuLines = int(sizeof kEditorMenu / sizeof kEditorMenu[0]);
inline constexpr const char* kEditorToggles[] = {"Sky", "Far Plane", "Info", "Terrain", "Fill Mode"};
inline constexpr int kEditorToggleCount = int(sizeof kEditorToggles / sizeof kEditorToggles[0]);

class CEditor : public OMediaElement {
public:
    CEditor();
    ~CEditor() override;

    // ---- the shell's operations (the editor's own are not built yet)
    virtual void InitObject() {}
    virtual void UnInitObject() {}
    virtual void GameTick(float seconds);
    virtual void EditTick(float seconds);
    /// Writes the level file "gam\<file>" from the object list; false (with a trace) when no
    /// game type runs, the name is refused or the file could not be written whole.
    virtual bool SaveGame(const char* file);
    /// Reads "gam\<file>" and builds the level; defaultCode's game type for a missing file.
    virtual void LoadGame(const char* file, int32_t defaultCode);
    /// Requests a swap to the level file at the end of the next tick; a refused name drops it.
    virtual void LoadLevel(const char* file);
    /// Performs a pending swap (GameTick calls it). A level that cannot be played (no game type,
    /// or no player) is left for the level that was running, or the first level, once; the
    /// player is told either way.
    virtual void SwapLevel();
    /// The name of the first free numbered backup of `name` (capacity bytes); false when none
    /// is left (after 999) or the name does not fit.
    virtual bool MakeBackupName(char* name, size_t capacity);
    /// Saves the current level file and a numbered backup of it.
    virtual bool SaveWithBackup();
    virtual void ListObjects();
    virtual CGameObject* FindObjectByID(int32_t code);
    virtual void LoadLevelDelayed(const char* file);
    virtual void LoadSplash();
    virtual bool IsPersistentObjectLoaded(int32_t code);
    virtual void ResetLevel();
    virtual void DrawSplash(int32_t index);

    // ---- the editor's operations
    virtual void InitEditor();
    virtual void UnInitEditor();
    virtual void InitGrid() {}
    virtual void UnInitGrid() {}
    /// A click the toolkit picked in edit mode.
    virtual void MouseClick(const OMediaPickResult& pick);
    /// The list line under the point (screen pixels, origin at the centre, y up) acts by mode;
    /// only lines that show a row act.
    virtual void ListClick(float x, float y);
    /// The menu command under the point; true when a menu line was hit.
    virtual bool MenuClick(float x, float y);
    /// A property value line under the point becomes the one edited; true when one was hit.
    virtual bool PropertyClick(float x, float y);
    virtual void HighlightSelection(bool on);
    virtual void HighlightMenu(const char* name);
    virtual void HideList(bool hide);
    virtual void ApplyProperty();
    virtual void ShowProperties(bool show);
    /// A toggle of the toggle table; false for an index it does not have.
    virtual bool Toggle(int index);
    virtual void ShowObjectList();
    virtual void ShowTypeList();

    /// In and out of edit mode as the editor's key does it (EditMode set around InitEditor and
    /// cleared before UnInitEditor, so that its reset hides the editor's markers again).
    void EnterEditMode();
    void LeaveEditMode();
    /// Started with the editor's switch: the editor's key works, and `level` (when given) is
    /// loaded in place of the first level and opened in the editor.
    void AllowEditor(const char* level);
    bool EditorAllowed() const { return mEditorAllowed; }

    // ---- what the editor shows (tests and the frame look at them)
    OMediaStringField* MenuLine(int i) const { return i >= 0 && i < kEditorMenuLines ? MenuLines[i] : nullptr; }
    OMediaStringField* ListLine(int i) const { return i >= 0 && i < kEditorLines ? ListLines[i] : nullptr; }
    OMediaStringField* PropertyNameLine(int i) const { return i >= 0 && i < kEditorLines ? NameLines[i] : nullptr; }
    OMediaStringField* PropertyValueLine(int i) const { return i >= 0 && i < kEditorLines ? ValueLines[i] : nullptr; }
    /// Rows the list on show holds (its last page bounds ListOffset).
    int ListRowCount() const { return mListRows; }
    const char* StatusText() const { return mStatus; }
    /// The object the object list shows as number n (counted from 0, offset ignored).
    CGameObject* ListedObject(int n) const;

    void update_logic(float millisecs) override;

    /// A game type runs and the player exists.
    static bool IsLevelPlayable();

    // ---- fields
    bool EditMode = false;
    bool PendingLoad = false;          // a swap is due at the end of the next tick
    char PendingLevelFile[83] = {};    // the level file to load, within "gam\"
    char CurrentLevelFile[84] = {};    // the file given to the last LoadGame
    int16_t LoadCountdown = -1;        // ticks before a delayed load; negative when idle
    float SplashTimer = 0;             // s in the current splash stage
    int32_t SplashStage = 0;           // 0, 1 a splash showing; 2 the last showing; 3 done
    bool EscapeLatch = false;          // Escape seen down and not yet released
    bool NoLevelToPlay = false;        // the last swap and its way back gave nothing to play
    bool LevelMessagePending = false;  // the player is still to be told that a level failed

    // ---- the editor's fields
    OMedia3DVector SavedCameraPosition{0, 0, 0, 1};
    OMediaElement* SelectedElement = nullptr;
    CGameObject* SelectedObject = nullptr;
    omt_Ref<OMedia3DMaterial> SavedMaterial;  // the picked polygon's, given back on deselection
    long SelectedPolygon = -1;                // index into PolygonShape's polygons; -1 none
    omt_Ref<OMedia3DShape> PickedShape;       // the selected object's shape (highlighted)
    OMediaPickResult LastPick;
    OMediaStringField* MenuLines[kEditorMenuLines] = {};
    OMediaStringField* ListLines[kEditorLines] = {};
    OMediaStringField* EditNameLine = nullptr;
    OMediaStringField* EditValueLine = nullptr;
    OMediaStringField* NameLines[kEditorLines] = {};
    OMediaStringField* ValueLines[kEditorLines] = {};
    int32_t ToolMode = kToolSelect;
    float MoveFactor = 100.0f;
    int32_t ListOffset = 0;
    bool PageKeyLatch = false;

private:
    enum class ListKind { None, Types, Toggles, Objects, Levels, Databases };
    void InitEditorLines();
    void LayOutLines();
    void ShowListLines(int rows);
    void ClearSelection();
    void RestorePolygon();
    void RestoreColours();
    void SelectPolygon(const OMediaPickResult& pick);
    bool DeleteSelection();
    void MoveSelection(const OMedia3DVector& delta);
    void TurnSelection(int dx, int dy);
    void SetStatus(const char* text);
    void TypeIntoValueLine();
    int LastPageOffset() const;
    /// The level file as it stands, copied to its next backup once per level before the first
    /// save over it; true when kept (or nothing to keep).
    bool KeepLevelAsLoaded();
    /// Save Game: the level as loaded kept, then the level with the player's record and a backup.
    bool SaveFromEditor();
    static void ForgetObject(CGameObject* gone);

    ListKind mListKind = ListKind::None;
    int mListRows = 0;
    int mShownProperties = 0;
    int mPropertyRows = kEditorLines;  // property lines with room on the screen
    bool mCompact = false;  // a mode narrower than 640: the list shares the property panel's place
    omt_Ref<OMedia3DShape> mPolygonShape;  // the shape of the picked polygon
    CGameObject* mPolygonObject = nullptr;
    std::vector<std::pair<omt_Ref<OMedia3DMaterial>, OMediaFARGBColor>> mSavedColours;
    // what entering found, put back on leaving
    uint32_t mSkyFlags = 0, mWorldFlags = 0, mHudFlags = 0, mViewMode = 0;
    float mWorldFarPlane = 0;
    int mWorldFill = 0, mSkyFill = 0;
    char mStatus[64] = {};
    float mStatusTimer = 0;
    bool mFontTold = false;
    bool mEditorAllowed = false;
    bool mOpenInEditor = false;
    char mEditorLevel[83] = {};
    char mKeptLevel[84] = {};  // the level whose file as loaded is in a backup

    /// Steps 1 to 7 of a swap: the level-bound objects and the level's databases go.
    void ClearLevel();
    /// Without a level to play only the quit question is left: Escape asks it.
    void AskToQuit();
};

extern CEditor* GameShell;
extern OMediaFileStream* SplashStream;
extern OMediaDataBase* SplashDatabase;
extern OMediaCanvasElement* SplashElement;
extern OMediaCanvas* EditorFontCanvas;   ///< "fontsmall.png"; null when it could not be read
extern OMediaCanvasFont* EditorFont;     ///< 10 x 10 cells on it; null with it
/// Lets the font go (shut-down, tests); the next shell reads it again.
void ReleaseEditorFont();

/// True for a plain file name that may name a level or save: not empty, no path separators,
/// no "..", no drive letter, and shorter than `capacity`.
bool IsPlainFileName(const char* name, size_t capacity);

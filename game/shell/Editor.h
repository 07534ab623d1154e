// The game shell: the one object that owns the running level. It shows the start-up splash
// screens, takes requests to load a level file (at once or after a short delay), swaps levels
// between frames, resets every object after a load and finds objects by type code. The same
// class hosts the level editor, whose side is not built yet.
#pragma once
#include <cstddef>
#include <cstdint>

#include "toolkit/scene/OMediaElement.h"

class CGameObject;
class OMediaCanvasElement;
class OMediaDataBase;
class OMediaFileStream;

inline constexpr int32_t kEditorCode = omt_FourCCFrom("EDIT");
inline constexpr float kSplashSeconds = 3.0f;    // a splash screen stays this long unless skipped
inline constexpr int16_t kLoadDelayTicks = 2;    // a delayed load swaps on the third tick after it
inline constexpr const char* kFirstLevelFile = "level5a.gam";
inline constexpr const char* kLevelNotLoadedMessage = "LEVEL NOT LOADED";

class CEditor : public OMediaElement {
public:
    CEditor();
    ~CEditor() override;

    // ---- the shell's operations (the editor's own are not built yet)
    virtual void InitObject() {}
    virtual void UnInitObject() {}
    virtual void GameTick(float seconds);
    virtual void EditTick(float seconds) { (void)seconds; }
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

private:
    /// Steps 1 to 7 of a swap: the level-bound objects and the level's databases go.
    void ClearLevel();
    /// Without a level to play only the quit question is left: Escape asks it.
    void AskToQuit();
};

extern CEditor* GameShell;
extern OMediaFileStream* SplashStream;
extern OMediaDataBase* SplashDatabase;
extern OMediaCanvasElement* SplashElement;

/// True for a plain file name that may name a level or save: not empty, no path separators,
/// no "..", no drive letter, and shorter than `capacity`.
bool IsPlainFileName(const char* name, size_t capacity);

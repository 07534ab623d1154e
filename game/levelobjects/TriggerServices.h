// What the trigger family (chains, trigger volumes, AI triggers, level exits) asks of modules
// around it: control, the camera, sound databases and channels, the level music, the player
// character's travel and gadgets, the game shell's pending load, the HUD's fade and pop-ups and
// the editor's selection. The defaults in TriggerServices.cpp forward to the owning modules;
// tests install their own answers.
#pragma once
#include <cstdint>

#include "toolkit/core/OMedia3DVector.h"

class CGameObject;

class CTriggerServices {
public:
    virtual ~CTriggerServices() = default;

    // ---- control and the camera
    virtual CGameObject* ControlledObject();                ///< CameraTarget
    virtual void SetCameraTarget(CGameObject* object);      ///< the game type's; none: nobody
    virtual bool CameraPosition(OMedia3DVector& position);  ///< false without a camera
    virtual void PlaceCamera(const OMedia3DVector& position);
    /// The camera's angles (toolkit units), for the editor's chain view.
    virtual void CameraAngles(int& ax, int& ay, int& az);

    // ---- sound
    /// Opens the database as the active sound database; false when it does not open.
    virtual bool OpenSoundDatabase(const char* name);
    /// The same for the effects database given back after a cut-scene; its sounds are read over
    /// the next frames, so that none is read in the middle of play.
    virtual bool OpenSoundEffects(const char* name);
    virtual void CloseDatabase(const char* name);
    /// One play of `id` on a free channel (the object-level play); the channel or -1.
    virtual int32_t PlaySound(int32_t id);
    /// The same through the effect play that sets the channel to the effects volume.
    virtual int32_t PlaySoundAtEffectsVolume(int32_t id);
    virtual bool IsChannelPlaying(int32_t channel);
    virtual void StopSound(int32_t channel, bool release);
    virtual void StopAllSounds();
    /// Opens the song database as the active one and loops its song 0; the channel or -1.
    virtual int32_t StartSong(const char* database);
    /// SavedMusicVolume back into MusicVolume.
    virtual void RestoreMusicVolume();

    // ---- the player character (each does nothing for an object that is not one)
    virtual int32_t PlayerMode();
    /// The player's music database name ("none" when it has none) and its music channel.
    virtual const char* PlayerMusicDatabase(CGameObject* player);
    virtual void SetPlayerMusicChannel(CGameObject* player, int32_t channel);
    virtual void LeaveGadget(CGameObject* player);
    virtual void StopFootsteps(CGameObject* player);
    /// The player's menu action and footstep stop after a level exit's load.
    virtual void MenuActionAndStopFootsteps(CGameObject* player);
    virtual void SelectGadget(CGameObject* player, int32_t gadget);
    /// Level travel with the pair to come back to; the names may be the player's own fields.
    virtual void PlayerLoadLevel(CGameObject* player, const char* level, const char* startPoint,
                                 const char* returnLevel, const char* returnStartPoint);

    // ---- shell and HUD
    virtual void LoadLevel(const char* file);  ///< the game shell's (a deferred swap)
    virtual void ClearPendingLoad();
    virtual void StartHudFade(int32_t state, float seconds);
    virtual void OpenPopup(int32_t popup);
    /// The in-game menu's bonus screen; false when the player or its menu is missing.
    virtual bool StartBonusScreen();

    // ---- the editor
    virtual bool InEditMode();
    virtual CGameObject* EditorSelection();  ///< the editor's selected object; null for none
};

/// The services in use: the defaults unless a test installed others.
CTriggerServices& TriggerServices();
/// nullptr restores the defaults. The caller keeps ownership.
void SetTriggerServices(CTriggerServices* services);

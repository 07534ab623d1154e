// The multi-shot cut-scene camera: a conversation of up to eight shots, each a voice clip spoken
// by a target object framed from one of four preset positions. It takes control away for the
// whole conversation (without freezing the level or stopping the music), and at the end gives
// control to a named object, lets the last AI speaker finish talking and hands on to NextTrigger.
#pragma once
#include <cstdint>

#include "game/levelobjects/TriggerType.h"
#include "toolkit/core/OMedia3DVector.h"

inline constexpr int32_t kMultiCutSceneCode = omt_FourCCFrom("3MCA");
inline constexpr int kCutSceneShots = 8;

class C3DMultiCutSceneCamera : public C3DTriggerType {
public:
    C3DMultiCutSceneCamera();
    ~C3DMultiCutSceneCamera() override;

    // ---- the camera's operations, after CallNextTrigger
    void StartCutScene() override;
    virtual void SetCameraView(OMedia3DVector eye, OMedia3DVector look);
    /// Starts the shot whose index is ShotCounter; true when it plays.
    virtual bool StartShot();
    /// Control to PlayerControlled, the last AI speaker stops talking, the chain goes on.
    virtual void EndCutScene();

    // ---- game-object operations
    /// The trigger type's, then "SoundDatabase", "TargetDeactAnim", the five properties of each
    /// shot ("CameraTarget0", "TargetAnim0", "LookatVOffset0", "SoundIndex0", "CameraType0", ...),
    /// "PlayerControlled", "DeactivateInv".
    void InitObject() override;
    void Activate(CGameObject* by) override;  ///< StartCutScene
    void Update(float dt) override;

    /// The camera offset in the target's frame for a preset at shot time t.
    static OMedia3DVector ShotOffset(int32_t cameraType, float t);

    // ---- properties (design values, edited and stored in level files)
    char SoundDatabase[kTextFieldSize];
    char TargetDeactAnim[kTextFieldSize];
    char CameraTarget[kCutSceneShots][kTextFieldSize];
    char TargetAnim[kCutSceneShots][kTextFieldSize];
    float LookatVOffset[kCutSceneShots];
    int32_t SoundIndex[kCutSceneShots];
    int32_t CameraType[kCutSceneShots];
    char PlayerControlled[kTextFieldSize];
    int32_t DeactivateInv = 1;

    // ---- run time
    int32_t VoiceChannel = -1;
    /// A clip that could not play (no sound device, no free channel): the shot lasts this long,
    /// the clip's length in seconds; -1 while the clip plays on VoiceChannel.
    float VoiceHold = -1.0f;
    uint8_t Running = 0;
    int32_t ShotCounter = 0;      // index of the next shot to start
    float ShotClock = 0.0f;       // s
    float CurrentLookOffset = 100.0f;
    int32_t CurrentCameraType = 0;
    OMedia3DVector CameraOffset{0, 0, 0, 0};
    // The current target and the last AI speaker are kept as the shot whose CameraTarget names
    // them (-1 none) and found again when used, so a target that goes is never touched.
    int32_t CurrentTargetShot = -1;
    int32_t LastSpeakerShot = -1;

    CGameObject* CurrentTarget() const;
    CGameObject* LastSpeaker() const;

private:
    CGameObject* ShotTarget(int32_t shot) const;
    /// The shot's clip still speaks, or its held time has not run out.
    bool VoicePlays() const;
    /// The shot's target as the current one; an AI target talks and becomes the last speaker.
    CGameObject* TakeTarget(int32_t shot);
    void EndSpeech();
};

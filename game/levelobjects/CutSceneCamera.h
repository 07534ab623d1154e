// The cut-scene camera: one scripted shot. It freezes the level, ducks the music, swaps the
// level's effects for its own voice database and, while the voice clip plays, frames a target
// object and zooms in on it; the target may play an animation during the shot and another after
// it. When the clip ends, or the player skips it, the chain goes on with NextTrigger. Also the
// helpers both cut-scene cameras share: the camera view, and handing on at the end of a scene so
// that someone always ends up in control with the level's sound back.
#pragma once
#include <cstdint>

#include "game/levelobjects/TriggerType.h"
#include "toolkit/core/OMedia3DVector.h"

inline constexpr int32_t kCutSceneCameraCode = omt_FourCCFrom("3CAM");
/// The music plays at this share of the effects volume during a scene.
inline constexpr float kCutSceneMusicShare = 0.33f;

/// The camera takes `eye` and looks at `look` (angles as the toolkit gives them for look - eye,
/// the third angle 0); the view is kept in LastCutSceneView. An eye on the look point keeps the
/// camera's angles as they were.
void SetCutSceneView(const OMedia3DVector& eye, const OMedia3DVector& look);
/// The music volume of a scene: EffectsVolume x 0.33, cut to a whole number.
int32_t CutSceneMusicVolume();
/// Whether a scene's skip keys (Escape, Space) or the chain's skip flag ask for a skip now; never
/// while KeyLatch is set.
bool CutSceneSkipWanted();
/// The end of a scene: hands `next` on as the chain's next link so that the chain cannot end with
/// nobody in control or with the level's sound gone. "none", or a link that does not carry the
/// chain on, ends the chain here (EndChain); a name no object carries becomes "DEFAULT";
/// "DEFAULT" while the player has control first brings the music back, which "DEFAULT" then leaves.
void HandOnCutScene(C3DTriggerType* caller, const char* next);

class C3DCutSceneCamera : public C3DTriggerType {
public:
    C3DCutSceneCamera();
    ~C3DCutSceneCamera() override;

    // ---- the camera's operations, after CallNextTrigger
    void StartCutScene() override;
    virtual void SetCameraView(OMedia3DVector eye, OMedia3DVector look);

    // ---- game-object operations
    /// The trigger type's, then the camera's properties.
    void InitObject() override;
    void Activate(CGameObject* by) override;  ///< StartCutScene
    void Update(float dt) override;

    // ---- properties (design values, edited and stored in level files). A shot takes the
    // default of a value that places the eye (the offsets, the zoom and its limits) and is not
    // finite.
    char CameraTargetName[kTextFieldSize];   // "CameraTarget"
    char SoundDatabase[kTextFieldSize];
    int32_t SoundIndex = -1;
    char FaceObject[kTextFieldSize];          // stored only
    int32_t ViewFromCamera = 1;
    float TargOffsetX = 0.0f, TargOffsetY = 100.0f, TargOffsetZ = 200.0f;
    char TargetActAnim[kTextFieldSize];
    int32_t LoopActAnim = -1;
    char TargetDeactAnim[kTextFieldSize];
    float LookVoffset = 100.0f;
    int32_t CameraType = 0;
    float ZoomSpeed = 15.0f;                  // units a second
    float MaxDist = 600.0f;
    float MinDist = 200.0f;
    float InitialDist = 300.0f;
    char PlayerControlled[kTextFieldSize];    // "none", "NULL" or a name
    int32_t DeactivateInv = 1;

    // ---- run time
    uint8_t Running = 0;
    int32_t VoiceChannel = -1;
    float ShotClock = 0.0f;  // s
    /// A clip that could not play (no sound device, no free channel): the shot lasts this long,
    /// the clip's length in seconds; -1 while the clip plays on VoiceChannel.
    float VoiceHold = -1.0f;

    /// The distance of the zoom at shot time t.
    float ZoomDistance(float t) const;
    /// The eye and look point of this frame for the target; false without a target.
    bool ShotView(CGameObject* target, float t, OMedia3DVector& eye, OMedia3DVector& look);

private:
    CGameObject* Target() const;
    /// The clip still speaks, or its held time has not run out.
    bool VoicePlays() const;
    /// A start that fails after the level was frozen: nobody stays frozen and the chain goes on.
    void StartFailed(bool voicesOpen);
    void EndShot(bool skipped);
};

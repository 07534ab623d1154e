// A place where the player enters a level. Level exits and saved games name it; after a load the
// player stands at the start point of that name and takes its arrival camera position and level
// music. The start point the player entered by fires its StartTrigger, the first link of the
// level's opening script, one frame after the load, unless the player's skip-start flag asks the
// load to skip that script (a resumed saved game).
#pragma once
#include <cstdint>

#include "game/objects/3DSprite.h"

inline constexpr int32_t kStartPointCode = omt_FourCCFrom("STRT");

class C3DStartPoint : public C3DSprite {
public:
    C3DStartPoint();
    ~C3DStartPoint() override;

    /// The sprite's, then "ViewportPx/Py/Pz", "ViewportRx/Ry/Rz", "MusicDatabase", "MusicIndex",
    /// "StartTrigger".
    void InitObject() override;
    /// Armed when it is the player's start point and its StartTrigger is a trigger type (control
    /// then goes to nobody); a set skip-start flag is used up by the matching start point instead.
    void PostLoad() override;
    /// An armed start point fires its StartTrigger once; one that is gone hands the level back
    /// to the player.
    void Update(float dt) override;
    /// The sprite's image, then the arrival view is where the camera stands now (the editor).
    void ApplyProperties() override;

    // ---- properties (design values, edited and stored in level files)
    float ViewportPx = 0, ViewportPy = 0, ViewportPz = 0;  // the arrival camera (the player reads it)
    float ViewportRx = 0, ViewportRy = 0, ViewportRz = 0;  // stored only
    char MusicDatabase[kTextFieldSize];                    // the level music (the player reads it)
    int32_t MusicIndex = 0;                                // stored only
    char StartTrigger[kTextFieldSize];

    // ---- run time
    uint8_t Armed = 0;
};

// The race against Emil: a chain of checkpoint banners the player drives through on the
// scooter. Only one of them is shown and counting at a time; "STARTLINE" starts a lap and the
// stopwatch, "FINISHLINE" ends it and keeps both racers' half-lap counts. Three laps win.
#pragma once
#include <cstdint>

#include "game/objects/3DSpriteObject.h"

inline constexpr int32_t kCheckPointCode = omt_FourCCFrom("3CHK");

class C3DCheckPoint : public C3DSpriteObject {
public:
    C3DCheckPoint();
    ~C3DCheckPoint() override;

    void InitObject() override;  ///< the sprite's properties, then "CheckAvail", "Next"
    void Touched(CGameObject* other) override;
    /// On "FINISHLINE": the race picture and both lap numbers while the stopwatch runs.
    void Update(float dt) override;
    /// Counters to 0; after a level start every checkpoint is hidden until the race opens.
    void PostLoad() override;

    /// Shown and counting.
    virtual void MakeAvailable();
    /// Hidden and not counting.
    void MakeUnavailable();
    void ResetLaps() { PlayerCount = RivalCount = 0; }

    // ---- properties (design values, edited and stored in level files)
    int32_t CheckAvail = 0;          // also the run-time flag
    char Next[kTextFieldSize];       // the checkpoint made available after this one

    // ---- run time: half-laps; only the "FINISHLINE" checkpoint's pair is used
    int32_t PlayerCount = 0;
    int32_t RivalCount = 0;

private:
    void RivalTouched(CGameObject* rival);
    void ScooterTouched();
};

/// The race stopwatch from 0 (the player character counts it up and shows it).
void StartRaceTimer();
/// The object of that tag when it is a checkpoint, else null.
C3DCheckPoint* FindCheckPoint(const char* tag);

// What the race checkpoints ask of modules around them: effect sounds, the HUD's race picture,
// the lap numbers on screen and the player character leaving his scooter. The defaults forward
// to those modules; tests install their own answers.
#pragma once
#include <cstdint>

class CGameObject;

class CRaceServices {
public:
    virtual ~CRaceServices() = default;

    virtual int32_t PlaySound(int32_t id);
    /// The HUD's race picture behind the lap numbers.
    virtual void ShowRacePicture(bool show);
    /// One number with a printf format at a design position (640 x 480) in a font.
    virtual void PrintNumber(float x, float y, long font, const char* format, int32_t value);
    /// The player character leaves its gadget or vehicle; nothing when `player` is not one.
    virtual void LeaveGadget(CGameObject* player);
};

/// The services in use: the defaults unless a test installed others.
CRaceServices& RaceServices();
/// nullptr restores the defaults. The caller keeps ownership.
void SetRaceServices(CRaceServices* services);

// Animated scenery effects: the teleport shimmer, the translucent mesh of a named look, the lab
// screen that cycles its five pictures every 10 s and the water hydrant's four-frame spray.
#pragma once
#include <cstdint>

#include "game/objects/3DAnimated.h"

inline constexpr int32_t kTeleportFXCode = omt_FourCCFrom("3TEL");
inline constexpr int32_t kTranslucentCode = omt_FourCCFrom("3TRA");
inline constexpr int32_t kLabScreenCode = omt_FourCCFrom("3SCR");
inline constexpr int32_t kHydrantCode = omt_FourCCFrom("3HYD");
inline constexpr int kLabScreenPictures = 5;
inline constexpr int kHydrantFrames = 4;

/// Plays "TEL" looping; nothing else.
class C3DTeleportFX : public C3DAnimated {
public:
    C3DTeleportFX();
    ~C3DTeleportFX() override;
};

/// Plays "RAY" looping from ASEFile with PNGFile. The constructor loads the default files; a level
/// record that names others changes the look once the level is read.
class C3DTranslucent : public C3DAnimated {
public:
    C3DTranslucent();
    ~C3DTranslucent() override;

    void InitObject() override;  ///< the animated properties, then "ASEFile" and "PNGFile"
    /// The animated base's; then the named look when it differs from the one loaded (the
    /// default files, traced once, when the named ones do not load).
    void PostLoad() override;

    char ASEFile[kTextFieldSize];
    char PNGFile[kTextFieldSize];

    // ---- run time: the files the current look came from
    char LoadedASE[kTextFieldSize];
    char LoadedPNG[kTextFieldSize];

private:
    bool LoadLook(const char* ase, const char* png);
};

/// One 10 s cycle: picture 0 for 1 s, 1, 2 and 3 for 2 s each, 4 for 3 s.
class C3DLabScreen : public C3DAnimated {
public:
    C3DLabScreen();
    ~C3DLabScreen() override;

    void InitObject() override;
    void Update(float dt) override;
    /// The picture shown at this point of the cycle (0 from 10 s on).
    static int PictureAt(float seconds);

    float ScreenTimer = 0.0f;  // s
};

/// Shows its next frame every 0.2 s, four frames round.
class C3DHydrant : public C3DAnimated {
public:
    C3DHydrant();
    ~C3DHydrant() override;

    void InitObject() override;
    void Update(float dt) override;

    int32_t Frame = 0;
    float FrameTimer = 0.0f;  // s
};

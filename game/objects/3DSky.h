// The sky dome: the shape of a sky database drawn in the sky layer, which turns with the camera
// but never moves with it. The sky database is one for the whole program and opened once.
#pragma once
#include <cstdint>

#include "game/objects/3DObject.h"

inline constexpr int32_t k3DSkyCode = omt_FourCCFrom("3SKY");

class OMediaDataBase;
class OMediaFileStream;

extern OMediaFileStream* SkyStream;    ///< the sky database's file, or null
extern OMediaDataBase* SkyDatabase;    ///< or null
extern bool SkyAlternative;            ///< the last alternative-textures flag given to InitSky

class C3DSky : public C3DObject {
public:
    C3DSky();
    ~C3DSky() override;

    // ---- the element's operations
    /// Opens the sky database at `path` unless one is open already (then only makes a missing
    /// database on its stream).
    virtual void OpenSkyDatabase(const char* path);
    virtual void CloseSkyDatabase();
    /// Shape 0 of the sky database, its materials white; with `alternative`, the materials
    /// named exactly "sky1", "sky2", "sky3" take the canvases "sky1alt", "sky2alt", "sky3alt".
    virtual void InitSky(const char* path, bool alternative);

    // ---- game operations
    void InitObject() override;    ///< 3-D object's, then into the sky layer without collision
    void UnInitObject() override;  ///< 3-D object's, then closes the sky database
};

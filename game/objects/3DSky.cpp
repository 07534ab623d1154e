/*
 * Loads the sky dome from one database shared by the whole program through SkyStream and
 * SkyDatabase. InitSky opens it if needed, takes shape 0 and adjusts its materials;
 * un-initialising a sky closes it again. While a stream is open a new path is ignored, so changing
 * skies needs CloseSkyDatabase first.
 */
#include "game/objects/3DSky.h"

#include <cstring>

#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/engine/Loaders.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/io/OMediaFileStream.h"

OMediaFileStream* SkyStream = nullptr;
OMediaDataBase* SkyDatabase = nullptr;
bool SkyAlternative = false;

namespace {
// Sky materials and their alternative canvases, matched exactly.
const char* const kSkies[][2] = {{"sky1", "sky1alt"}, {"sky2", "sky2alt"}, {"sky3", "sky3alt"}};
}  // namespace

C3DSky::C3DSky()
{
    SetTypeName("C3DSky");
    InitObject();
    SetObjectID(k3DSkyCode);
    SetDesignPhysicsActive(false);
    SetSavedInLevel(false);
}

C3DSky::~C3DSky() = default;

void C3DSky::InitObject()
{
    C3DObject::InitObject();
    // The 3-D object's set-up has just linked the world layer, so this must come after it.
    link_layer(SkyLayer);
    DisableCollision();
}

void C3DSky::UnInitObject()
{
    C3DObject::UnInitObject();
    CloseSkyDatabase();
}

void C3DSky::OpenSkyDatabase(const char* path)
{
    if (SkyStream) {
        // A stream without a database means an earlier InitDatabase gave none; it is tried again
        // on the same stream.
        if (!SkyDatabase)
            SkyDatabase = InitDatabase(SkyStream);
        return;
    }
    SkyStream = InitFileStream(path);
    if (SkyStream && SkyStream->isopen()) {
        SkyDatabase = InitDatabase(SkyStream);
    } else {
        // A sky file that is not there keeps no stream, so a later sky can still open.
        UnInitFileStream(SkyStream);
        SkyStream = nullptr;
    }
}

void C3DSky::CloseSkyDatabase()
{
    // The database goes first because it was made on the stream.
    UnInitDatabase(SkyDatabase);
    SkyDatabase = nullptr;
    UnInitFileStream(SkyStream);
    SkyStream = nullptr;
}

void C3DSky::InitSky(const char* path, bool alternative)
{
    SkyAlternative = alternative;
    OpenSkyDatabase(path);
    if (!SkyDatabase)
        return;
    SetShape(Load3DShape(SkyDatabase, 0));
    OMedia3DShape* shape = get_shape();
    if (!shape)
        return;
    for (OMedia3DMaterial* m : shape->get_materials()) {
        m->set_color({1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, 0.0f, 0.0f, 0.0f);
        if (!alternative)
            continue;
        for (const auto& sky : kSkies) {
            if (m->db_name() != sky[0])
                continue;
            // When the alternative canvas is not found, the material keeps its own texture.
            if (OMediaCanvas* canvas = LoadCanvasNamed(SkyDatabase, sky[1]))
                m->set_texture(canvas);
        }
    }
}

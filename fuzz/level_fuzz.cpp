// Reads arbitrary bytes as a level file, the way a level load does: the game type, then every
// object record into a new object or a persistent one, then the reset that follows a load. Each
// input starts from the same empty level, so no input leaves state for the next. What a load
// keeps must be sound: every object stands at a finite place, only the player carries the
// player's code, and a level code that is no game type builds nothing at all.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "game/player/PlayerInterface.h"
#include "game/shell/Editor.h"
#include "game/shell/LevelFile.h"
#include "toolkit/io/OMediaStreamOperators.h"

namespace {
bool Finite(const OMedia3DVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void CheckLevel(bool built)
{
    CObjectList::ForEach([](CGameObject* o) {
        if (!Finite(o->GetDesignPosition()) || !Finite(o->GetDesignRotation()))
            abort();
        if (o->ObjectID == kPlayerCode && dynamic_cast<CPlayerInterface*>(o) != ThePlayer)
            abort();
    });
    if (!built && CObjectList::Count() != 0)
        abort();
}

void TearDownLevel()
{
    UnInitObjects();
    CPhysics::Reset();
    ResetGameTypeGlobals();
    CloseAllDatabases();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitWorld();
    CPhysics::Reset();
    static CEditor shell;  // persistent objects are looked up through the shell
    std::atexit(ClosePermanentDatabases);  // as the game's shut-down does
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    OMediaMemStream stream(data, size);
    const bool built = ReadLevel(stream);
    if (built != (CurrentGame != nullptr))
        abort();
    CheckLevel(built);
    if (built)
        GameShell->ResetLevel();
    TearDownLevel();
    if (CObjectList::Count() != 0 || CurrentGame)
        abort();
    return 0;
}

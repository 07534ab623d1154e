#include "toolkit/app/OMediaInputEngine.h"

namespace {
OMediaEngine* makeEngine(long, OMediaWindow*) { return new OMediaInputEngine; }

// Known to the factory from the start: this unit is linked wherever the engine is used.
const bool sRegistered = [] {
    OMediaEngineFactory::get_factory()->register_engine(
        {omt_EngineKind::Input, omc_BestEngineID, 0, "Controllers", makeEngine});
    return true;
}();
}  // namespace

bool OMediaInputEngine::open_device(int index)
{
    (void)index;
    return false;
}

/*
 * Keeps one list of engine entries and answers lookups with a linear search on kind and id
 * together. The constructor enters the video engine, so it is there from the first get_factory
 * call on; others come through register_engine. Creation calls the function pointer stored in the
 * entry, and create_video_engine adds a type check on the result.
 */
#include "toolkit/video/OMediaEngineFactory.h"

#include "toolkit/video/OMediaVideoEngine.h"

namespace {
OMediaEngine* makeVideoEngine(long, OMediaWindow* window) { return new OMediaVideoEngine(window); }
}  // namespace

OMediaEngineFactory::OMediaEngineFactory()
{
    register_engine({omt_EngineKind::Video, omc_BestEngineID, 0, "Linux video", makeVideoEngine});
}

OMediaEngineFactory* OMediaEngineFactory::get_factory()
{
    static OMediaEngineFactory f;
    return &f;
}

void OMediaEngineFactory::register_engine(const EngineInfo& info)
{
    for (EngineInfo& e : mEngines)
        if (e.kind == info.kind && e.id == info.id) {
            // Overwriting in place keeps the entry's position, so get_engine_ids lists the id
            // once, where it first stood.
            e = info;
            return;
        }
    mEngines.push_back(info);
}

std::vector<long> OMediaEngineFactory::get_engine_ids(omt_EngineKind kind) const
{
    std::vector<long> ids;
    for (const EngineInfo& e : mEngines)
        if (e.kind == kind)
            ids.push_back(e.id);
    return ids;
}

uint32_t OMediaEngineFactory::get_engine_flags(omt_EngineKind kind, long id) const
{
    for (const EngineInfo& e : mEngines)
        if (e.kind == kind && e.id == id)
            return e.flags;
    return 0;
}

OMediaEngine* OMediaEngineFactory::create_engine(omt_EngineKind kind, long id, OMediaWindow* window)
{
    for (const EngineInfo& e : mEngines)
        if (e.kind == kind && e.id == id)
            return e.create ? e.create(id, window) : nullptr;
    return nullptr;
}

OMediaVideoEngine* OMediaEngineFactory::create_video_engine(long id, OMediaWindow* window)
{
    OMediaEngine* e = create_engine(omt_EngineKind::Video, id, window);
    // A null engine casts to null and then reaches delete, which does nothing for null.
    auto* video = dynamic_cast<OMediaVideoEngine*>(e);
    if (!video)
        delete e;  // something else registered under a video id
    return video;
}

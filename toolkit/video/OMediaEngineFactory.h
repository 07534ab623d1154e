// Makes the engines of a window by kind and id. Video id 6 is the best video engine (the only
// one here); the sound and input modules register theirs with their ids and flags.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class OMediaWindow;
class OMediaVideoEngine;

/// Base of every engine a factory makes.
class OMediaEngine {
public:
    virtual ~OMediaEngine() = default;
};

enum class omt_EngineKind { Video, Sound, Input };

inline constexpr long omc_BestEngineID = 6;

class OMediaEngineFactory {
public:
    using Creator = OMediaEngine* (*)(long id, OMediaWindow* window);
    struct EngineInfo {
        omt_EngineKind kind = omt_EngineKind::Video;
        long id = 0;
        uint32_t flags = 0;
        std::string name;
        Creator create = nullptr;
    };

    static OMediaEngineFactory* get_factory();

    /// Adds an engine; one of the same kind and id is replaced.
    void register_engine(const EngineInfo& info);
    /// Ids of a kind in registration order.
    std::vector<long> get_engine_ids(omt_EngineKind kind) const;
    /// 0 for an unknown engine.
    uint32_t get_engine_flags(omt_EngineKind kind, long id) const;
    /// A new engine (the caller owns it); null for an unknown id or when it cannot be made.
    OMediaEngine* create_engine(omt_EngineKind kind, long id, OMediaWindow* window);
    /// The video engine of that id for the window, attached to it; null for an unknown id.
    OMediaVideoEngine* create_video_engine(long id, OMediaWindow* window);

private:
    OMediaEngineFactory();
    std::vector<EngineInfo> mEngines;
};

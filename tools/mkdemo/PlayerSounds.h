// The player character's sounds in "omt/SoundEffects.omt": one short generated sound for each id
// the player plays, so every event of his is heard in the demo.
#pragma once
#include <cstdint>
#include <vector>

class OMediaOmtWriter;

namespace mkdemo {

struct PlayerSound {
    int32_t id;
    const char* name;  ///< the entry's name; the player plays "not available" by name
};

/// The player's sounds, by id.
const std::vector<PlayerSound>& PlayerSounds();

/// Adds them to the effects database being written.
void AddPlayerSounds(OMediaOmtWriter& w);

}  // namespace mkdemo

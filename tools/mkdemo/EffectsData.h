// The demo's effects: their pictures in "omt/sprites.omt", their models and textures under "ASE/"
// and "png/", their sounds in the effects database, and the effects placed in the lab.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdemo/AseWriter.h"
#include "tools/mkdemo/DemoLevels.h"

class OMediaOmtWriter;

namespace mkdemo {

inline constexpr int32_t kLeavesSound = 177;
inline constexpr int32_t kLightOnSound = 178;
inline constexpr int32_t kLightOffSound = 179;

/// Where the lab's effects stand (x, z), for the tests that walk to them.
inline constexpr float kLabLeavesX = -450, kLabLeavesZ = 650;
inline constexpr float kLabLightSwitchX = 450, kLabLightSwitchZ = 250;
/// The lamp post under the lab's light cone: shape 7 of "objects.omt".
inline constexpr int32_t kLampPostShape = 7;

/// The lamp post's model, on the four-colour texture of "objects.omt" (its material 1): a dark
/// green pole and a lantern open at the height of the beam, which turns inside it.
AseMesh LampPostMesh();

/// The glow (36), the smoke puff (37) and the five leaves pictures (45..49) of "sprites.omt".
void AddEffectSprites(OMediaOmtWriter& w);
/// The rustle of the leaves and the light's on and off.
void AddEffectSounds(OMediaOmtWriter& w);
/// Writes the effects' models and textures.
bool MakeEffectData(const std::filesystem::path& out, std::string* error);
/// Those files, relative to the program folder.
std::vector<std::string> EffectDataFiles();
/// The effects of the lab (LV5A).
std::vector<DemoObject> LabEffects();

}  // namespace mkdemo

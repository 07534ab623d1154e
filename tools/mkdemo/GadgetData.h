// The demo data of Tobin's gadgets: the models and textures of the jetpack flame, the rope, the
// shrink ray's beam and the pickup arrow; the bubble, baseball and target-cursor sprites; the
// gadget sounds; and the plate in the lab level that the grappling hook catches on.
#pragma once
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/mkdemo/AseWriter.h"
#include "toolkit/assets/OMediaCanvas.h"

class OMediaOmtWriter;

namespace mkdemo {

/// Writes the gadgets' ASE models and png textures under `out`.
bool MakeGadgetData(const std::filesystem::path& out, std::string* error);
/// The files MakeGadgetData writes, relative to `out`.
std::vector<std::string> GadgetDataFiles();
/// The ASE text of one gadget model ("fire.ase", ...); empty for another name.
std::string GadgetModelAse(const std::string& file);
/// Images 1 (bubble), 2 (baseball) and 8 (target cursor) of "retainedsprites.omt".
void AddGadgetSprites(OMediaOmtWriter& w);
/// The gadget sounds: 0 ray, 2 bubble, 10 throw, 31 hook, 34 reel, 192 hard landing, "zap".
void AddGadgetSounds(OMediaOmtWriter& w);
/// The gadget sound ids (the named one excepted).
std::vector<int32_t> GadgetSoundIds();

/// The hook plate of the lab level: a tall steel wall straight ahead of the start, on the
/// hook's 45-degree aim line, in its own material and texture.
inline constexpr int32_t kHookPlateMaterial = 210;
inline constexpr int32_t kHookPlateTexture = 970;
inline constexpr float kHookPlateZ = 1000.0f;  // its front face
/// Adds the plate's boxes to a terrain shape's mesh.
void AddHookPlate(AseMesh& mesh);
omt_Ref<OMediaCanvas> HookPlateTexture();
/// The manifest line of its material.
std::string HookPlateMaterial();

/// The gadget trial: the last save slot holds a game on the hub (LEV1, whose start greys no
/// gadget) with the gadgets of page 0 available, so that each can be chosen from the menu in
/// play: bubble, cloak, ray, robot dog, scooter, baseballs and hook (the rocket ship is not
/// built yet). Loaded from the save page like any saved game.
inline constexpr const char* kGadgetTrialSlotFile = "TobinGame10.tsk";
inline constexpr const char* kGadgetTrialLevelCode = "LEV1";
inline constexpr const char* kGadgetTrialStartPoint = "START1";
inline constexpr float kGadgetTrialEnergy = 100;
inline constexpr int32_t kGadgetTrialItems[] = {0, 1, 2, 3, 4, 5, 6, 7};
/// Writes `outDir`/TobinGame10.tsk with the game's own task-file writer. False (and `error`) on failure.
bool WriteGadgetTrialSlot(const std::string& outDir, std::ostream& log, std::string* error);

}  // namespace mkdemo

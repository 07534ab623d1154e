// The second chapter's other inhabitants and furnishings. In the alien base: a sphere, a
// translucent screen and a school door along the compound's west wall, the story pickups along
// its east wall, the flip-book sprite, the arrow and a projectile's glow by the gate, the engine's
// radius triggers and a waypoint, the big alien door in the yard, and on the field's east side the
// alien soldier (an armoured alien with a helmet and a gun arm), the spy (a captain in a red cape)
// and the fleet commander (tall, gold, with a crest). In the cave: the dino (a green lizard on four
// legs), the girl-eating plant (a pot, a stem and a snapping pink head), Ludovic (a shaggy purple
// beast) and the mutant fish (a bony, three-eyed fish). Their sequences under "ASE\" and textures
// under "png\" are boxes of our own.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoLevels.h"
#include "tools/mkdemo/FigureKit.h"

namespace mkdemo {

/// A place on the floor (x, z).
struct ExtraPlace {
    float x, z;
};
/// The aliens' corner of the base's field: east of the landing, clear of the cargo craft's round.
inline constexpr ExtraPlace kBaseAliens{21500, -3600};
/// The cave's creatures keep to its south-west, off the hazards and the arrival's way out.
inline constexpr ExtraPlace kCaveCreatures[4] = {{-1400, -1300}, {-400, -1400}, {-1500, -400}, {300, 1600}};

/// The objects the base adds to the lab's level, on its east wing.
std::vector<DemoObject> BaseExtras();
/// The creatures of "level3b.gam".
std::vector<DemoObject> CaveExtras();

std::vector<FigureSequenceFile> ExtraSequenceFiles();
/// Writes every sequence and texture of the aliens and the creatures under `out`.
bool MakeExtrasData(const std::filesystem::path& out, std::string* error);
/// The files MakeExtrasData writes, relative to `out`.
std::vector<std::string> ExtrasDataFiles();

}  // namespace mkdemo

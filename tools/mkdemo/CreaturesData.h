// The demo data of the small creatures: a kitten (an orange tabby with a raised tail), the three
// looks of the bird (a brown sparrow, a black vulture with a bare pink head and a white ruff, a
// dark bat with wide thin wings), each with its two sequences under "ASE\" and its texture; the
// pod (a green seed pod with dark ribs, shape 6 of "objects.omt"); the kitten's purr (sound 83);
// and their places: the kitten, chicks, a pod and sparrows in the hub, bats in the lab.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdemo/AseWriter.h"
#include "tools/mkdemo/DemoLevels.h"
#include "tools/mkdemo/FigureKit.h"

class OMediaOmtWriter;

namespace mkdemo {

/// Where the hub's kitten sits and its sparrows hover (x, y, z).
struct CreaturePlace {
    float x, y, z;
};
inline constexpr CreaturePlace kHubKitten{150, 0, 450};
inline constexpr CreaturePlace kHubSparrows[] = {{-120, 150, 450}, {60, 210, 600}};

std::vector<FigureSequenceFile> CreatureSequenceFiles();
/// The ASE text of one sequence; empty for a name not in the list.
std::string CreatureSequenceAse(const std::string& file);
/// Writes the sequences and the textures of the kitten and the three birds under `out`.
bool MakeCreaturesData(const std::filesystem::path& out, std::string* error);
/// The files MakeCreaturesData writes, relative to `out`.
std::vector<std::string> CreaturesDataFiles();
/// The pod's mesh on the props' texture of four quarters (green, grey, brown, dark green).
AseMesh PodMesh();
/// The kitten's purr into the effects database: sound 83, a loop.
void AddCreatureSounds(OMediaOmtWriter& w);
/// The kitten, chicks, the pod and the sparrows of the hub (LEV1).
std::vector<DemoObject> HubLevelCreatures();
/// The bats of the lab (LV5A).
std::vector<DemoObject> LabLevelCreatures();

}  // namespace mkdemo

// The demo's props: the pictures of the sprite props (trees, bushes, cacti, cones, the balloon),
// the shapes of "objects.omt" and "phone.omt", the models of the drill, flag, grill and hook, the
// balloon's pop, and the props placed in the hub and the yard, with a phone booth in each.
#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoLevels.h"

class OMediaOmtWriter;

namespace mkdemo {

/// Where the props the end-to-end test walks to stand (x, z).
struct PropPlace {
    float x, z;
};
inline constexpr PropPlace kHubBalloon{400, 600};
inline constexpr PropPlace kHubBooth{-700, -300};
inline constexpr PropPlace kHubBoothArrival{-700, 0};  // "PHONEBOOTH", 300 from the booth
inline constexpr PropPlace kYardBooth{700, 1500};
inline constexpr PropPlace kYardBoothArrival{700, 1200};

/// Adds the tree (16), the cone (41) and the balloon (50) to "omt/sprites.omt".
void AddPropSprites(OMediaOmtWriter& w);
/// Adds the bush (21) and the cactus (40) to "omt/icons.omt".
void AddPropIcons(OMediaOmtWriter& w);
/// Adds the balloon's pop (173) to the effects database.
void AddPropSounds(OMediaOmtWriter& w);
/// Packs "omt/objects.omt" and "omt/phone.omt" and writes the animated props' models.
bool MakePropsData(const std::filesystem::path& out, const std::filesystem::path& src, std::ostream& log,
                   std::string* error);
/// The files MakePropsData writes, relative to the program folder.
std::vector<std::string> PropsDataFiles();
/// The props of the hub (LEV1).
std::vector<DemoObject> HubLevelProps();
/// The props of the yard (LV1B).
std::vector<DemoObject> YardLevelProps();

}  // namespace mkdemo

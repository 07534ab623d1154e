// The demo's switches and buttons: the lever switch ("leverswitch.ase"), the push button
// ("buttonup.ase"/"buttondown.ase") on their shared "switch.png", the floor pad
// ("floorbuttonup.ase"/"floorbuttondown.ase", "floorbutton.png"), and where they stand in the hall.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoLevels.h"

namespace mkdemo {

/// Where the hall's switches and buttons stand (x, z).
struct SwitchPlace {
    float x, z;
};
inline constexpr SwitchPlace kHallSwitch{150, -550};     // works "DOOR2"
inline constexpr SwitchPlace kHallButton1{-100, -150};   // the pair that takes turns
inline constexpr SwitchPlace kHallButton2{-500, -150};
// The floor buttons in the order they light; the last, in front of "GATE1", opens it.
inline constexpr SwitchPlace kHallFloorButtons[3] = {{-1150, -450}, {-1150, -150}, {-700, 30}};
inline constexpr int32_t kFloorButtonRefusedSound = 80;  // pressed while dark
inline constexpr int32_t kPressSound = 117;              // the menu's click

/// Writes the three models and the two textures.
bool MakeSwitchesData(const std::filesystem::path& out, std::string* error);
/// The files MakeSwitchesData writes, relative to the program folder.
std::vector<std::string> SwitchesDataFiles();
/// The hall's switch, button pair and floor-button sequence (LV1A).
std::vector<DemoObject> HallLevelSwitches();

}  // namespace mkdemo

// The HUD's pictures ("omt/hud.omt"), drawn from the HUD's own layout tables: menu backgrounds
// with their item boxes where the rows put them, rollover and active pictures, the pop-up
// questions with their buttons, the bars, panels, fades, hint lines and bonus pictures.
#pragma once
#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "toolkit/assets/OMediaCanvas.h"

namespace mkdemo {

/// Every canvas the HUD asks for, by id.
std::map<int16_t, omt_Ref<OMediaCanvas>> HudPictures();

/// Writes "omt/hud.omt" into `outDir`.
bool MakeHud(const std::string& outDir, std::ostream& log, std::string* error);

}  // namespace mkdemo

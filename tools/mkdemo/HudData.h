// The HUD's pictures ("omt/hud.omt"), drawn from the HUD's own layout tables: the menu pages with
// their titles and, where the rows put them, the items that show only under the pointer; each
// item's plain and lit pictures with its words and icon; the questions with their Yes and No
// where the pointer answers; the panels behind the printed figures, the bars, fades, hint lines,
// gadget help and bonus pictures.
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

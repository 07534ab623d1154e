// The index.txt of an .omt archive: one object a line, `TYPE ID NAME PATH key=value...`, in
// stored order. NAME and PATH are "-" for none; spaces, '%' and control bytes in names, paths and
// values are written as %XX. Blank lines and lines starting with '#' are skipped.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/assets/OMediaDataBase.h"

class OMedia3DMaterial;

inline constexpr size_t omc_MaxIndexEntries = 1000000;

/// Every well-formed line, in order. Malformed lines are skipped; each adds one line to
/// `problems` ("line 7: bad id").
std::vector<OMediaDBEntry> omt_ParseOmtIndex(std::string_view text, std::vector<std::string>* problems = nullptr);
/// One line without its newline.
std::string omt_FormatOmtIndexLine(const OMediaDBEntry& entry);
std::string omt_EscapeIndexField(std::string_view raw);
/// False when a %XX escape is malformed.
bool omt_UnescapeIndexField(std::string_view field, std::string& out);

/// Sets a material from its index attributes (color, weights, blend, mode, light, flags, period);
/// `textureId` gets texture= (-1 without). Unknown keys and bad values are listed in `problems`
/// and leave their setting as it was; false when there was any.
bool omt_ReadMaterialAttributes(const std::map<std::string, std::string>& attributes, OMedia3DMaterial& material,
                                int32_t& textureId, std::vector<std::string>* problems = nullptr);

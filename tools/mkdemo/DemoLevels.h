// The demo story's level files, built with the game's own classes and written by the game's own
// level writer: a table of levels, each a level code and the objects placed in it.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace mkdemo {

/// One named property value, as text ("3", "1.5", "icons.omt").
struct DemoProperty {
    const char* name;
    std::string value;
};

/// One object placed in a level: its type code, tag, position and properties.
struct DemoObject {
    const char* code;  // four characters
    const char* tag;
    float x, y, z;
    std::vector<DemoProperty> properties;
};

struct DemoLevel {
    const char* file;  // under "gam/"
    const char* code;  // the level's game type
    std::vector<DemoObject> objects;
};

/// The demo levels in the order they are written.
std::vector<DemoLevel> DemoLevels();

/// Writes every demo level into `outDir`/gam with the game's level writer. The databases the
/// levels name must be in `outDir` already. False (and `error`) when one cannot be written.
bool WriteDemoLevels(const std::string& outDir, std::ostream& log, std::string* error);

}  // namespace mkdemo

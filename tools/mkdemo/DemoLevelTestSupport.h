// Test helper: looking up what a demo level places, by tag and by property name.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "tools/mkdemo/DemoLevels.h"

namespace demo_level_test {

/// The object of that tag; null when none.
inline const mkdemo::DemoObject* Find(const std::vector<mkdemo::DemoObject>& objects, const std::string& tag)
{
    for (const auto& o : objects)
        if (tag == o.tag)
            return &o;
    return nullptr;
}

/// The value the object gives the property; empty when it gives none.
inline std::string Prop(const mkdemo::DemoObject& o, const char* name)
{
    for (const auto& p : o.properties)
        if (std::string(p.name) == name)
            return p.value;
    return {};
}

/// The level of that file among the demo's levels; null when none.
inline const mkdemo::DemoLevel* LevelOf(const std::string& file)
{
    static const std::vector<mkdemo::DemoLevel> levels = mkdemo::DemoLevels();
    for (const mkdemo::DemoLevel& l : levels)
        if (file == l.file)
            return &l;
    return nullptr;
}

/// The object of that class code and tag in the level; null when none.
inline const mkdemo::DemoObject* Find(const mkdemo::DemoLevel& level, const char* code, const std::string& tag)
{
    for (const mkdemo::DemoObject& o : level.objects)
        if (std::strcmp(o.code, code) == 0 && tag == o.tag)
            return &o;
    return nullptr;
}

}  // namespace demo_level_test

// Test helper: looking up what a demo level places, by tag and by property name.
#pragma once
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

}  // namespace demo_level_test

// The player as the task files see it, until the player character exists: an object tagged
// "TOB1" with a "StartPoint" text field. Used by tests and the demo generator.
#pragma once
#include <cstdio>

#include "game/objects/ObjectProperty.h"
#include "game/objects/TaskObject.h"
#include "game/tasks/TaskFile.h"

class CPlayerStandIn : public CTaskObject {
public:
    explicit CPlayerStandIn(const char* startPoint = "none")
    {
        std::snprintf(ObjectTag, sizeof ObjectTag, "%s", kPlayerTag);
        std::snprintf(TaskName, sizeof TaskName, "%s", "none");
        std::snprintf(StartPoint, sizeof StartPoint, "%s", startPoint);
        AddProperty(kStartPointProperty, StartPoint, EDIT_ALPHA);
        SetSavedInLevel(false);
    }

    char StartPoint[kStartPointSize];
};

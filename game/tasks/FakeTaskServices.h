// Test stand-in for the HUD's hint panel and the task-file reader: calls recorded, the load answer
// set by the test, and an optional probe that runs inside each call. Installed for its lifetime.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/tasks/TaskServices.h"

class CFakeTaskServices : public CTaskServices {
public:
    CFakeTaskServices() { SetTaskServices(this); }
    ~CFakeTaskServices() override { SetTaskServices(nullptr); }

    void ShowHint(int32_t hint, bool show) override
    {
        hints.push_back({hint, show});
        if (duringHint)
            duringHint();
    }
    bool TaskGameLoad(const char* file) override
    {
        loads.push_back(file ? file : "");
        if (duringLoad)
            duringLoad();
        return loadAnswer;
    }
    void TaskGameLoadFailed(const char* file) override { failures.push_back(file ? file : ""); }

    struct Hint {
        int32_t hint;
        bool show;
    };
    bool loadAnswer = true;
    std::function<void()> duringHint;  // runs inside ShowHint
    std::function<void()> duringLoad;  // runs inside TaskGameLoad
    std::vector<Hint> hints;
    std::vector<std::string> loads;
    std::vector<std::string> failures;  // loads reported as failed
};

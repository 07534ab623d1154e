// Radius triggers: a sphere around the trigger's position that watches an explicit list of
// objects and reports, once per crossing, when one comes inside its radius (ObjectEntered) or
// goes back outside (ObjectLeft). The timer variant also measures the time since a watched
// object first came inside. Both stand on the scene light, whose properties they carry.
//
// A watched object that is deleted leaves every watch list at once, so a trigger never touches
// an object that is gone.
#pragma once
#include <cstdint>
#include <vector>

#include "game/objects/3DLight.h"

inline constexpr int32_t kTriggerCode = omt_FourCCFrom("TRIG");
inline constexpr int32_t kTriggerTimerCode = omt_FourCCFrom("TRIT");

/// One watched object of a trigger.
struct WatchedObject {
    uint8_t inside = 0;             // 1 while within the radius
    CGameObject* object = nullptr;  // not owned
};

class CTrigger : public C3DLight {
public:
    CTrigger();
    ~CTrigger() override;

    /// Appends a record (outside) and returns the number of records. The same object twice
    /// gives two independent records; null is refused.
    virtual int32_t AddWatchedObject(CGameObject* object);

    /// The radius test for every record, in the order added. No task behaviour runs.
    void Update(float dt) override;
    void ObjectEntered(CGameObject* object) override { CGameObject::ObjectEntered(object); }

    const std::vector<WatchedObject>& WatchList() const { return mWatchList; }

    float TriggerRadius = 10.0f;  // world units; inside while the distance is below it
    int32_t WatchCount = 0;       // records in the watch list

private:
    static void ForgetObject(CGameObject* gone);

    std::vector<WatchedObject> mWatchList;
    int mWalking = 0;       // Update is walking the list: removals leave holes
    bool mHoles = false;
};

class CTriggerTimer : public CTrigger {
public:
    CTriggerTimer();
    ~CTriggerTimer() override;

    /// Stops the timer and sets the time to 0 (the base reset does not run).
    void ResetObject() override;
    void Update(float dt) override;  ///< the radius test, then the clock while running
    /// The first entry starts the clock; every later one restarts it from 0.
    void ObjectEntered(CGameObject* object) override;

    uint8_t Running = 0;
    float Elapsed = 0.0f;  // s since the first entry (or the last restart)
    int16_t TimerValue1 = 0;
    int16_t TimerValue2 = 60;
};

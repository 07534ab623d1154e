// Test stand-in for the services the object model asks of other modules: answers set by the test,
// calls recorded. Installed for its lifetime.
#pragma once
#include <set>
#include <vector>

#include "game/objects/ObjectServices.h"
#include "toolkit/core/OMedia3DVector.h"

class CFakeObjectServices : public CObjectServices {
public:
    CFakeObjectServices() { SetObjectServices(this); }
    // Goes back to no services instead of restoring earlier ones, so the lifetimes of two
    // instances must not overlap.
    ~CFakeObjectServices() override { SetObjectServices(nullptr); }

    int32_t TouchSound(TouchSoundKind kind, CGameObject* self, CGameObject* other) override
    {
        // Recorded before the answer is chosen, so a question shows up even when the answer is -1.
        questions.push_back({kind, self, other});
        return kind == TouchSoundKind::Touch ? touchAnswer : kind == TouchSoundKind::Touching ? touchingAnswer : untouchAnswer;
    }
    bool IsChannelPlaying(int32_t channel) override { return playing.count(channel) != 0; }
    void StopSoundsOfObject(CGameObject* object) override { stoppedSoundsOf.push_back(object); }
    void SlideAgainstWorld(CGameObject* object, OMedia3DVector& position, const OMedia3DVector& step, bool edges) override
    {
        // Stored before the offset is added, so `from` keeps the place where the slide began.
        slides.push_back({object, position, step, edges});
        position += slideOffset;
    }
    void RemoveFromCollisionWorld(CGameObject* object) override { removedFromWorld.push_back(object); }
    bool ShellInEditMode() override { return editMode; }

    struct Question {
        TouchSoundKind kind;
        CGameObject* self;
        CGameObject* other;
    };
    struct Slide {
        CGameObject* object;
        OMedia3DVector from, step;
        bool edges;
    };

    // -1 leaves the object's channel free, so by default the next contact asks again.
    int32_t touchAnswer = -1, touchingAnswer = -1, untouchAnswer = -1;
    std::set<int32_t> playing;
    OMedia3DVector slideOffset{0, 0, 0, 0};
    bool editMode = false;

    std::vector<Question> questions;
    // An object's destructor reports itself here and in removedFromWorld, so entries may outlive
    // their objects: compare them, but do not dereference them.
    std::vector<CGameObject*> stoppedSoundsOf;
    std::vector<Slide> slides;
    std::vector<CGameObject*> removedFromWorld;
};

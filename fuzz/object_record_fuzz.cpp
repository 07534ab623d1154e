// Reads arbitrary bytes as a game object's record, the way the level loader does, then checks
// that every text field is still terminated inside its field and that what the object writes
// back reads into a fresh object field for field.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/objects/ObjectList.h"
#include "game/objects/TaskObject.h"
#include "toolkit/io/OMediaStreamOperators.h"

namespace {
// A task object with a property of every type, and a short text to test cutting.
class CFuzzObject : public CTaskObject {
public:
    CFuzzObject() { InitObject(); }
    void InitObject() override
    {
        CTaskObject::InitObject();
        AddProperty("Nothing", mNothing, EDIT_NONE);
        AddProperty("Flag", mFlag, EDIT_BOOL);
        AddProperty("Speed", mSpeed, EDIT_FLOAT);
        AddProperty("Mode", mMode, EDIT_SPECIFIC);
        AddProperty("Empty", mNothing, EDIT_EMPTY);
        AddProperty("Count", mCount, EDIT_LONG);
        AddProperty("Short", mShort, EDIT_ALPHA);
    }
    bool sameFields(const CFuzzObject& o) const
    {
        return !std::strcmp(ObjectTag, o.ObjectTag) && !std::strcmp(TaskName, o.TaskName) &&
               !std::strcmp(mShort, o.mShort) && RotateToDest == o.RotateToDest && ObjectID == o.ObjectID &&
               !std::memcmp(&Design.Position, &o.Design.Position, sizeof Design.Position) &&
               !std::memcmp(&Design.Rotation, &o.Design.Rotation, sizeof Design.Rotation) && Debug == o.Debug &&
               mFlag == o.mFlag && !std::memcmp(&mSpeed, &o.mSpeed, 4) && mMode == o.mMode && mCount == o.mCount;
    }
    bool textsTerminated() const
    {
        return strnlen(ObjectTag, sizeof ObjectTag) < sizeof ObjectTag &&
               strnlen(TaskName, sizeof TaskName) < sizeof TaskName && strnlen(mShort, sizeof mShort) < sizeof mShort;
    }

private:
    int32_t mNothing = 0;
    uint8_t mFlag = 0;
    float mSpeed = 0;
    int32_t mMode = 0, mCount = 0;
    char mShort[8] = "short";
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        CFuzzObject a;
        OMediaMemStream in(data, size);
        a.read_class(in);
        if (!a.textsTerminated())
            abort();

        OMediaMemStream out;
        out << a.NumProperties;
        a.write_class(out);
        out.setposition(0);
        CFuzzObject b;
        b.read_class(out);
        if (out.failed() || out.bytes_left() != 0 || !b.sameFields(a))
            abort();
    }
    if (CObjectList::Count() != 0)
        abort();
    return 0;
}

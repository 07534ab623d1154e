// Owners of child objects (rocks, puffs, mines) hear of a child leaving the object list before
// them, so they never use it again.
#pragma once
#include <algorithm>
#include <vector>

#include "game/objects/ObjectList.h"

/// Every live Owner; Owner::ForgetObject(CGameObject*) is called for each removed object.
template <class Owner>
class CChildOwners {
public:
    static void Add(Owner* owner)
    {
        AddObjectRemovedListener(&Gone);
        List().push_back(owner);
    }
    static void Remove(Owner* owner) { std::erase(List(), owner); }

private:
    static std::vector<Owner*>& List()
    {
        static std::vector<Owner*> list;
        return list;
    }
    static void Gone(CGameObject* gone)
    {
        for (Owner* o : List())
            o->ForgetObject(gone);
    }
};

/// Clears every slot that holds `gone`.
template <class T, size_t N>
void ForgetChild(T* (&slots)[N], CGameObject* gone)
{
    for (T*& slot : slots)
        if (slot && static_cast<CGameObject*>(slot) == gone)
            slot = nullptr;
}

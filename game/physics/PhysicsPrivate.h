// What the parts of the collision world share and nobody else uses.
#pragma once

namespace CPhysics {

extern int ListWalks;       // > 0 while a walk over ObjectList runs
extern bool ListHasHoles;   // entries were nulled during a walk
/// Drops the holes a walk left, once no walk runs.
void CompactObjectList();

/// Keeps ObjectList's indices valid while it lives: removals leave holes until the last walk ends.
struct SListWalk {
    SListWalk() { ++ListWalks; }
    ~SListWalk()
    {
        --ListWalks;
        CompactObjectList();
    }
    SListWalk(const SListWalk&) = delete;
    SListWalk& operator=(const SListWalk&) = delete;
};

}  // namespace CPhysics

struct PolyRecord;

namespace CPhysics {

/// The record of the last ray test's hit (HitPolygon's), or null.
extern const PolyRecord* HitRecord;

}  // namespace CPhysics

/*
 * Looks up morph sequences by index; get_frame_count() goes through get_sequence(), so one range
 * check serves both and a bad index gives 0.
 */
#include "toolkit/assets/OMedia3DMorphAnimDef.h"

const OMedia3DMorphSequence* OMedia3DMorphAnimDef::get_sequence(long index) const
{
    if (index < 0 || index >= long(mSequences.size()))
        return nullptr;
    return &mSequences[size_t(index)];
}

long OMedia3DMorphAnimDef::get_frame_count(long index) const
{
    const OMedia3DMorphSequence* s = get_sequence(index);
    return s ? s->get_frame_count() : 0;
}

/*
 * Turns elapsed time into blended vertices. update_logic moves mTime forward in seconds,
 * frame_position converts it to a fractional frame number at the sequence's rate, and
 * get_draw_vertices mixes the two neighbouring frames into mBlended. Without a definition, a
 * sequence or frames that fit the shape, the shape's own vertices are returned.
 */
#include "toolkit/scene/OMedia3DMorphAnim.h"

#include <cmath>

void OMedia3DMorphAnim::set_anim_def(OMedia3DMorphAnimDef* def)
{
    mDef = def;
    mTime = 0;
}

void OMedia3DMorphAnim::set_current_sequence(long index)
{
    mSequence = index;
    mTime = 0;
}

const OMedia3DMorphSequence* OMedia3DMorphAnim::sequence() const
{
    return mDef ? mDef->get_sequence(mSequence) : nullptr;
}

// With 4 frames at 10 a second and mTime at 0.35 the position is about 3.5 when looping, but is
// held at 3 when playing once. A rate of zero or less counts as 30.
double OMedia3DMorphAnim::frame_position(long frames) const
{
    const OMedia3DMorphSequence* s = sequence();
    double fps = (s && s->frames_per_second > 0) ? s->frames_per_second : 30.0;
    double pos = double(mTime) * fps;
    if (frames <= 1)
        return 0;
    if (mFlag == omsf_PlayOnce)
        return pos >= double(frames - 1) ? double(frames - 1) : pos;
    return std::fmod(pos, double(frames));
}

long OMedia3DMorphAnim::get_current_frame() const
{
    const OMedia3DMorphSequence* s = sequence();
    if (!s || s->frames.empty())
        return 0;
    return long(frame_position(s->get_frame_count()));
}

void OMedia3DMorphAnim::update_logic(float millisecs)
{
    OMedia3DShapeElement::update_logic(millisecs);
    if (mAnimPaused)
        return;
    const OMedia3DMorphSequence* s = sequence();
    if (!s)
        return;
    if (mTimeBased) {
        if (millisecs > 0)
            mTime += millisecs * 0.001f;
    } else {
        float fps = s->frames_per_second > 0 ? s->frames_per_second : 30.0f;
        // Adding one frame's length in seconds lets both modes share mTime: at 10 frames a second
        // a pass adds 0.1, whatever millisecs says.
        mTime += 1.0f / fps;
    }
    // A looping sequence keeps its time within one cycle so float precision never runs out.
    if (mFlag != omsf_PlayOnce && s->frames_per_second > 0 && s->get_frame_count() > 0) {
        float cycle = float(s->get_frame_count()) / s->frames_per_second;
        if (mTime >= cycle)
            mTime = std::fmod(mTime, cycle);
    }
}

const std::vector<OMedia3DVector>* OMedia3DMorphAnim::get_draw_vertices()
{
    const std::vector<OMedia3DVector>* own = OMedia3DShapeElement::get_draw_vertices();
    const OMedia3DMorphSequence* s = sequence();
    if (!own || !s || s->frames.empty())
        return own;
    const long frames = s->get_frame_count();
    const double pos = frame_position(frames);
    const long f0 = long(pos);
    // After the last frame a loop blends towards frame 0, while a sequence played once pairs the
    // last frame with itself and so stands still.
    const long f1 = (mFlag == omsf_PlayOnce) ? (f0 + 1 < frames ? f0 + 1 : f0) : (f0 + 1) % frames;
    const float t = float(pos - double(f0));
    const auto& a = s->frames[size_t(f0)].vertices;
    const auto& b = s->frames[size_t(f1)].vertices;
    // Frames made for another shape would index past its vertices: show the shape unmoved.
    if (a.size() != own->size() || b.size() != own->size())
        return own;
    mBlended.resize(a.size());
    for (size_t i = 0; i < a.size(); ++i)
        mBlended[i] = OMedia3DVector(a[i].x + (b[i].x - a[i].x) * t, a[i].y + (b[i].y - a[i].y) * t,
                                     a[i].z + (b[i].z - a[i].z) * t, 1);
    // The result points into a member buffer that the next blend overwrites.
    return &mBlended;
}

// A shape element whose vertices follow a morph-animation definition: one sequence at a time,
// played by time (frames per second of the sequence) or one frame a pass, drawn interpolated
// between neighbouring frames. Sequence flag 0 plays once and holds the last frame; 1 loops.
#pragma once
#include <vector>

#include "toolkit/assets/OMedia3DMorphAnimDef.h"
#include "toolkit/scene/OMedia3DShapeElement.h"

inline constexpr int omsf_PlayOnce = 0;
inline constexpr int omsf_Loop = 1;

class OMedia3DMorphAnim : public OMedia3DShapeElement {
public:
    OMedia3DMorphAnim() = default;

    // ---- definition and sequence
    /// Null clears it; the element then draws its shape as it is. Restarts the current sequence.
    void set_anim_def(OMedia3DMorphAnimDef* def);
    OMedia3DMorphAnimDef* get_anim_def() const { return mDef.get(); }
    /// Selects a sequence of the definition and restarts it; an index the definition lacks draws
    /// the shape as it is.
    void set_current_sequence(long index);
    long get_current_sequence() const { return mSequence; }
    void set_sequence_flag(int flag) { mFlag = flag; }
    int get_sequence_flag() const { return mFlag; }

    // ---- play
    /// On: update_logic advances by the elapsed time. Off: one frame a pass.
    void set_time_based(bool on) { mTimeBased = on; }
    bool is_time_based() const { return mTimeBased; }
    void pause_anim(bool pause) { mAnimPaused = pause; }
    bool anim_paused() const { return mAnimPaused; }
    /// The game's animation setting (stored; it does not change how the element plays).
    void set_anim_setting(int v) { mSetting = v; }
    int get_anim_setting() const { return mSetting; }

    /// The frame shown now (the earlier of the two being interpolated); 0 without a sequence.
    long get_current_frame() const;
    /// Seconds since the sequence started (paused time not counted).
    float get_anim_time() const { return mTime; }
    void set_anim_time(float seconds) { mTime = seconds < 0 ? 0 : seconds; }

    void update_logic(float millisecs) override;
    const std::vector<OMedia3DVector>* get_draw_vertices() override;

private:
    const OMedia3DMorphSequence* sequence() const;
    /// Frame position in frames (whole part = frame, fraction = blend to the next one).
    double frame_position(long frames) const;

    omt_Ref<OMedia3DMorphAnimDef> mDef;
    long mSequence = 0;
    int mFlag = omsf_Loop;
    bool mTimeBased = false;
    bool mAnimPaused = false;
    int mSetting = 0;
    float mTime = 0;  // s
    std::vector<OMedia3DVector> mBlended;  // reused each pass
};

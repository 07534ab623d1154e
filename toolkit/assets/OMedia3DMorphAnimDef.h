// A morph-animation definition ('A3dm'): sequences of frames, each frame the positions of all
// vertices of the shape it animates. A morph element interpolates between neighbouring frames.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaDBObject.h"
#include "toolkit/core/OMedia3DVector.h"

struct OMedia3DMorphFrame {
    std::vector<OMedia3DVector> vertices;  ///< one point per vertex of the shape, w = 1
};

struct OMedia3DMorphSequence {
    std::string name;                         ///< the source it came from (for traces)
    float frames_per_second = 30.0f;          ///< playback rate of the frames
    std::vector<OMedia3DMorphFrame> frames;
    long get_frame_count() const { return long(frames.size()); }
};

class OMedia3DMorphAnimDef : public OMediaDBObject {
public:
    omt_FourCC db_type() const override { return ommt_MorphAnim; }

    std::vector<OMedia3DMorphSequence>& sequences() { return mSequences; }
    const std::vector<OMedia3DMorphSequence>& sequences() const { return mSequences; }
    long get_sequence_count() const { return long(mSequences.size()); }
    /// Frames of sequence `index`; 0 when out of range.
    long get_frame_count(long index) const;
    const OMedia3DMorphSequence* get_sequence(long index) const;  ///< null when out of range

    /// The vertex count every frame has (that of the shape it was made for).
    uint32_t get_vertex_count() const { return mVertexCount; }
    void set_vertex_count(uint32_t n) { mVertexCount = n; }

    /// The shape these frames move (the converter adds sequences to the definition of a shape).
    OMedia3DShape* get_shape() const { return mShape.get(); }
    void set_shape(OMedia3DShape* s) { mShape = s; }

private:
    omt_Ref<OMedia3DShape> mShape;
    std::vector<OMedia3DMorphSequence> mSequences;
    uint32_t mVertexCount = 0;
};

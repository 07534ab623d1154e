// The mechanics shared by the demo's box figures (the player, Arvo, the robot dog, the enemies):
// parts turned about pivots, a sequence written as an ASE file of animated boxes, the table of a
// figure's sequence files, and writing the generated files. Each figure keeps its own parts, poses
// and colours.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "tools/mkdemo/AseWriter.h"
#include "toolkit/core/OMedia3DVector.h"

namespace mkdemo {

/// `p` turned by `a` radians about the x axis through `pivot` (positive takes -y toward -z).
OMedia3DVector TurnAboutX(const OMedia3DVector& p, const OMedia3DVector& pivot, float a);
/// `p` turned by `a` radians about the y axis through `pivot` (positive takes +x toward -z).
OMedia3DVector TurnAboutY(const OMedia3DVector& p, const OMedia3DVector& pivot, float a);

/// Frame k's angle round a cycle of `frames`, a quarter step on: a two-frame sequence shows both
/// ends of its swing.
float FramePhase(int k, int frames);

/// Writes `bytes` to `path`, making its folder; false with the error set when it cannot.
bool WriteBytes(const std::filesystem::path& path, const std::string& bytes, std::string* error);

/// One sequence of a box figure as ASE text: `frames` frames (at least one), 4 frames of 160 ticks
/// apart; each box is placed frame by frame, a one-frame sequence is a still pose.
class BoxFigureAse {
public:
    /// Where frame k puts a vertex of the box at rest.
    using Place = std::function<OMedia3DVector(int k, const OMedia3DVector& v)>;
    explicit BoxFigureAse(int frames);
    void add_box(const char* name, const OMedia3DVector& lo, const OMedia3DVector& hi, float u0, float v0, float u1,
                 float v1, const Place& place);
    const std::string& text() const { return mWriter.text(); }

private:
    int mFrames;
    AseWriter mWriter;
};

/// A part of a figure that turns about x through its pivot: its box and texture rectangle.
struct PivotPart {
    const char* name;
    OMedia3DVector lo, hi;
    OMedia3DVector pivot;
    float u0, v0, u1, v1;
};

/// A part of a figure that turns about x through its pivot with its joint: its box, texture
/// rectangle and the joint (an index into its pose's angles).
struct JointPart {
    const char* name;
    OMedia3DVector lo, hi;
    OMedia3DVector pivot;
    float u0, v0, u1, v1;
    int joint;
};

/// A part of a figure that turns about x (or y) through its pivot: its box and texture rectangle.
struct AxisPart {
    const char* name;
    OMedia3DVector lo, hi;
    OMedia3DVector pivot;
    bool aboutY;
    float u0, v0, u1, v1;
};

/// Every part of a figure (each with `name`, `lo`, `hi` and its texture rectangle `u0`, `v0`, `u1`,
/// `v1`) as a box placed by `place(part index, k, vertex)`.
template <class Parts, class PlaceFn>
std::string BoxFigure(int frames, const Parts& parts, PlaceFn place)
{
    BoxFigureAse w(frames);
    size_t p = 0;
    for (const auto& part : parts) {
        w.add_box(part.name, part.lo, part.hi, part.u0, part.v0, part.u1, part.v1,
                  [&, p](int k, const OMedia3DVector& v) { return place(p, k, v); });
        ++p;
    }
    return w.text();
}

/// A pose of a figure of AxisParts: per part a resting angle and a swing (radians), a bob, a
/// shrink toward the feet over the sequence (0.7: the last frame at 30 %; negative grows from
/// small), and where the feet are.
template <size_t MaxParts>
struct ShrinkPose {
    const char* file;
    int frames;
    std::span<const AxisPart> parts;
    float base[MaxParts];
    float swing[MaxParts];
    float bob = 0;
    float shrink = 0;
    float foot = -60;
};

template <size_t MaxParts>
std::string ShrinkPoseAse(const ShrinkPose<MaxParts>& pose)
{
    const int frames = std::max(1, pose.frames);
    return BoxFigure(frames, pose.parts, [&](size_t p, int k, const OMedia3DVector& v) {
        const AxisPart& part = pose.parts[p];
        const float phase = FramePhase(k, frames);
        const float a = pose.base[p] + pose.swing[p] * std::sin(phase);
        const float lift = pose.bob * std::sin(phase);
        const float along = frames > 1 ? float(k) / float(frames - 1) : 1.0f;
        // A negative shrink grows: from (1 + shrink) of full size at the first frame to full.
        const float scale = pose.shrink >= 0 ? 1.0f - pose.shrink * along : 1.0f + pose.shrink * (1.0f - along);
        OMedia3DVector q = part.aboutY ? TurnAboutY(v, part.pivot, a) : TurnAboutX(v, part.pivot, a);
        q.x *= scale;
        q.z *= scale;
        q.y = (q.y - pose.foot) * scale + pose.foot + lift;
        return q;
    });
}

/// A pose of a figure of joints: per joint a resting angle and a swing (radians about x), a bob
/// height, a squash of the whole figure toward the feet and a swell of the body.
template <size_t Joints>
struct SquashPose {
    const char* file;
    int frames;
    float base[Joints];
    float swing[Joints];
    float bob = 0;
    float squash = 0;
    float swell = 0;
};

/// One sequence file of a figure: its name under "ASE\" and its frame count.
struct FigureSequenceFile {
    const char* file;
    int frames;
};

/// A figure's table of poses (each with `file` and `frames`) and how a pose becomes ASE text.
template <class Pose>
class FigureSequences {
public:
    FigureSequences(std::span<const Pose> poses, std::string (*ase)(const Pose&)) : mPoses(poses), mAse(ase) {}

    std::vector<FigureSequenceFile> files() const
    {
        std::vector<FigureSequenceFile> out;
        for (const Pose& p : mPoses)
            out.push_back({p.file, p.frames});
        return out;
    }
    /// Empty for a name not in the table.
    std::string ase(const std::string& file) const
    {
        for (const Pose& p : mPoses)
            if (file == p.file)
                return mAse(p);
        return {};
    }
    /// Every sequence under out/"ASE".
    bool write(const std::filesystem::path& out, std::string* error) const
    {
        for (const Pose& p : mPoses)
            if (!WriteBytes(out / "ASE" / p.file, mAse(p), error))
                return false;
        return true;
    }
    /// "ASE/<file>" of every sequence, relative to the program folder.
    std::vector<std::string> paths() const
    {
        std::vector<std::string> out;
        for (const Pose& p : mPoses)
            out.push_back(std::string("ASE/") + p.file);
        return out;
    }

private:
    std::span<const Pose> mPoses;
    std::string (*mAse)(const Pose&);
};

}  // namespace mkdemo

// The mechanics shared by the demo's box figures (the player, Arvo, the robot dog, the enemies):
// parts turned about pivots, a sequence written as an ASE file of animated boxes, the table of a
// figure's sequence files, and writing the generated files. Each figure keeps its own parts, poses
// and colours.
#pragma once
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

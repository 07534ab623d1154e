/*
 * Turns vertices about pivots and builds animated box scenes as ASE text. The BoxFigureAse
 * constructor fixes the frame count and scene length, and each add_box then passes the resting
 * corners through its place callback to the shared writer. WriteBytes puts finished bytes on disk.
 */
#include "tools/mkdemo/FigureKit.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace mkdemo {
namespace fs = std::filesystem;
using V = OMedia3DVector;

namespace {
constexpr int kStep = 4, kTicks = 160;
}

V TurnAboutX(const V& p, const V& pivot, float a)
{
    const float y = p.y - pivot.y, z = p.z - pivot.z;
    return {p.x, pivot.y + y * std::cos(a) - z * std::sin(a), pivot.z + y * std::sin(a) + z * std::cos(a), 1};
}

V TurnAboutY(const V& p, const V& pivot, float a)
{
    const float x = p.x - pivot.x, z = p.z - pivot.z;
    return {pivot.x + x * std::cos(a) + z * std::sin(a), p.y, pivot.z - x * std::sin(a) + z * std::cos(a), 1};
}

float FramePhase(int k, int frames)
{
    // For two frames the angles are 45 and 225 degrees, with sines of 0.71 and -0.71; without the
    // quarter both sines would be zero.
    return 2 * std::numbers::pi_v<float> * (float(k) + 0.25f) / float(frames);
}

bool WriteBytes(const fs::path& path, const std::string& bytes, std::string* error)
{
    std::error_code ec;
    // The error code keeps this from throwing; a missing folder shows up as a failed stream below.
    fs::create_directories(path.parent_path(), ec);
    std::ofstream f(path, std::ios::binary);
    f << bytes;
    if (f.good())
        return true;
    if (error)
        *error = "cannot write " + path.string();
    return false;
}

BoxFigureAse::BoxFigureAse(int frames) : mFrames(std::max(1, frames))
{
    mWriter.scene(0, (mFrames - 1) * kStep, 30, kTicks);
}

void BoxFigureAse::add_box(const char* name, const V& lo, const V& hi, float u0, float v0, float u1, float v1,
                           const Place& place)
{
    AseMesh m;
    m.add_box(lo, hi, 0, u0, v0, u1, v1);
    auto placed = [&](int k) {
        std::vector<V> pos;
        for (const V& v : m.vertices)
            pos.push_back(place(k, v));
        return pos;
    };
    std::vector<std::vector<V>> anim;
    // A still pose leaves anim empty and bakes the placement into the mesh itself.
    if (mFrames > 1)
        for (int k = 0; k < mFrames; ++k)
            anim.push_back(placed(k));
    else
        m.vertices = placed(0);
    mWriter.add_object(name, m, anim, long(kStep) * kTicks);
}

}  // namespace mkdemo

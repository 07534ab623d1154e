// Test helper: a generated figure sequence as the game's converter reads it, from "ASE\" of the
// current folder.
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/objects/3DAnimated.h"
#include "game/objects/SceneTestSupport.h"
#include "toolkit/assets/OMedia3DMorphAnimDef.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaASEConverter.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/io/OMediaFileStream.h"

namespace figure_test {

/// A scene over a folder where `Make` wrote a figure's data, the shared animation database
/// fresh before and after.
template <bool (*Make)(const std::filesystem::path&, std::string*)>
class FigureDataTest : public scene_test::SceneTest {
protected:
    explicit FigureDataTest(const std::string& tag) : SceneTest(tag) {}
    void SetUp() override
    {
        SceneTest::SetUp();
        C3DAnimated::ResetSharedDatabaseForTest();
        std::string error;
        ASSERT_TRUE(Make(mFolder.dir(), &error)) << error;
    }
    void TearDown() override
    {
        SceneTest::TearDown();
        C3DAnimated::ResetSharedDatabaseForTest();
    }
};

/// The vertices of every frame of a converted sequence (one for a still pose); none when it does
/// not load.
inline std::vector<std::vector<OMedia3DVector>> ConvertedFrames(const std::string& file)
{
    OMediaASEConverter::clear_cache();
    OMediaDataBase shared;
    omt_Ref<OMedia3DShape> shape;
    OMediaFileStream f("ASE\\" + file);
    std::vector<std::vector<OMedia3DVector>> out;
    if (!f.open())
        return out;
    OMediaASEConverter::set_anim_mode(2);
    OMediaASEConverter::set_object_mode(2);
    if (!OMediaASEConverter::import(&shared, f, shape) || !shape)
        return out;
    const auto& defs = OMediaASEConverter::get_related_morph_defs();
    if (defs.empty()) {
        out.emplace_back(shape->vertices().begin(), shape->vertices().end());
    } else if (OMedia3DMorphAnimDef* def = shared.get_morph_def(defs.at(0))) {
        for (const auto& frame : def->get_sequence(0)->frames)
            out.emplace_back(frame.vertices.begin(), frame.vertices.end());
    }
    OMediaASEConverter::clear_cache();
    return out;
}

/// The vertices in whole units as text, to tell poses apart.
inline std::string FrameKey(const std::vector<OMedia3DVector>& vs)
{
    std::string s;
    for (const auto& v : vs)
        s += std::to_string(int(v.x)) + "," + std::to_string(int(v.y)) + "," + std::to_string(int(v.z)) + ";";
    return s;
}

/// Every frame of a converted sequence as its FrameKey.
inline std::vector<std::string> ConvertedFrameKeys(const std::string& file)
{
    std::vector<std::string> out;
    for (const auto& frame : ConvertedFrames(file))
        out.push_back(FrameKey(frame));
    return out;
}

/// How tall a frame stands, lowest to highest vertex.
inline float Height(const std::vector<OMedia3DVector>& vs)
{
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : vs)
        lo = std::min(lo, v.y), hi = std::max(hi, v.y);
    return hi - lo;
}

}  // namespace figure_test

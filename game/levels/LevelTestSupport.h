// Test helpers for game types, levels and the shell: a working folder with "omt" and "gam", the
// world and its layers, empty object, collision and database lists, no current game, and
// terrain databases made of boxes whose materials carry chosen ids.
#pragma once
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/BuildDefaults.h"
#include "game/engine/AnimatedTextures.h"
#include "game/engine/AssetTestFiles.h"
#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "game/tasks/TaskList.h"
#include "game/ui/ScrollingTextures.h"
#include "tests/driver/TraceCapture.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/scene/OMediaLayer.h"

namespace level_test {

/// One terrain shape: a box of `size` at `x`, its material id and texture canvas id (-1 none).
struct TerrainPiece {
    int32_t shapeId;
    std::string name;
    int32_t materialId = 1;
    int32_t textureId = -1;
    float x = 0;
    float size = 100;
};

/// A terrain database: the pieces, every material of its own, and optionally a "fogcolor"
/// (and "fogcoloralt") material.
inline OMediaOmtWriter TerrainDatabase(const std::vector<TerrainPiece>& pieces, bool fog = true)
{
    OMediaOmtWriter w;
    std::set<int32_t> canvases, materials;
    for (const TerrainPiece& p : pieces) {
        if (p.textureId >= 0 && canvases.insert(p.textureId).second) {
            OMediaCanvas c(4, 4);
            c.fill(0xFF808080u);
            w.add_canvas(p.textureId, std::string("tex").append(std::to_string(p.textureId)), c);
        }
        if (materials.insert(p.materialId).second) {
            OMedia3DMaterial m;
            m.set_color({1, 0.5f, 0.5f, 0.5f});
            w.add_material(p.materialId, std::string("m").append(std::to_string(p.materialId)), m, p.textureId);
        }
        OMedia3DShape s;
        s.make_cube(p.size);
        for (auto& v : s.vertices())
            v.x += p.x;
        std::vector<int32_t> ids(s.get_num_polygons(), p.materialId);
        w.add_shape(p.shapeId, p.name, s, &ids);
    }
    if (fog) {
        OMedia3DMaterial f;
        f.set_color({0.25f, 0.1f, 0.2f, 0.3f});
        w.add_material(900, "fogcolor", f);
        OMedia3DMaterial alt;
        alt.set_color({0.5f, 0.7f, 0.6f, 0.5f});
        w.add_material(901, "fogcoloralt", alt);
    }
    return w;
}

/// The base of the level tests.
class LevelTest : public ::testing::Test {
protected:
    explicit LevelTest(const std::string& tag = "level") : mFolder(tag)
    {
        std::filesystem::create_directories(mFolder.dir() / "gam");
    }
    void SetUp() override
    {
        InitWorld();
        Reset();
    }
    void TearDown() override
    {
        UnInitObjects();
        Reset();
    }
    void Reset()
    {
        CPhysics::Reset();
        ResetDatabasesForTest();
        ResetAnimatedTextures();
        ClearScrollingTextures();
        ResetTaskListForTest();
        ResetGameTypeGlobals();
        SoftwareRendering = false;
    }
    bool WriteDatabase(const std::string& name, const OMediaOmtWriter& w) { return mFolder.write(name, w); }
    static size_t CountOf(int32_t code) { return size_t(CountObjectsOfType(code)); }

    AssetFolder mFolder;
    TraceCapture mTrace;
};

}  // namespace level_test

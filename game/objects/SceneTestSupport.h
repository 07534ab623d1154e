// Test helpers for the scene objects: a world with its layers, a clean collision world and
// database lists, a working folder with "omt", "ASE" and "png", a box figure written as ASE text,
// and a stand-in for the game type's ground report.
#pragma once
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/BuildDefaults.h"
#include "game/engine/AssetTestFiles.h"
#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/levels/GameType.h"
#include "game/objects/ObjectList.h"
#include "game/objects/SceneServices.h"
#include "game/physics/Physics.h"
#include "tests/driver/TraceCapture.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/scene/OMediaCanvasElement.h"

namespace scene_test {

/// Records every ground report.
class CFakeSceneServices : public CSceneServices {
public:
    CFakeSceneServices() { SetSceneServices(this); }
    ~CFakeSceneServices() override { SetSceneServices(nullptr); }

    struct Contact {
        CGameObject* object;
        OMedia3DMaterial* material;
        OMediaCanvas* canvas;
        float dt;
    };
    void GroundContact(CGameObject* object, OMedia3DMaterial* material, OMediaCanvas* canvas, float dt) override
    {
        contacts.push_back({object, material, canvas, dt});
    }
    std::vector<Contact> contacts;
};

/// The width of an element's image (0 without one): test canvases are told apart by it.
inline int ImageWidth(const OMediaCanvasElement& e) { return e.get_canvas() ? e.get_canvas()->get_width() : 0; }

/// One vertex in the exporter's axes (z up).
struct AseV {
    float x, y, z;
};

/// ASE text of a box figure reduced to a single box between two corners (exporter axes, z up)
/// with `frames` animation frames in which its top rises by `lift` per frame. `boxes` boxes
/// side by side make a more detailed figure.
inline std::string BoxFigureAse(int frames, float lift = 1.0f, int boxes = 1)
{
    auto mesh = [&](int frame, bool full) {
        std::vector<AseV> v;
        std::vector<std::array<int, 3>> f;
        for (int b = 0; b < boxes; ++b) {
            const float x0 = float(b) * 12.0f - 5.0f, x1 = x0 + 10.0f;
            const float top = 20.0f + float(frame) * lift;
            const int base = int(v.size());
            for (int k = 0; k < 8; ++k)
                v.push_back({(k & 1) ? x1 : x0, (k & 2) ? 5.0f : -5.0f, (k & 4) ? top : 0.0f});
            const int q[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
            for (const auto& s : q) {
                f.push_back({base + s[0], base + s[1], base + s[2]});
                f.push_back({base + s[0], base + s[2], base + s[3]});
            }
        }
        std::string s = "*MESH {\n\t*TIMEVALUE " + std::to_string(frame * 160) + "\n";
        s += "\t*MESH_NUMVERTEX " + std::to_string(v.size()) + "\n\t*MESH_NUMFACES " + std::to_string(f.size()) + "\n";
        s += "\t*MESH_VERTEX_LIST {\n";
        for (size_t i = 0; i < v.size(); ++i)
            s += "\t\t*MESH_VERTEX " + std::to_string(i) + "\t" + std::to_string(v[i].x) + "\t" + std::to_string(v[i].y) +
                 "\t" + std::to_string(v[i].z) + "\n";
        s += "\t}\n";
        if (full) {
            s += "\t*MESH_FACE_LIST {\n";
            for (size_t i = 0; i < f.size(); ++i)
                s += "\t\t*MESH_FACE " + std::to_string(i) + ":    A: " + std::to_string(f[i][0]) + " B: " +
                     std::to_string(f[i][1]) + " C: " + std::to_string(f[i][2]) +
                     " AB: 1 BC: 1 CA: 0\t *MESH_SMOOTHING 1 \t*MESH_MTLID 0\n";
            s += "\t}\n";
        }
        s += "}\n";
        return s;
    };
    std::string text = "*3DSMAX_ASCIIEXPORT\t200\n*SCENE {\n\t*SCENE_FIRSTFRAME 0\n\t*SCENE_LASTFRAME " +
                       std::to_string(frames > 0 ? frames - 1 : 0) +
                       "\n\t*SCENE_FRAMESPEED 30\n\t*SCENE_TICKSPERFRAME 160\n}\n";
    text += "*GEOMOBJECT {\n\t*NODE_NAME \"figure\"\n" + mesh(0, true);
    if (frames > 0) {
        text += "*MESH_ANIMATION {\n";
        for (int k = 0; k < frames; ++k)
            text += mesh(k, true);
        text += "}\n";
    }
    text += "}\n";
    return text;
}

/// The base of the scene tests: world and layers exist, the collision world and the database
/// lists are empty, the hardware build, and a working folder of its own.
class SceneTest : public ::testing::Test {
protected:
    explicit SceneTest(const std::string& tag = "scene") : mFolder(tag)
    {
        std::filesystem::create_directories(mFolder.dir() / "ASE");
        std::filesystem::create_directories(mFolder.dir() / "png");
    }
    void SetUp() override
    {
        InitWorld();
        CPhysics::Reset();
        ResetDatabasesForTest();
        SoftwareRendering = false;
    }
    void TearDown() override
    {
        UnInitObjects();
        CPhysics::Reset();
        ResetDatabasesForTest();
        SoftwareRendering = false;
        GamePaused = 0;
        PauseNeverSet = 1;
    }

    /// Writes a file of the working folder (path with '/').
    void WriteFile(const std::string& path, const std::string& bytes)
    {
        std::ofstream(mFolder.dir() / path, std::ios::binary) << bytes;
    }
    void WritePng(const std::string& path, int w, int h, uint32_t argb)
    {
        OMediaCanvas c(w, h);
        c.fill(argb);
        WriteFile(path, c.encode_png());
    }

    AssetFolder mFolder;
    TraceCapture mTrace;
};

}  // namespace scene_test

/*
 * Turns meshes into ASE text, writes that text to disk and has it packed into a database.
 * WriteStillShape runs once per shape and grows a manifest string held by the caller; PackManifest
 * then saves that string and hands its path to the packer, so it comes last. AddBoxShape bypasses
 * text and manifest and puts its shape straight into a writer.
 */
#include "tools/mkdemo/PackKit.h"

#include <vector>

#include "tools/mkdemo/FigureKit.h"
#include "tools/omtpack/OmtPack.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace mkdemo {
namespace fs = std::filesystem;

std::string StillAse(const std::string& name, const AseMesh& m)
{
    AseWriter w;
    w.scene(0, 0, 30, 160);
    w.add_object(name, m);
    return w.text();
}

std::string HeldAse(const std::string& name, const AseMesh& m) { return StillFramesAse(m, name.c_str()); }

std::string AnimatedAse(const AseMesh& m, const char* name, int frames,
                        const std::function<OMedia3DVector(int, const OMedia3DVector&)>& move)
{
    AseWriter w;
    // Poses lie four scene frames apart: 2 poses end the scene at frame 4, 3 at frame 8. The 4 *
    // 160 step passed below relies on the same spacing, so change both together.
    w.scene(0, (frames - 1) * 4, 30, 160);
    std::vector<std::vector<OMedia3DVector>> at;
    for (int k = 0; k < frames; ++k) {
        std::vector<OMedia3DVector> f;
        for (const OMedia3DVector& v : m.vertices)
            f.push_back(move(k, v));
        at.push_back(std::move(f));
    }
    w.add_object(name, m, at, 4 * 160);
    return w.text();
}

std::string StillFramesAse(const AseMesh& m, const char* name)
{
    return AnimatedAse(m, name, 2, [](int, const OMedia3DVector& v) { return v; });
}

bool WriteStillShape(const fs::path& dir, int id, const std::string& name, const AseMesh& m, std::string& manifest,
                     std::string* error)
{
    const std::string file = "ase/" + name + ".ase";
    if (!WriteBytes(dir / file, StillAse(name, m), error))
        return false;
    // Listed only once the file is written, for example "shape 5 rock ase/rock.ase".
    manifest += "shape " + std::to_string(id) + " " + name + " " + file + "\n";
    return true;
}

bool PackManifest(const fs::path& dir, const std::string& manifest, const fs::path& omt, std::ostream& log,
                  std::string* error)
{
    if (!WriteBytes(dir / "manifest.txt", manifest, error))
        return false;
    return omtpack::Build((dir / "manifest.txt").string(), omt.string(), log, error);
}

bool AddBoxShape(OMediaOmtWriter& w, int32_t id, const char* name, const OMedia3DVector& lo, const OMedia3DVector& hi,
                 int32_t material)
{
    OMedia3DShape box;
    box.make_cube(1.0f);
    // The cube is centred on zero, so a coordinate's sign tells which corner it takes: x = -0.5
    // becomes lo.x, x = 0.5 becomes hi.x.
    for (OMedia3DVector& v : box.vertices()) {
        v.x = v.x < 0 ? lo.x : hi.x;
        v.y = v.y < 0 ? lo.y : hi.y;
        v.z = v.z < 0 ? lo.z : hi.z;
    }
    const std::vector<int32_t> materials(box.polygons().size(), material);
    return w.add_shape(id, name, box, &materials);
}

bool WriteModelFiles(const std::filesystem::path& out, const std::vector<ModelFile>& files, std::string* error)
{
    // Files written before a failure stay on disk.
    for (const ModelFile& f : files)
        if (!WriteBytes(out / f.file, f.make(), error))
            return false;
    return true;
}

void AddModelFileNames(const std::vector<ModelFile>& files, std::vector<std::string>& names)
{
    for (const ModelFile& f : files)
        names.push_back(f.file);
}

}  // namespace mkdemo

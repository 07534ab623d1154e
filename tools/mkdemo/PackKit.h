// Writing what the packer reads: a mesh as a still ASE shape listed in a manifest, the manifest
// packed into its database, and a plain box as a fixed shape of a database written directly.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/mkdemo/AseWriter.h"
#include "toolkit/assets/OMediaOmtWriter.h"

namespace mkdemo {

/// A file of the demo data made by a function: its path below the output folder and its bytes.
struct ModelFile {
    std::string file;
    std::function<std::string()> make;
};
/// Writes each file below `out`; false with `error` set at the first that cannot be written.
bool WriteModelFiles(const std::filesystem::path& out, const std::vector<ModelFile>& files, std::string* error);
/// The files' paths, added to `names`.
void AddModelFileNames(const std::vector<ModelFile>& files, std::vector<std::string>& names);

/// `m` as the ASE text of a one-frame scene holding the object `name`.
std::string StillAse(const std::string& name, const AseMesh& m);

/// Frames of one mesh; `move(k, vertex)` places a vertex in frame k (the identity gives a still model).
std::string AnimatedAse(const AseMesh& m, const char* name, int frames,
                        const std::function<OMedia3DVector(int, const OMedia3DVector&)>& move);
/// `m` over two like frames, as `AnimatedAse` with the identity.
std::string StillFramesAse(const AseMesh& m, const char* name);

/// `m` held over two like frames: a model the game loads as a sequence needs an animation.
std::string HeldAse(const std::string& name, const AseMesh& m);

/// Writes `m` as dir/"ase/<name>.ase" and lists it in `manifest` as shape `id`.
bool WriteStillShape(const std::filesystem::path& dir, int id, const std::string& name, const AseMesh& m,
                     std::string& manifest, std::string* error);

/// Writes `manifest` as dir/"manifest.txt" and packs it into `omt`.
bool PackManifest(const std::filesystem::path& dir, const std::string& manifest, const std::filesystem::path& omt,
                  std::ostream& log, std::string* error);

/// Adds a box between two corners as shape `id`, every polygon in `material`.
bool AddBoxShape(OMediaOmtWriter& w, int32_t id, const char* name, const OMedia3DVector& lo, const OMedia3DVector& hi,
                 int32_t material);

}  // namespace mkdemo

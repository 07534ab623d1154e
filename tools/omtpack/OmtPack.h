// The asset packer: builds .omt databases from a line-based manifest of PNG, WAV and ASE sources,
// lists them and extracts single payloads. The `omtpack` program is a thin shell around this.
//
// Manifest (one item a line; '#' starts a comment; paths relative to the manifest's folder):
//   output omt/level5a.omt
//   canvas 805 water textures/water.png
//   material 100 water texture=805 color=1,1,1,1 blend=1,0 mode=1 light=1 flags=0 period=0
//   shape 0 floor shapes/floor.ase
//   sound 5 step sounds/step.wav
// NAME is "-" for none. A shape's *MESH_MTLID values are the ids of the database's materials.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/assets/OMediaOmtWriter.h"

namespace omtpack {

struct ManifestItem {
    std::string kind;  ///< canvas, material, shape, sound
    int32_t id = 0;
    std::string name;  ///< "" for none
    std::string source;  ///< file (canvas, shape, sound)
    std::map<std::string, std::string> attributes;
    int line = 0;
};

struct Manifest {
    std::string output;  ///< as written, relative to `folder`
    std::string folder;
    std::vector<ManifestItem> items;
};

/// Reads a manifest. False (with `error` naming the line) on the first malformed line.
bool ParseManifest(const std::string& text, const std::string& folder, Manifest& out, std::string* error);

/// Adds the manifest's items to `writer`, reading their sources. Warnings (a material that names
/// a texture the manifest lacks, a shape face whose material is missing, and whatever the toolkit
/// traces while an item is read: a face or object the converter drops) go to `warnings`, also
/// when a later item stops the packing.
bool PackManifest(const Manifest& manifest, OMediaOmtWriter& writer, std::vector<std::string>* warnings,
                  std::string* error);

/// build: reads MANIFEST, writes its output (or `outputOverride` when not empty), making the
/// output's folder when missing. Warnings go to `log` as "warning: ..." lines.
bool Build(const std::string& manifestPath, const std::string& outputOverride, std::ostream& log, std::string* error);
/// list: one line per object, in stored order, as index.txt has it.
bool List(const std::string& omtPath, std::ostream& out, std::string* error);
/// extract: the payload of TYPE ID (a material: its attributes, one key=value a line), making
/// the output's folder when missing as build does.
bool Extract(const std::string& omtPath, const std::string& type, int32_t id, const std::string& outPath,
             std::string* error);

/// The command line: omtpack build MANIFEST [-o OUT] | list FILE.omt | extract FILE.omt TYPE ID OUT
/// | --help. 0 done (--help prints the usage to `out`), 1 failed, 2 bad arguments.
int Main(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace omtpack

// Our reader of ASE text exports (meshes and their *MESH_ANIMATION frames) and the converter that
// turns them into a shape and morph-animation sequences.
//
// The exporter is z-up and right-handed: positions and normals map (x, y, z) -> (x, z, y), and each
// face's corners are reversed so that the winding still matches the normal (a floor gets +y).
// Several objects merge into one shape, in file order. Blocks we do not read are skipped by
// counting braces; counts are capped against the text that is left.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/assets/OMedia3DMorphAnimDef.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/core/OMedia3DVector.h"

class OMediaDataBase;
class OMediaStreamOperators;

/// What a file holds, as read (exporter axes, before conversion).
struct OMediaASEMesh {
    long time = 0;  ///< *TIMEVALUE in ticks
    std::vector<OMedia3DVector> vertices;
    struct Face {
        uint32_t v[3] = {0, 0, 0};
        int32_t mtlid = 0;
    };
    std::vector<Face> faces;
    std::vector<OMedia3DVector> tvertices;  ///< u, v, w
    std::vector<std::array<uint32_t, 3>> tfaces;
    std::vector<OMedia3DVector> face_normals;  ///< by face index; may be empty
};

struct OMediaASEObject {
    std::string name;
    OMediaASEMesh mesh;
    std::vector<OMediaASEMesh> frames;  ///< *MESH_ANIMATION, in file order
    int32_t material_ref = -1;
};

struct OMediaASEMaterial {
    std::string name;
    float diffuse[3] = {1, 1, 1};
    std::string bitmap;
};

struct OMediaASEFile {
    long first_frame = 0, last_frame = 0;
    float frame_speed = 30;     ///< frames a second
    long ticks_per_frame = 160;
    std::vector<OMediaASEMaterial> materials;
    std::vector<OMediaASEObject> objects;
    std::vector<std::string> warnings;  ///< dropped faces, skipped frames (already traced)
};

class OMediaASEConverter {
public:
    static constexpr size_t kMaxTextBytes = size_t(64) << 20;
    static constexpr size_t kMaxObjects = 1024;
    static constexpr size_t kMaxFrames = 4096;
    static constexpr int kMaxDepth = 64;

    // ---- the converter's settings, as the game sets them before an import
    /// 2: the file's geometry becomes the shape's and a new morph definition gets its frames as
    /// sequence 0. 3: its frames are added as one more sequence to the definition of the shape
    /// (made as in 2 when the shape has none yet or is null).
    static void set_anim_mode(int mode);
    static int get_anim_mode();
    /// 2: every object of the file merges into one shape (the only mode there is).
    static void set_object_mode(int mode);
    static int get_object_mode();

    /// Reads an ASE file from the stream into `db`, into `shape` (created and stored in `db`
    /// when null). The morph definitions touched get listed by get_related_morph_defs(). False,
    /// traced, and nothing changed on a malformed file.
    static bool import(OMediaDataBase* db, OMediaStreamOperators& stream, omt_Ref<OMedia3DShape>& shape);
    /// The 'A3dm' ids of the last import (empty after a failed one).
    static const std::vector<int32_t>& get_related_morph_defs();

    // ---- the pieces, for the packer and tests
    /// Parses ASE text. False on a malformed or truncated file (`error` says where).
    static bool parse(std::string_view text, OMediaASEFile& out, std::string* error = nullptr);
    /// The parsed file of a path, read once and cached by resolved path; null when it cannot be read.
    static std::shared_ptr<const OMediaASEFile> parse_file(const std::string& resolvedPath, std::string* error = nullptr);
    static void clear_cache();

    /// The merged shape in our axes. `mtlIds` gets each polygon's *MESH_MTLID. Polygons get no
    /// material. False when the file has no usable geometry.
    static bool build_shape(const OMediaASEFile& file, OMedia3DShape& shape, std::vector<int32_t>& mtlIds);
    /// The frames of the file as one sequence for a shape of `vertexCount` vertices: a file
    /// without animation gives one frame (its mesh). Frames whose vertex count differs are
    /// traced and skipped.
    static OMedia3DMorphSequence build_sequence(const OMediaASEFile& file, uint32_t vertexCount, const std::string& name);
    /// Exporter axes to ours.
    static OMedia3DVector ToOurAxes(const OMedia3DVector& v, float w) { return {v.x, v.z, v.y, w}; }
};

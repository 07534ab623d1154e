/*
 * Feeds small ASE texts through the converter and checks each stage: parse fills a file structure,
 * build_shape and build_sequence work from that, and import goes from a stream into a database.
 * Mesh makes a block, Object wraps it as geometry or frames, and Walker adds Scene in front;
 * RawObject writes vertex lists whose count may disagree. Broken structure must fail the parse,
 * while bad values in well-formed blocks parse and cost only the object, frame, face or attribute.
 * The converter's modes, definition ids and cache are static and outlive a test, so tests set or
 * clear what they rely on.
 */
#include "toolkit/assets/OMediaASEConverter.h"

#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/core/OMediaTrace.h"
#include "toolkit/io/OMediaFileStream.h"
#include "toolkit/io/OMediaStreamOperators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {
// A position in exporter axes, z up; expected values in the tests are in our axes, where this z is
// read back as y.
struct V {
    float x, y, z;
};

// Returns one *MESH block, used both as an object's geometry and as a frame inside
// *MESH_ANIMATION. Both counts come from the vector sizes, so they agree with the lines that
// follow. Face indices are written unchecked, which lets a test pass one that is out of range.
std::string Mesh(const std::vector<V>& verts, const std::vector<std::array<int, 3>>& faces, long time = 0,
                 bool normals = false, int mtlid = 0)
{
    std::string s = "*MESH {\n\t*TIMEVALUE " + std::to_string(time) + "\n";
    s += "\t*MESH_NUMVERTEX " + std::to_string(verts.size()) + "\n\t*MESH_NUMFACES " + std::to_string(faces.size()) + "\n";
    s += "\t*MESH_VERTEX_LIST {\n";
    for (size_t i = 0; i < verts.size(); ++i)
        s += "\t\t*MESH_VERTEX " + std::to_string(i) + "\t" + std::to_string(verts[i].x) + "\t" +
             std::to_string(verts[i].y) + "\t" + std::to_string(verts[i].z) + "\n";
    s += "\t}\n\t*MESH_FACE_LIST {\n";
    for (size_t i = 0; i < faces.size(); ++i)
        s += "\t\t*MESH_FACE " + std::to_string(i) + ":    A: " + std::to_string(faces[i][0]) + " B: " +
             std::to_string(faces[i][1]) + " C: " + std::to_string(faces[i][2]) +
             " AB: 1 BC: 1 CA: 0\t *MESH_SMOOTHING 1 \t*MESH_MTLID " + std::to_string(mtlid) + "\n";
    s += "\t}\n";
    // The normal written is exporter +z for each face, so the flag only suits meshes that lie flat
    // and face up, as kFloor does.
    if (normals) {
        s += "\t*MESH_NORMALS {\n";
        for (size_t i = 0; i < faces.size(); ++i)
            s += "\t\t*MESH_FACENORMAL " + std::to_string(i) + "\t0.0\t0.0\t1.0\n\t\t\t*MESH_VERTEXNORMAL 0\t0.0\t0.0\t1.0\n";
        s += "\t}\n";
    }
    s += "}\n";
    return s;
}

// A floor triangle in exporter axes (z up), counter-clockwise seen from above.
const std::vector<V> kFloor = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
// With kFloor this order gives (10,0,0) x (0,10,0) = (0,0,100), so the face looks along exporter
// +z.
const std::vector<std::array<int, 3>> kOneFace = {{0, 1, 2}};

// The defaults fix the arithmetic of the rate tests: 30 frames a second and 160 ticks a frame. The
// last frame is no limit on the animation: Walker(200) runs to scene frame 995 under a last frame
// of 40, and all its frames are expected back.
std::string Scene(int first = 0, int last = 40, int speed = 30, int ticks = 160)
{
    return "*3DSMAX_ASCIIEXPORT\t200\n*COMMENT \"test\"\n*SCENE {\n\t*SCENE_FILENAME \"x.max\"\n\t*SCENE_FIRSTFRAME " +
           std::to_string(first) + "\n\t*SCENE_LASTFRAME " + std::to_string(last) + "\n\t*SCENE_FRAMESPEED " +
           std::to_string(speed) + "\n\t*SCENE_TICKSPERFRAME " + std::to_string(ticks) +
           "\n\t*SCENE_BACKGROUND_STATIC 0.0 0.0 0.0\n}\n";
}

// The name is written twice, the second time inside the nested *NODE_TM, as an exporter does. Both
// copies are equal, so these tests don't tell which one the reader takes. An empty `anim` leaves
// the *MESH_ANIMATION block out altogether, which is what makes a still object.
std::string Object(const std::string& name, const std::string& mesh, const std::string& anim = "")
{
    std::string s = "*GEOMOBJECT {\n\t*NODE_NAME \"" + name + "\"\n\t*NODE_TM {\n\t\t*NODE_NAME \"" + name +
                    "\"\n\t\t*TM_ROW0 1.0 0.0 0.0\n\t}\n" + mesh;
    if (!anim.empty())
        s += "*MESH_ANIMATION {\n" + anim + "}\n";
    s += "\t*PROP_MOTIONBLUR 0\n\t*MATERIAL_REF 0\n}\n";
    return s;
}

// A walking triangle: `frames` frames, every 5 scene frames, the tip moving up.
std::string Walker(int frames, size_t badFrame = size_t(-1))
{
    std::string anim;
    for (int k = 0; k < frames; ++k) {
        // A fresh copy for each frame, so that neither the raised tip nor the extra vertex carries
        // over to the next one.
        std::vector<V> v = kFloor;
        // The height is the frame's index, so a test can tell from vertex 2 which frame it holds.
        v[2].z = float(k);
        // The default size_t(-1) matches no k, so all frames then have three vertices; the chosen
        // frame gets a fourth, with a count that agrees with it.
        if (size_t(k) == badFrame)
            v.push_back({1, 1, 1});
        // Frames are 5 * 160 = 800 ticks apart: frame 3 is at 2400 ticks, which is scene frame 15.
        anim += Mesh(v, kOneFace, long(k) * 5 * 160);
    }
    return Scene() + Object("walker", Mesh(kFloor, kOneFace), anim);
}

// Collects trace lines while it lives. The sink holds `this`, so an object must not be copied or
// moved, and the destructor takes the sink out before `lines` is destroyed. It sets the sink to
// null instead of restoring an earlier one, so two of these must not overlap.
struct TraceLines {
    std::vector<std::string> lines;
    TraceLines() { omt_SetTraceSink([](void* c, const char* l) { static_cast<TraceLines*>(c)->lines.push_back(l); }, this); }
    ~TraceLines() { omt_SetTraceSink(nullptr, nullptr); }
};

// Runs an import from memory. Both modes are set on each call because they are static and would
// otherwise carry over from the import before. `shape` goes in and out: null asks for a new shape,
// and passing the result back with mode 3 adds a sequence to it.
bool Import(OMediaDataBase& db, const std::string& text, omt_Ref<OMedia3DShape>& shape, int mode)
{
    OMediaASEConverter::set_anim_mode(mode);
    OMediaASEConverter::set_object_mode(2);
    OMediaMemStream s(text.data(), text.size());
    return OMediaASEConverter::import(&db, s, shape);
}
}  // namespace

TEST(ASEConverter, floorTriangleGetsNormalUpAfterTheAxisChange)
{
    // Without stored normals the converter has to work the normal out from the corners; with them
    // it has to turn (0,0,1) into (0,1,0). Both ways must end at +y.
    for (bool stored : {false, true}) {
        OMediaASEFile f;
        ASSERT_TRUE(OMediaASEConverter::parse(Scene() + Object("floor", Mesh(kFloor, kOneFace, 0, stored)), f));
        OMedia3DShape s;
        std::vector<int32_t> ids;
        ASSERT_TRUE(OMediaASEConverter::build_shape(f, s, ids));
        ASSERT_EQ(s.get_num_polygons(), 1u);
        const OMedia3DVector& n = s.polygons()[0].get_normal();
        EXPECT_NEAR(n.y, 1.0f, 1e-5f) << "stored normals " << stored;
        // And the winding agrees with it.
        OMedia3DVector a = s.get_polygon_vertex(0, 0), b = s.get_polygon_vertex(0, 1), c = s.get_polygon_vertex(0, 2);
        // Swapping y and z mirrors the triangle: the corners become (0,0,0), (10,0,0), (0,0,10),
        // whose cross product has y = -100. Only with the corners reversed as well does it come
        // out as +100.
        EXPECT_GT((b - a).cross(c - a).y, 0.0f);
        // Exporter y became our z.
        EXPECT_FLOAT_EQ(s.get_bounding_box().maxz, 10.0f);
        // All exporter z values of the floor are 0, so the shape must have no height; leaving the
        // axes unswapped would give 10 here.
        EXPECT_FLOAT_EQ(s.get_bounding_box().maxy, 0.0f);
    }
}

TEST(ASEConverter, twoObjectsMergeIntoOneShape)
{
    // The height of 5 tells this object's vertices from those of the first, which lie at 0.
    std::vector<V> raised = {{0, 0, 5}, {10, 0, 5}, {0, 10, 5}, {10, 10, 5}};
    std::string text = Scene() + Object("a", Mesh(kFloor, kOneFace, 0, false, 3)) +
                       Object("b", Mesh(raised, {{0, 1, 2}, {1, 3, 2}}, 0, false, 7));
    OMediaASEFile f;
    ASSERT_TRUE(OMediaASEConverter::parse(text, f));
    ASSERT_EQ(f.objects.size(), 2u);
    OMedia3DShape s;
    std::vector<int32_t> ids;
    ASSERT_TRUE(OMediaASEConverter::build_shape(f, s, ids));
    // 3 + 4 vertices: the objects' vertices are appended, not joined where they might coincide.
    EXPECT_EQ(s.vertices().size(), 7u);
    ASSERT_EQ(s.get_num_polygons(), 3u);
    // One id for each polygon, in file order: the single face of "a", then the two of "b".
    EXPECT_EQ(ids, (std::vector<int32_t>{3, 7, 7}));
    // Polygon 1 is the first face of "b". Its indices 0 to 2 must be shifted by the 3 vertices of
    // "a"; unshifted they would hit the floor and give 0.
    EXPECT_FLOAT_EQ(s.get_polygon_vertex(1, 0).y, 5.0f);  // the second object's faces point at its vertices
    EXPECT_GE(s.polygons()[2].corners[0].vertex, 3u);
}

TEST(ASEConverter, framesBecomeOneSequenceWithTheirCountAndRate)
{
    OMediaASEFile f;
    ASSERT_TRUE(OMediaASEConverter::parse(Walker(4), f));
    OMedia3DMorphSequence seq = OMediaASEConverter::build_sequence(f, 3, "walk");
    ASSERT_EQ(seq.get_frame_count(), 4);
    EXPECT_FLOAT_EQ(seq.frames[3].vertices[2].y, 3.0f);  // exporter z is our y
    EXPECT_FLOAT_EQ(seq.frames_per_second, 6.0f);        // 30 a second, one frame in five
}

TEST(ASEConverter, aFileWithoutAnimationGivesOneFrame)
{
    OMediaASEFile f;
    ASSERT_TRUE(OMediaASEConverter::parse(Scene() + Object("still", Mesh(kFloor, kOneFace)), f));
    EXPECT_EQ(OMediaASEConverter::build_sequence(f, 3, "still").get_frame_count(), 1);
}

TEST(ASEConverter, aFrameWithAnotherVertexCountIsTracedAndSkipped)
{
    // Installed before the parse, so that a line traced there would count as well as one from
    // build_sequence.
    TraceLines t;
    OMediaASEFile f;
    // Frame 2 has four vertices and says so; it is wrong only beside the 3 the shape has. Of five
    // frames four remain.
    ASSERT_TRUE(OMediaASEConverter::parse(Walker(5, 2), f));
    OMedia3DMorphSequence seq = OMediaASEConverter::build_sequence(f, 3, "walk");
    EXPECT_EQ(seq.get_frame_count(), 4);
    ASSERT_EQ(t.lines.size(), 1u);
    // The trace gives the frame's index in the file, counted before any are skipped.
    EXPECT_NE(t.lines[0].find("frame 2"), std::string::npos);
}

TEST(ASEConverter, aTruncatedFileEndsCleanly)
{
    std::string text = Walker(3);
    size_t lastBrace = text.rfind('}');
    // Tries each proper prefix, from the empty text up to all but the last character, so a cut
    // falls inside keywords, numbers, quotes and blocks alike.
    for (size_t n = 0; n < text.size(); ++n) {
        OMediaASEFile f;
        std::string why;
        bool ok = OMediaASEConverter::parse(std::string_view(text).substr(0, n), f, &why);
        // The offset 12 is the position of the brace in "*GEOMOBJECT {". In this range the text
        // has the object's opening brace but not its closing one, so it has to fail. Elsewhere a
        // cut may fall between whole blocks, and either result is accepted.
        if (n > text.find("*GEOMOBJECT {") + 12 && n <= lastBrace) {
            EXPECT_FALSE(ok) << "cut at " << n;
            // A failed parse must not leave a half-read object behind.
            EXPECT_TRUE(f.objects.empty());
        }
        if (!ok) {
            // Wherever the cut falls, even with no text at all, the error must name a line.
            EXPECT_NE(why.find("line"), std::string::npos);
        }
    }
}

TEST(ASEConverter, hostileCountsAndIndicesDoNotAllocateOrReachOutside)
{
    // `vertices` is the base of an upper bound and `polygons` an exact count.
    struct Case {
        const char* what;
        std::string text;
        size_t vertices, polygons;
    };
    const Case cases[] = {
        {"vertex count far past the text", Scene() + "*GEOMOBJECT { *MESH { *MESH_NUMVERTEX 2000000000 *MESH_NUMFACES 1 "
                                                     "*MESH_VERTEX_LIST { *MESH_VERTEX 0 1 2 3 } } }",
         0, 0},
        {"face index past the vertices", Scene() + Object("x", Mesh(kFloor, {{0, 1, 9}})), 3, 0},
        {"negative and huge indices", Scene() + "*GEOMOBJECT { *MESH { *MESH_NUMVERTEX 3 *MESH_NUMFACES 1 "
                                                "*MESH_VERTEX_LIST { *MESH_VERTEX -1 1 2 3 *MESH_VERTEX 99999999999 1 2 3 } "
                                                "*MESH_FACE_LIST { *MESH_FACE 0: A: -1 B: 1 C: 2 } } }",
         3, 0},
        {"texture face past the texture vertices", Scene() + "*GEOMOBJECT { *MESH { *MESH_NUMVERTEX 3 *MESH_NUMFACES 1 "
                                                             "*MESH_VERTEX_LIST { *MESH_VERTEX 0 0 0 0 "
                                                             "*MESH_VERTEX 1 1 0 0 *MESH_VERTEX 2 0 1 0 } "
                                                             "*MESH_FACE_LIST { *MESH_FACE 0: A: 0 B: 1 C: 2 } "
                                                             "*MESH_NUMTVERTEX 1 *MESH_TVERTLIST { *MESH_TVERT 0 0.5 0.5 0 } "
                                                             "*MESH_NUMTVFACES 1 *MESH_TFACELIST { *MESH_TFACE 0 0 7 0 } } }",
         3, 1},
    };
    // The blocks are well formed, so parse must succeed and merely drop what can't be used. The
    // result of build_shape is ignored because it differs between the cases; the sizes are what
    // matters. In the last case only the texture face is bad, and its polygon stays.
    for (const Case& c : cases) {
        OMediaASEFile f;
        ASSERT_TRUE(OMediaASEConverter::parse(c.text, f)) << c.what;
        OMedia3DShape s;
        std::vector<int32_t> ids;
        OMediaASEConverter::build_shape(f, s, ids);
        EXPECT_LE(s.vertices().size(), c.vertices + 16) << c.what;
        EXPECT_EQ(s.get_num_polygons(), c.polygons) << c.what;
    }
}

TEST(ASEConverter, countsRepeatedFrameAfterFrameShareOneBudgetForTheFile)
{
    std::string frames;
    // Each frame claims three million elements in a few words of text, 600 million over the 200
    // frames. A cap applied to each count by itself would grant it again for each frame, so the
    // sum has to be limited.
    for (int k = 0; k < 200; ++k)
        frames += "*MESH { *MESH_NUMVERTEX 1000000 *MESH_NUMTVERTEX 1000000 *MESH_NUMTVFACES 1000000 *MESH_NUMFACES 9 "
                  "*MESH_NORMALS { *MESH_FACENORMAL 8 0 0 1 } }\n";
    const std::string text = Scene() + "*GEOMOBJECT { *MESH { } *MESH_ANIMATION {\n" + frames + "} }";
    OMediaASEFile f;
    ASSERT_TRUE(OMediaASEConverter::parse(text, f));
    // The object stays although its own *MESH is empty, so its frames can be added up below.
    ASSERT_EQ(f.objects.size(), 1u);
    size_t elements = 0;
    for (const OMediaASEMesh& m : f.objects[0].frames)
        elements += m.vertices.size() + m.tvertices.size() + m.tfaces.size() + m.face_normals.size();
    // The bound is one element for each character of text, over all frames together.
    EXPECT_LE(elements, text.size());

    // A real animation of as many frames keeps every one of them.
    ASSERT_TRUE(OMediaASEConverter::parse(Walker(200), f));
    // The shared budget must still leave room for honest counts, where each element has its own
    // line.
    EXPECT_EQ(OMediaASEConverter::build_sequence(f, 3, "walk").get_frame_count(), 200);
}

TEST(ASEConverter, blocksNestedTooDeepAreRefused)
{
    // Braces balance, and 200 levels are well past kMaxDepth (64), so depth is the only reason to
    // refuse this text. The check on the message makes sure it isn't taken for a truncated one.
    std::string text = "*GEOMOBJECT ";
    for (int i = 0; i < 200; ++i)
        text += "{ *X ";
    for (int i = 0; i < 200; ++i)
        text += "} ";
    OMediaASEFile f;
    std::string why;
    EXPECT_FALSE(OMediaASEConverter::parse(text, f, &why));
    EXPECT_NE(why.find("deep"), std::string::npos);
}

TEST(ASEConverter, unknownBlocksAreSkippedByCountingBraces)
{
    // The name has braces inside quotes, which belong to the string and open no block.
    // *HELPEROBJECT has a name and a nested block like a real object but must not be counted as
    // one.
    std::string text = Scene() + "*MATERIAL_LIST { *MATERIAL_COUNT 1 *MATERIAL 0 { *MATERIAL_NAME \"skin {odd}\" "
                                 "*MATERIAL_DIFFUSE 0.5 0.25 1.0 *MAP_DIFFUSE { *BITMAP \"c:\\\\box.png\" *UVW_U_OFFSET 0 } } }\n"
                                 "*HELPEROBJECT { *NODE_NAME \"h\" *NODE_TM { *TM_ROW0 1 0 0 } }\n" +
                       Object("floor", Mesh(kFloor, kOneFace));
    OMediaASEFile f;
    ASSERT_TRUE(OMediaASEConverter::parse(text, f));
    ASSERT_EQ(f.materials.size(), 1u);
    EXPECT_EQ(f.materials[0].name, "skin {odd}");
    EXPECT_FLOAT_EQ(f.materials[0].diffuse[1], 0.25f);
    // Both literals stand for two backslashes in a row: the reader keeps them as they are and
    // treats none as an escape.
    EXPECT_EQ(f.materials[0].bitmap, "c:\\\\box.png");
    EXPECT_EQ(f.objects.size(), 1u);
}

TEST(ASEConverter, importsMakeOneDefinitionWhoseSequenceKHoldsFileK)
{
    OMediaMemStream empty;
    OMediaDataBase db(&empty);
    omt_Ref<OMedia3DShape> shape;
    ASSERT_TRUE(Import(db, Walker(4), shape, 2));
    ASSERT_TRUE(shape);
    // The shape started out null, so the import had to create it and store it in the database.
    EXPECT_TRUE(db.object_exists(ommt_Shape, shape->db_id()));
    ASSERT_EQ(OMediaASEConverter::get_related_morph_defs().size(), 1u);
    int32_t defId = OMediaASEConverter::get_related_morph_defs()[0];

    // The shape now has a definition, so mode 3 adds to that one: file 0 gives 4 frames, file 1
    // gives 6.
    ASSERT_TRUE(Import(db, Walker(6), shape, 3));
    ASSERT_EQ(OMediaASEConverter::get_related_morph_defs().size(), 1u);
    EXPECT_EQ(OMediaASEConverter::get_related_morph_defs()[0], defId);
    OMedia3DMorphAnimDef* def = db.get_morph_def(defId);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->get_sequence_count(), 2);
    EXPECT_EQ(def->get_frame_count(0), 4);
    EXPECT_EQ(def->get_frame_count(1), 6);
    EXPECT_EQ(def->get_shape(), shape.get());
    // Mode 3 takes only the frames. Merging the second file's geometry as well would make this 6.
    EXPECT_EQ(shape->vertices().size(), 3u);

    // A new first entry (mode 2) starts another definition.
    omt_Ref<OMedia3DShape> other;
    ASSERT_TRUE(Import(db, Walker(2), other, 2));
    EXPECT_NE(OMediaASEConverter::get_related_morph_defs()[0], defId);
}

TEST(ASEConverter, aMalformedImportChangesNothingAndIsTraced)
{
    TraceLines t;
    OMediaDataBase db;
    omt_Ref<OMedia3DShape> shape;
    std::string text = Walker(2);
    // Half the text ends inside the object, with its blocks still open.
    EXPECT_FALSE(Import(db, text.substr(0, text.size() / 2), shape, 2));
    EXPECT_FALSE(shape);
    // The list is static, so a failed import has to empty it even when an earlier test left ids
    // there.
    EXPECT_TRUE(OMediaASEConverter::get_related_morph_defs().empty());
    EXPECT_EQ(db.entries().size(), 0u);
    // One bad file gives one line, not one from each stage.
    EXPECT_EQ(t.lines.size(), 1u);
}

TEST(ASEConverter, parsedFilesAreCachedByPath)
{
    namespace fs = std::filesystem;
    // The process id keeps test runs that go on at the same time out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("ase-cache-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string path = (dir / "walk.ase").string();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << Walker(3);
    OMediaASEConverter::clear_cache();
    auto a = OMediaASEConverter::parse_file(path);
    // Nothing but the cache can give a good result after this. It also fixes that a changed file
    // isn't noticed until clear_cache is called.
    std::ofstream(path) << "garbage";
    auto b = OMediaASEConverter::parse_file(path);
    ASSERT_TRUE(a);
    // Compares pointers: the second call must return the same parsed object, not an equal one.
    EXPECT_EQ(a, b);
    EXPECT_EQ(OMediaASEConverter::parse_file((dir / "none.ase").string()), nullptr);

    // An import from a file stream fills and uses the same cache.
    OMediaASEConverter::clear_cache();
    // The file still holds garbage from above, so the import needs good text again.
    std::ofstream(path) << Walker(3);
    OMediaDataBase db;
    omt_Ref<OMedia3DShape> shape;
    OMediaFileStream fstream(path);
    ASSERT_TRUE(fstream.open(omt_FileMode::Read));
    OMediaASEConverter::set_anim_mode(2);
    ASSERT_TRUE(OMediaASEConverter::import(&db, fstream, shape));
    EXPECT_NE(OMediaASEConverter::parse_file(path), nullptr);
    // Drops the entry for a path that is about to be removed. `a` and `b` share ownership and stay
    // valid.
    OMediaASEConverter::clear_cache();
    fs::remove_all(dir);
}

namespace {
// A raised floor triangle (exporter z = 5) whose vertex list is written as given: `count` for
// *MESH_NUMVERTEX, then the lines, then one face 0 1 2.
std::string RawObject(const std::string& name, long count, const std::string& vertexLines, long time = 0)
{
    // All on one line: the reader must go by words, not by line breaks. `count` is written as
    // passed and not checked against `vertexLines`.
    return "*GEOMOBJECT { *NODE_NAME \"" + name + "\" " + "*MESH { *TIMEVALUE " + std::to_string(time) +
           " *MESH_NUMVERTEX " + std::to_string(count) + " *MESH_NUMFACES 1 *MESH_VERTEX_LIST { " + vertexLines +
           " } *MESH_FACE_LIST { *MESH_FACE 0: A: 0 B: 1 C: 2 *MESH_MTLID 0 } } }\n";
}
// Each vertex is at height 5, so one that was left at its default of zero shows up at once as a
// lower bound of 0.
const char* kRaisedLines = "*MESH_VERTEX 0 0 0 5 *MESH_VERTEX 1 10 0 5 *MESH_VERTEX 2 0 10 5";
}  // namespace

TEST(ASEConverter, aVertexListThatDisagreesWithItsCountDropsTheObjectWithATrace)
{
    // Each case leaves at least one vertex without a usable value. An index of 5 under a count of
    // 3 leaves vertex 2 unset, and 1e39 is past the largest float (about 3.4e38), so it would turn
    // infinite.
    const struct {
        const char* what;
        long count;
        std::string lines;
    } cases[] = {
        {"count one too high", 4, kRaisedLines},
        {"a line past the count", 3, "*MESH_VERTEX 0 0 0 5 *MESH_VERTEX 1 10 0 5 *MESH_VERTEX 5 0 10 5"},
        {"a line that is no number", 3, "*MESH_VERTEX 0 0 0 5 *MESH_VERTEX 1 10 0 5 *MESH_VERTEX 2 0 ten 5"},
        {"not a number", 3, "*MESH_VERTEX 0 0 0 5 *MESH_VERTEX 1 nan 0 5 *MESH_VERTEX 2 0 10 5"},
        {"infinite", 3, "*MESH_VERTEX 0 0 0 5 *MESH_VERTEX 1 10 0 5 *MESH_VERTEX 2 0 inf 5"},
        {"minus infinite", 3, "*MESH_VERTEX 0 -INF 0 5 *MESH_VERTEX 1 10 0 5 *MESH_VERTEX 2 0 10 5"},
        {"too large for a float", 3, "*MESH_VERTEX 0 1e39 0 5 *MESH_VERTEX 1 10 0 5 *MESH_VERTEX 2 0 10 5"},
    };
    for (const auto& c : cases) {
        TraceLines t;
        // Alone: no geometry at all.
        OMediaASEFile f;
        // Parsing succeeds even though the file's only object is bad; it's build_shape that fails,
        // for want of geometry.
        ASSERT_TRUE(OMediaASEConverter::parse(Scene() + RawObject("bad", c.count, c.lines), f)) << c.what;
        OMedia3DShape s;
        std::vector<int32_t> ids;
        EXPECT_FALSE(OMediaASEConverter::build_shape(f, s, ids)) << c.what;
        ASSERT_FALSE(t.lines.empty()) << c.what;
        EXPECT_NE(t.lines[0].find("ASE bad:"), std::string::npos) << c.what << ": " << t.lines[0];
        EXPECT_NE(t.lines[0].find("vertices"), std::string::npos) << c.what << ": " << t.lines[0];

        // Beside a good object: the good one alone, its bounds free of phantoms at the origin.
        ASSERT_TRUE(OMediaASEConverter::parse(Scene() + RawObject("bad", c.count, c.lines) +
                                                  RawObject("good", 3, kRaisedLines),
                                              f))
            << c.what;
        // `s` and `ids` were already passed to the failed build, and the counts below must show
        // nothing added from it.
        ASSERT_TRUE(OMediaASEConverter::build_shape(f, s, ids)) << c.what;
        EXPECT_EQ(s.vertices().size(), 3u) << c.what;
        EXPECT_EQ(s.get_num_polygons(), 1u) << c.what;
        EXPECT_FLOAT_EQ(s.get_bounding_box().miny, 5.0f) << c.what;
        for (const OMedia3DVector& v : s.vertices())
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << c.what;
    }
}

TEST(ASEConverter, anAnimatedObjectWhoseCountIsOneTooHighIsRefusedNotSilentlyStill)
{
    // The frames are right with 3 vertices each; only the base mesh claims 4. Were that count
    // believed, all frames would differ from the shape and be skipped, leaving a model that
    // imports but doesn't move.
    std::string anim;
    for (int k = 0; k < 3; ++k)
        anim += "*MESH { *TIMEVALUE " + std::to_string(k * 800) + " *MESH_NUMVERTEX 3 *MESH_VERTEX_LIST { " +
                kRaisedLines + " } }\n";
    std::string text = Scene() + "*GEOMOBJECT { *NODE_NAME \"walker\" *MESH { *MESH_NUMVERTEX 4 *MESH_NUMFACES 1 "
                                 "*MESH_VERTEX_LIST { " +
                       kRaisedLines + " } *MESH_FACE_LIST { *MESH_FACE 0: A: 0 B: 1 C: 2 } } *MESH_ANIMATION { " +
                       anim + "} }";
    TraceLines t;
    OMediaDataBase db;
    omt_Ref<OMedia3DShape> shape;
    EXPECT_FALSE(Import(db, text, shape, 2));
    EXPECT_FALSE(shape);
    EXPECT_EQ(db.entries().size(), 0u);
    ASSERT_FALSE(t.lines.empty());
    // The message gives both numbers, found and declared, so the mistake can be located in the
    // file.
    EXPECT_NE(t.lines[0].find("3 of its 4 vertices"), std::string::npos) << t.lines[0];
}

TEST(ASEConverter, aFrameWhoseVertexListDisagreesIsSkippedAndTheOthersKept)
{
    std::string anim;
    for (int k = 0; k < 4; ++k) {
        // Frame 2 lists two of its three declared vertices. Here the frame disagrees with itself,
        // unlike Walker's bad frame, whose count is right for its lines.
        std::string lines = k == 2 ? "*MESH_VERTEX 0 0 0 5 *MESH_VERTEX 1 10 0 5" : kRaisedLines;
        anim += "*MESH { *TIMEVALUE " + std::to_string(k * 800) + " *MESH_NUMVERTEX 3 *MESH_VERTEX_LIST { " + lines +
                " } }\n";
    }
    std::string text = Scene() + "*GEOMOBJECT { *NODE_NAME \"walker\" *MESH { *MESH_NUMVERTEX 3 *MESH_NUMFACES 1 "
                                 "*MESH_VERTEX_LIST { " +
                       kRaisedLines + " } *MESH_FACE_LIST { *MESH_FACE 0: A: 0 B: 1 C: 2 } } *MESH_ANIMATION { " +
                       anim + "} }";
    TraceLines t;
    OMediaASEFile f;
    ASSERT_TRUE(OMediaASEConverter::parse(text, f));
    OMedia3DMorphSequence seq = OMediaASEConverter::build_sequence(f, 3, "walk");
    EXPECT_EQ(seq.get_frame_count(), 3);
    for (const OMedia3DMorphFrame& fr : seq.frames)
        for (const OMedia3DVector& v : fr.vertices)
            EXPECT_FLOAT_EQ(v.y, 5.0f);  // no phantom at the origin
    ASSERT_FALSE(t.lines.empty());
    // After the frame's index comes the line in the file, so the block can be found in a long
    // export.
    EXPECT_NE(t.lines[0].find("ASE walker: frame 2, line "), std::string::npos) << t.lines[0];
    EXPECT_NE(t.lines[0].find("gives 2 of its 3 vertices, the frame is skipped"), std::string::npos) << t.lines[0];
}

TEST(ASEConverter, aShapeWithoutOneValidPolygonIsRefused)
{
    // The vertices are good in both cases, which leaves the faces as the only cause. The valid
    // indices are 0 to 2, and each face of the first case has one beyond them.
    const struct {
        const char* what;
        std::string faces;
    } cases[] = {
        {"every face past the vertices", "*MESH_FACE 0: A: 0 B: 1 C: 7 *MESH_FACE 1: A: 9 B: 1 C: 2"},
        {"no faces at all", ""},
    };
    for (const auto& c : cases) {
        std::string text = Scene() + "*GEOMOBJECT { *NODE_NAME \"x\" *MESH { *MESH_NUMVERTEX 3 *MESH_NUMFACES 2 "
                                     "*MESH_VERTEX_LIST { " +
                           kRaisedLines + " } *MESH_FACE_LIST { " + c.faces + " } } }";
        OMediaASEFile f;
        ASSERT_TRUE(OMediaASEConverter::parse(text, f)) << c.what;
        OMedia3DShape s;
        std::vector<int32_t> ids;
        EXPECT_FALSE(OMediaASEConverter::build_shape(f, s, ids)) << c.what;
        OMediaDataBase db;
        omt_Ref<OMedia3DShape> shape;
        // The same text through import: the failure must come before anything is stored.
        EXPECT_FALSE(Import(db, text, shape, 2)) << c.what;
        EXPECT_EQ(db.entries().size(), 0u) << c.what;
    }
}

TEST(ASEConverter, nonFiniteNormalsAndTextureVerticesAreNotTaken)
{
    std::string text = Scene() + "*GEOMOBJECT { *NODE_NAME \"x\" *MESH { *MESH_NUMVERTEX 3 *MESH_NUMFACES 1 "
                                 "*MESH_VERTEX_LIST { " +
                       std::string(kRaisedLines) +
                       " } *MESH_FACE_LIST { *MESH_FACE 0: A: 0 B: 1 C: 2 } "
                       "*MESH_NUMTVERTEX 1 *MESH_TVERTLIST { *MESH_TVERT 0 nan inf 0 } "
                       "*MESH_NUMTVFACES 1 *MESH_TFACELIST { *MESH_TFACE 0 0 0 0 } "
                       "*MESH_NORMALS { *MESH_FACENORMAL 0 nan 0 1 } } }";
    OMediaASEFile f;
    ASSERT_TRUE(OMediaASEConverter::parse(text, f));
    OMedia3DShape s;
    std::vector<int32_t> ids;
    // Unlike a bad position, a bad normal or texture vertex doesn't cost the object; the value is
    // replaced and the polygon kept.
    ASSERT_TRUE(OMediaASEConverter::build_shape(f, s, ids));
    ASSERT_EQ(s.get_num_polygons(), 1u);
    EXPECT_NEAR(s.polygons()[0].get_normal().y, 1.0f, 1e-5f);  // from the winding
    // The face still refers to texture vertex 0, so its nan and inf must not reach the corners.
    for (const OMedia3DPolygonCorner& c : s.polygons()[0].corners)
        EXPECT_TRUE(std::isfinite(c.u) && std::isfinite(c.v));
}

TEST(ASEConverter, bytesThatAreNoASETextAreRefusedAsSuch)
{
    // The first string is given its length of 16 because it has zero bytes, at which a plain
    // literal would end. The last one has a proper block after a stray word and is refused all the
    // same.
    const std::string cases[] = {
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
        "",
        "hello *GEOMOBJECT { }",
    };
    for (const std::string& text : cases) {
        OMediaASEFile f;
        std::string why;
        EXPECT_FALSE(OMediaASEConverter::parse(text, f, &why)) << text;
        EXPECT_NE(why.find("not an ASE file"), std::string::npos) << why;
    }
}

TEST(ASEConverter, aSecondMeshOfOneObjectReplacesTheFirst)
{
    // The second block lists fewer vertices than the first made room for.
    std::string text = Scene() + "*GEOMOBJECT { *NODE_NAME \"twice\" *MESH { *MESH_NUMVERTEX 4 *MESH_VERTEX_LIST { "
                                 "*MESH_VERTEX 0 1 1 1 *MESH_VERTEX 1 1 1 1 *MESH_VERTEX 2 1 1 1 *MESH_VERTEX 3 1 1 1 } } "
                                 "*MESH { *MESH_NUMFACES 1 *MESH_VERTEX_LIST { *MESH_VERTEX 0 0 0 5 *MESH_VERTEX 3 0 0 5 } "
                                 "*MESH_FACE_LIST { *MESH_FACE 0: A: 0 B: 1 C: 2 } } }\n" +
                       RawObject("good", 3, kRaisedLines);
    OMediaASEFile f;
    ASSERT_TRUE(OMediaASEConverter::parse(text, f));
    // The second *MESH has no vertex count and lists only 0 and 3. If the first block's four
    // vertices were still there, face 0 1 2 would find them and "twice" would pass as a mix of
    // both. Replaced as a whole, it is incomplete and dropped, while "good" after it is still
    // read.
    ASSERT_EQ(f.objects.size(), 1u);
    EXPECT_EQ(f.objects[0].name, "good");
}

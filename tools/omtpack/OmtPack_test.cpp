/*
 * Runs the packer on real files in a temporary folder, calling Build, List, Extract and Main as a
 * user would. The fixture writes small PNG, WAV and ASE sources, and tests add manifests that name
 * them by relative path. Built databases are then checked from outside: through the listing, by
 * opening them with the toolkit's own database reader, or by comparing bytes. Failures are
 * recognised by a fragment of the error text or by exit code, so rewording a message in the packer
 * can break tests here.
 */
#include "tools/omtpack/OmtPack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaOmtIndex.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/core/OMediaTrace.h"
#include "toolkit/io/OMediaFileStream.h"

namespace fs = std::filesystem;

namespace {
// One triangle in the XY plane, wound so that its normal is +Z in the ASE file. Its face names
// material 100, which a manifest must supply to avoid a warning. It spans exactly 16 lines; a test
// that appends to it relies on that count.
const char* kFloorAse =
    "*3DSMAX_ASCIIEXPORT 200\n"
    "*GEOMOBJECT {\n *NODE_NAME \"floor\"\n *MESH {\n  *MESH_NUMVERTEX 3\n  *MESH_NUMFACES 1\n"
    "  *MESH_VERTEX_LIST {\n   *MESH_VERTEX 0 0 0 0\n   *MESH_VERTEX 1 100 0 0\n   *MESH_VERTEX 2 0 100 0\n  }\n"
    "  *MESH_FACE_LIST {\n   *MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_MTLID 100\n  }\n }\n}\n";

// Gives each test a fresh folder with one valid source of each kind under src/. Only src/ is
// created, so any other output folder has to come from the packer itself.
class OmtPackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running at the same time apart; clearing first
        // removes leftovers from an earlier process that had the same id.
        mDir = fs::temp_directory_path() / ("omtpack-" + std::to_string(getpid()));
        fs::remove_all(mDir);
        fs::create_directories(mDir / "src");
        OMediaCanvas c(4, 2);
        c.fill(0xFF336699);
        write("src/water.png", c.encode_png());
        OMediaSound s;
        s.set_samples16({0, 1000, -1000, 0}, 11025);
        write("src/step.wav", s.encode_wav());
        write("src/floor.ase", kFloorAse);
    }
    void TearDown() override { fs::remove_all(mDir); }

    void write(const std::string& rel, const std::string& bytes)
    {
        // The stream is a temporary, so it is flushed and closed when the statement ends and the
        // packer can read the file straight away. Binary mode keeps PNG and WAV bytes unchanged.
        std::ofstream(mDir / rel, std::ios::binary) << bytes;
    }
    std::string path(const std::string& rel) const { return (mDir / rel).string(); }

    fs::path mDir;
};

// The ids link up: the face in floor.ase uses material 100, whose texture is canvas 805. It also
// covers a full-line comment, a trailing comment and "-" for no name.
const char* kManifest =
    "# a small terrain\n"
    "output out/test.omt\n"
    "canvas 805 water src/water.png\n"
    "material 100 water texture=805 color=1,0.5,0.5,1 light=2   # ground rule id\n"
    "material 7 fogcolor color=1,0.2,0.3,0.4\n"
    "shape 0 floor src/floor.ase\n"
    "sound 5 - src/step.wav\n";
}  // namespace

TEST_F(OmtPackTest, buildThenListGivesTheManifestBackInOrder)
{
    write("demo.txt", kManifest);
    std::ostringstream log;
    std::string error;
    ASSERT_TRUE(omtpack::Build(path("demo.txt"), "", log, &error)) << error;
    std::ostringstream listing;
    ASSERT_TRUE(omtpack::List(path("out/test.omt"), listing, &error)) << error;
    // Parsing the listing with the toolkit's index reader proves that its text is valid index
    // syntax, not merely readable output.
    std::vector<OMediaDBEntry> entries = omt_ParseOmtIndex(listing.str());
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(omt_FourCCToString(entries[0].type), "Canv");
    EXPECT_EQ(entries[0].id, 805);
    EXPECT_EQ(entries[1].name, "water");
    EXPECT_EQ(entries[1].attributes.at("texture"), "805");
    EXPECT_EQ(entries[2].name, "fogcolor");
    EXPECT_EQ(omt_FourCCToString(entries[3].type), "3DSh");
    EXPECT_EQ(entries[4].name, "");
    EXPECT_EQ(entries[4].id, 5);

    // And the database reads it all.
    OMediaFileStream f(path("out/test.omt"));
    ASSERT_TRUE(f.open());
    // The database works through a pointer to the stream, so the stream is declared first and
    // destroyed last.
    OMediaDataBase db(&f);
    OMedia3DShape* floor = db.get_shape(0);
    ASSERT_NE(floor, nullptr);
    // The triangle's normal is +Z in the source and +Y here, so the converter turns the Z-up ASE
    // axes into Y-up ones.
    EXPECT_NEAR(floor->polygons()[0].get_normal().y, 1.0f, 1e-5f);
    ASSERT_NE(floor->polygons()[0].get_material(), nullptr);
    EXPECT_EQ(floor->polygons()[0].get_material()->get_light_mode(), 2);
    // Follows the whole chain, shape 0 to material 100 to canvas 805, and ends at the colour SetUp
    // filled in.
    EXPECT_EQ(floor->polygons()[0].get_material()->get_texture()->get_pixel(0, 0), 0xFF336699u);
    // Blue is the last of the four colour numbers: 1,0.2,0.3,0.4 gives 0.4.
    EXPECT_FLOAT_EQ(db.get_material("fogcolor")->get_color().blue, 0.4f);
    EXPECT_EQ(db.get_sound(5)->get_frame_count(), 4u);
}

TEST_F(OmtPackTest, extractWritesThePayloadOrTheAttributes)
{
    write("demo.txt", kManifest);
    std::ostringstream log;
    std::string error;
    ASSERT_TRUE(omtpack::Build(path("demo.txt"), path("x.omt"), log, &error)) << error;
    ASSERT_TRUE(omtpack::Extract(path("x.omt"), "Canv", 805, path("back.png"), &error)) << error;
    // The canvas payload must be the source PNG byte for byte, not a re-encoded picture.
    std::ifstream a(path("src/water.png"), std::ios::binary), b(path("back.png"), std::ios::binary);
    std::string sa((std::istreambuf_iterator<char>(a)), {}), sb((std::istreambuf_iterator<char>(b)), {});
    EXPECT_EQ(sa, sb);
    ASSERT_TRUE(omtpack::Extract(path("x.omt"), "3DMa", 7, path("fog.txt"), &error)) << error;
    std::ifstream fog(path("fog.txt"));
    std::string text((std::istreambuf_iterator<char>(fog)), {});
    EXPECT_NE(text.find("color=1,0.2,0.3,0.4"), std::string::npos);
    EXPECT_FALSE(omtpack::Extract(path("x.omt"), "Canv", 1, path("no.png"), &error));
    // A type needs four characters, so "Can" fails even though canvas 805 exists.
    EXPECT_FALSE(omtpack::Extract(path("x.omt"), "Can", 805, path("no.png"), &error));
}

TEST_F(OmtPackTest, problemsAreReportedWithTheirLine)
{
    struct Case {
        const char* what;
        std::string manifest;
        const char* expect;
    };
    const Case cases[] = {
        {"no output", "canvas 1 a src/water.png\n", "no output"},
        {"unknown item", "output o.omt\nmodel 1 a b\n", "line 2: unknown item"},
        {"bad id", "output o.omt\ncanvas one a src/water.png\n", "bad id"},
        {"twice", "output o.omt\ncanvas 1 a src/water.png\ncanvas 1 b src/water.png\n", "line 3"},
        {"missing source", "output o.omt\ncanvas 1 a src/none.png\n", "cannot read"},
        {"picture that is not one", "output o.omt\ncanvas 1 a src/floor.ase\n", "line 2"},
        {"sound that is not one", "output o.omt\nsound 1 a src/water.png\n", "line 2"},
        {"bad material value", "output o.omt\nmaterial 1 a color=red\n", "bad material attribute color=red"},
        {"unknown material key", "output o.omt\nmaterial 1 a shiny=1\n", "shiny"},
        {"shape that is not ASE", "output o.omt\nshape 0 a src/water.png\n", "not an ASE file"},
        {"shape without a polygon", "output o.omt\nshape 0 a src/nofaces.ase\n", "line 2"},
    };
    write("src/nofaces.ase", "*GEOMOBJECT { *MESH { *MESH_NUMVERTEX 1 *MESH_VERTEX_LIST { *MESH_VERTEX 0 1 2 3 } } }");
    for (const Case& c : cases) {
        write("bad.txt", c.manifest);
        std::ostringstream log;
        // Declared inside the loop so that a message from an earlier case cannot satisfy a later
        // one.
        std::string error;
        EXPECT_FALSE(omtpack::Build(path("bad.txt"), "", log, &error)) << c.what;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(OmtPackTest, missingMaterialsAndTexturesAreWarnedButPacked)
{
    // Texture 9 and the face's material 100 are both absent, since the manifest holds only
    // material 3.
    write("warn.txt", "output w.omt\nmaterial 3 a texture=9\nshape 0 f src/floor.ase\n");
    std::ostringstream log;
    std::string error;
    ASSERT_TRUE(omtpack::Build(path("warn.txt"), "", log, &error)) << error;
    EXPECT_NE(log.str().find("texture 9 is not in this database"), std::string::npos);
    EXPECT_NE(log.str().find("material 100, which is not in this database"), std::string::npos);
}

TEST_F(OmtPackTest, commandLineUsageAndExitCodes)
{
    write("demo.txt", kManifest);
    // The program name goes in before any pointer is taken, because inserting moves the strings
    // and would leave earlier pointers stale.
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "omtpack");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        std::ostringstream out, err;
        return omtpack::Main(int(argv.size()), argv.data(), out, err);
    };
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({"pack"}), 2);
    // The ID "x" is not a number, so this is a bad argument (2), not a failed extraction (1).
    EXPECT_EQ(run({"extract", "a", "Canv", "x", "o"}), 2);
    EXPECT_EQ(run({"build", path("demo.txt")}), 0);
    // Reads the database that the build just above wrote to the manifest's own output path.
    EXPECT_EQ(run({"list", path("out/test.omt")}), 0);
    EXPECT_EQ(run({"list", path("nothere.omt")}), 1);
    EXPECT_EQ(run({"build", path("demo.txt"), "-o", path("o2.omt")}), 0);
    EXPECT_TRUE(fs::exists(path("o2.omt")));
}

// Output must depend on the manifest and sources alone; the output's file name, which differs
// here, may not leak into the bytes.
TEST_F(OmtPackTest, theSameManifestBuildsTheSameBytes)
{
    write("demo.txt", kManifest);
    std::ostringstream log;
    std::string error;
    ASSERT_TRUE(omtpack::Build(path("demo.txt"), path("a.omt"), log, &error));
    ASSERT_TRUE(omtpack::Build(path("demo.txt"), path("b.omt"), log, &error));
    std::ifstream a(path("a.omt"), std::ios::binary), b(path("b.omt"), std::ios::binary);
    std::string sa((std::istreambuf_iterator<char>(a)), {}), sb((std::istreambuf_iterator<char>(b)), {});
    EXPECT_EQ(sa, sb);
}

TEST_F(OmtPackTest, theConvertersTracesBecomeWarningsOfTheirLine)
{
    // One face past the vertices (dropped) and one object whose count is one too high (dropped).
    write("src/odd.ase", std::string(kFloorAse) +
                             "*GEOMOBJECT { *NODE_NAME \"extra\" *MESH { *MESH_NUMVERTEX 4 *MESH_NUMFACES 2 "
                             "*MESH_VERTEX_LIST { *MESH_VERTEX 0 0 0 0 *MESH_VERTEX 1 1 0 0 *MESH_VERTEX 2 0 1 0 } "
                             "*MESH_FACE_LIST { *MESH_FACE 0: A: 0 B: 1 C: 2 } } }\n"
                             "*GEOMOBJECT { *NODE_NAME \"wall\" *MESH { *MESH_NUMVERTEX 3 *MESH_NUMFACES 2 "
                             "*MESH_VERTEX_LIST { *MESH_VERTEX 0 0 0 0 *MESH_VERTEX 1 1 0 0 *MESH_VERTEX 2 0 0 1 } "
                             "*MESH_FACE_LIST { *MESH_FACE 0: A: 0 B: 1 C: 2 *MESH_MTLID 100 "
                             "*MESH_FACE 1: A: 0 B: 1 C: 9 *MESH_MTLID 100 } } }\n");
    write("odd.txt", "output odd.omt\nmaterial 100 m\nshape 0 odd src/odd.ase\n");
    struct Keep {
        int calls = 0;
    } keep;
    // The sink keeps the address of the local counter, so it must be unset before this test
    // returns.
    omt_SetTraceSink([](void* c, const char*) { ++static_cast<Keep*>(c)->calls; }, &keep);
    std::ostringstream log;
    std::string error;
    ASSERT_TRUE(omtpack::Build(path("odd.txt"), "", log, &error)) << error;
    EXPECT_NE(log.str().find("warning: manifest line 3: ASE extra: line 17: the mesh gives 3 of its 4 vertices"),
              std::string::npos)
        << log.str();
    // The wall has vertices 0 to 2, and its face 1 asks for vertex 9.
    EXPECT_NE(log.str().find("warning: manifest line 3: ASE wall: face 1 names a vertex past 3"), std::string::npos)
        << log.str();
    // The caller's sink is back in place and heard nothing of it.
    EXPECT_EQ(keep.calls, 0);
    omt_Trace("after");
    EXPECT_EQ(keep.calls, 1);
    omt_SetTraceSink(nullptr, nullptr);

    OMediaFileStream f(path("odd.omt"));
    ASSERT_TRUE(f.open());
    OMediaDataBase db(&f);
    ASSERT_NE(db.get_shape(0), nullptr);
    // One polygon from the floor plus the wall's valid face 0; "extra" adds none.
    EXPECT_EQ(db.get_shape(0)->get_num_polygons(), 2u);
}

TEST_F(OmtPackTest, commandLineHelpBadArgumentsAndFilesThatAreNoDatabase)
{
    write("demo.txt", kManifest);
    write("empty.omt", "");
    write("text.omt", "just some text, no archive");
    struct Result {
        int code;
        std::string out, err;
    };
    // Like the runner in the exit code test, but also returns both output texts so messages can be
    // checked.
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), "omtpack");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        std::ostringstream out, err;
        int code = omtpack::Main(int(argv.size()), argv.data(), out, err);
        return Result{code, out.str(), err.str()};
    };
    Result help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: omtpack build"), std::string::npos);
    EXPECT_EQ(help.err, "");

    // x.omt is never built here, so code 2 shows that the ID is checked before the file is opened.
    // "12x" shows that the whole word must be a number, not just its start.
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"list", path("empty.omt")}, 1, "empty"},
        {{"list", path("text.omt")}, 1, "not an .omt archive"},
        {{"extract", path("empty.omt"), "Canv", "1", path("o.png")}, 1, "empty"},
        {{"extract", path("x.omt"), "Canv", "twelve", path("o.png")}, 2, "bad ID twelve"},
        {{"extract", path("x.omt"), "Canv", "12x", path("o.png")}, 2, "bad ID 12x"},
    };
    for (const auto& c : cases) {
        Result r = run(c.args);
        // Labels a failure with the ID for extract, which has five arguments, and with the path
        // for list, which has two.
        EXPECT_EQ(r.code, c.code) << c.args[0] << " " << c.args[c.args.size() > 3 ? 3 : 1];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST_F(OmtPackTest, buildAndExtractBothMakeTheirOutputFolder)
{
    write("demo.txt", kManifest);
    std::ostringstream log;
    std::string error;
    // Both new/ and new/deeper/ are missing, so more than one level must be created.
    ASSERT_TRUE(omtpack::Build(path("demo.txt"), path("new/deeper/x.omt"), log, &error)) << error;
    ASSERT_TRUE(omtpack::Extract(path("new/deeper/x.omt"), "Canv", 805, path("out2/png/water.png"), &error)) << error;
    EXPECT_TRUE(fs::exists(path("out2/png/water.png")));

    // A folder that cannot be made (a file stands in its way) is named, by both.
    write("blocker", "a file");
    EXPECT_FALSE(omtpack::Build(path("demo.txt"), path("blocker/x.omt"), log, &error));
    EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;
    // Reads the database built successfully above, so only the output folder can be the cause of
    // failure.
    EXPECT_FALSE(omtpack::Extract(path("new/deeper/x.omt"), "Canv", 805, path("blocker/w.png"), &error));
    EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;
}

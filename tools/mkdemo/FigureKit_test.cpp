/*
 * Tests the kit that turns boxes into animated ASE text, and the figures built with it. The first
 * tests pin the pieces one at a time: turns about a pivot, frame phases, box figures compared with
 * text built directly on the writer, and the lookup and writing of sequence files. The last test
 * takes finished figures: it finds which of a figure's axes the game turns toward its travel,
 * parses the generated text back into the middle of each named box, and checks that faces lie
 * ahead along that axis and tails or backs behind.
 */
#include "tools/mkdemo/FigureKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "game/engine/AssetTestFiles.h"
#include "tools/mkdemo/CharacterData.h"
#include "tools/mkdemo/DogData.h"
#include "tools/mkdemo/EnemyData.h"
#include "tools/mkdemo/PlayerFigure.h"
#include "toolkit/assets/OMediaASEConverter.h"
#include "toolkit/core/OMediaCosSinTable.h"

namespace {
using V = OMedia3DVector;
constexpr float kPi = std::numbers::pi_v<float>;

// The fourth component is not compared. The tolerance is needed because the cosine of a float kPi
// / 2 is not exactly zero, so an offset of 20 leaves a tiny remainder on the other axis.
void ExpectNear(const V& got, const V& want)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST(FigureKitTest, TurnsAboutThePivotOnTheirAxis)
{
    // Three different non-zero coordinates, so a turn that forgot the pivot or mixed up two axes
    // would miss. In the first case the offset from the pivot is y -20, z 0; a quarter turn makes
    // it y 0, z -20, which added back gives y 20, z 10, while x stays 5.
    const V pivot{10, 20, 30, 1};
    struct Case {
        bool aboutY;
        V p;
        float a;
        V want;
    } cases[] = {
        // About x: a leg hanging below its hip swings its foot back (toward -z) for a positive angle.
        {false, {5, 0, 30, 1}, kPi / 2, {5, 20, 10, 1}},
        {false, {5, 0, 30, 1}, -kPi / 2, {5, 20, 50, 1}},
        {false, {5, 20, 40, 1}, kPi, {5, 20, 20, 1}},
        // About y: +x goes toward -z; y stays.
        {true, {20, -7, 30, 1}, kPi / 2, {10, -7, 20, 1}},
        {true, {10, 3, 40, 1}, kPi / 2, {20, 3, 30, 1}},
        // No angle, no move; the pivot itself never moves.
        {false, {1, 2, 3, 1}, 0, {1, 2, 3, 1}},
        {true, pivot, 1.3f, pivot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.aboutY ? "y " : "x ") << c.a);
        ExpectNear(c.aboutY ? mkdemo::TurnAboutY(c.p, pivot, c.a) : mkdemo::TurnAboutX(c.p, pivot, c.a), c.want);
    }
}

// The phase is 2 * pi * (k + 0.25) / frames. Two frames get pi / 4 and 5 * pi / 4, with sines of
// 0.707 and -0.707. Without the quarter they would get 0 and pi, both with a sine of zero, and a
// swing would look the same in both frames.
TEST(FigureKitTest, FramePhaseIsAQuarterStepOnSoTwoFramesShowBothEnds)
{
    EXPECT_NEAR(std::sin(mkdemo::FramePhase(0, 2)), -std::sin(mkdemo::FramePhase(1, 2)), 1e-6f);
    EXPECT_GT(std::fabs(std::sin(mkdemo::FramePhase(0, 2))), 0.7f);
    EXPECT_FLOAT_EQ(mkdemo::FramePhase(0, 4), kPi / 8);
    EXPECT_FLOAT_EQ(mkdemo::FramePhase(3, 4), 2 * kPi * 3.25f / 4);
}

// What the kit writes is the writer's own form: the scene, each box at rest (or in its still
// pose), then its frames 4 frames of 160 ticks apart.
std::string ByHand(int frames, const V& lo, const V& hi, float lift)
{
    mkdemo::AseWriter w;
    // Three frames end the scene at frame 8, one frame ends it at 0. The spacing of 4 times 160
    // ticks is the 640 handed to add_object below.
    w.scene(0, (frames - 1) * 4, 30, 160);
    mkdemo::AseMesh m;
    m.add_box(lo, hi, 0, 0.5f, 0, 1, 0.5f);
    // Lifts a copy of each vertex, so a frame is measured from the rest box and the lifts do not
    // add up. Because of the k + 1, frame 0 moves too: a lift of 7 gives 7, 14 and 21, which lets
    // the comparison tell the rest mesh from the first frame.
    const auto placed = [&](int k) {
        std::vector<V> pos;
        for (V v : m.vertices) {
            v.y += lift * float(k + 1);
            pos.push_back(v);
        }
        return pos;
    };
    std::vector<std::vector<V>> anim;
    if (frames > 1)
        for (int k = 0; k < frames; ++k)
            anim.push_back(placed(k));
    else
        m.vertices = placed(0);
    w.add_object("head", m, anim, 640);
    return w.text();
}

TEST(FigureKitTest, BoxFigureWritesEachBoxFrameByFrameOrAsAStillPose)
{
    const V lo{-15, 50, -15, 1}, hi{15, 80, 15, 1};
    for (int frames : {3, 1}) {
        SCOPED_TRACE(frames);
        mkdemo::BoxFigureAse w(frames);
        w.add_box("head", lo, hi, 0.5f, 0, 1, 0.5f, [](int k, const V& v) { return V(v.x, v.y + 7 * float(k + 1), v.z, 1); });
        EXPECT_EQ(w.text(), ByHand(frames, lo, hi, 7));
        size_t times = 0;
        for (size_t at = w.text().find("*TIMEVALUE"); at != std::string::npos; at = w.text().find("*TIMEVALUE", at + 1))
            ++times;
        // An animated box has one time value for its rest mesh and one for each frame, so 3 frames
        // give 4; a still pose has just the mesh's own.
        EXPECT_EQ(times, frames > 1 ? size_t(frames) + 1 : 1u);
    }
    // No frames is a still pose.
    mkdemo::BoxFigureAse none(0);
    // The callback still counts for frame 0, so the still pose is the box raised by 7, not the box
    // at rest.
    none.add_box("head", lo, hi, 0.5f, 0, 1, 0.5f, [](int k, const V& v) { return V(v.x, v.y + 7 * float(k + 1), v.z, 1); });
    EXPECT_EQ(none.text(), ByHand(1, lo, hi, 7));
}

struct Part {
    const char* name;
    V lo, hi;
    float u0, v0, u1, v1;
};
const Part kParts[] = {{"a", {0, 0, 0, 1}, {1, 1, 1, 1}, 0, 0, 1, 1}, {"b", {2, 0, 0, 1}, {3, 1, 1, 1}, 0, 0, 1, 1}};

TEST(FigureKitTest, BoxFigureHandsEachPartItsIndex)
{
    std::vector<size_t> seen;
    const std::string text = mkdemo::BoxFigure(2, kParts, [&](size_t p, int k, const V& v) {
        // An index is noted when it differs from the last one, so {0, 1} also shows that a part's
        // calls come together; going through both parts frame by frame would give 0, 1, 0, 1.
        if (seen.empty() || seen.back() != p)
            seen.push_back(p);
        return V(v.x + float(p * 100), v.y + float(k), v.z, 1);
    });
    EXPECT_EQ(seen, (std::vector<size_t>{0, 1}));
    EXPECT_NE(text.find("*NODE_NAME \"a\""), std::string::npos);
    EXPECT_NE(text.find("*NODE_NAME \"b\""), std::string::npos);
    EXPECT_NE(text.find("102.0000"), std::string::npos);  // part b moved by its own index
}

struct Pose {
    const char* file;
    int frames;
};
const Pose kPoses[] = {{"walk.ase", 4}, {"stop.ASE", 1}};
std::string PoseText(const Pose& p)
{
    return std::string(p.file) + " " + std::to_string(p.frames);
}

TEST(FigureKitTest, SequencesListLookUpAndWriteTheirFiles)
{
    const mkdemo::FigureSequences<Pose> seq{kPoses, &PoseText};
    const auto files = seq.files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_STREQ(files[1].file, "stop.ASE");
    EXPECT_EQ(files[0].frames, 4);
    EXPECT_EQ(seq.ase("stop.ASE"), "stop.ASE 1");
    EXPECT_EQ(seq.ase("STOP.ASE"), "");  // names are matched as written
    EXPECT_EQ(seq.ase("run.ase"), "");
    EXPECT_EQ(seq.paths(), (std::vector<std::string>{"ASE/walk.ase", "ASE/stop.ASE"}));

    AssetFolder folder("figurekit");
    std::string error;
    // Nothing here makes the folder out or the ASE folder below it, so write has to create both.
    ASSERT_TRUE(seq.write(folder.dir() / "out", &error)) << error;
    for (const Pose& p : kPoses) {
        std::ifstream f(folder.dir() / "out" / "ASE" / p.file, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        EXPECT_EQ(s.str(), PoseText(p));
    }
}

TEST(FigureKitTest, AFileThatCannotBeWrittenIsAnError)
{
    AssetFolder folder("figurekit-bad");
    // The temporary stream closes at the end of the statement, so plain exists as a regular file
    // before the writes. Nothing can be created below a regular file, whatever the permissions.
    std::ofstream(folder.dir() / "plain") << "x";  // a file where a folder should be
    std::string error;
    EXPECT_FALSE(mkdemo::WriteBytes(folder.dir() / "plain" / "a.png", "png", &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
    EXPECT_FALSE(mkdemo::WriteBytes(folder.dir() / "plain" / "b.png", "png", nullptr));
    const mkdemo::FigureSequences<Pose> seq{kPoses, &PoseText};
    // Drops the message left by WriteBytes, so the check below sees what seq.write reports.
    error.clear();
    EXPECT_FALSE(seq.write(folder.dir() / "plain", &error));
    EXPECT_NE(error.find("walk.ase"), std::string::npos);  // stops at the first
}

// ---- which way the figures face

/// The figure's own axis that the game turns toward where it goes: a heading from the direction
/// of travel (the AI's and the player's convention) turns the element that way.
V GameForward()
{
    const V axes[] = {{1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, -1, 0}};
    for (const V& axis : axes) {
        bool always = true;
        // These directions have length 1, so the dot product below is the cosine of the angle
        // between the turned axis and the travel; above 0.99 means within about 8 degrees. An axis
        // has to pass for all of them, since a heading turned the wrong way round would still fit
        // travel straight along z.
        for (const V& travel : {V(0, 0, 1, 0), V(1, 0, 0, 0), V(-0.6f, 0, -0.8f, 0), V(0.8f, 0, -0.6f, 0)}) {
            int pitch = 0, heading = 0;
            travel.angles(pitch, heading);
            const V world = omt_RotateToWorld(axis.x, axis.y, axis.z, 0, heading, 0);
            always = always && world.x * travel.x + world.z * travel.z > 0.99f;
        }
        if (always)
            return axis;
    }
    // The zero vector says that no axis fits; the caller checks the length before using it.
    return {0, 0, 0, 0};
}

/// The middle of each named box of each frame of a sequence, in the game's axes.
std::vector<std::map<std::string, V>> PartMiddles(const std::string& ase)
{
    OMediaASEFile file;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(OMediaASEConverter::parse(ase, file, &error)) << error;
    std::vector<std::map<std::string, V>> frames;
    for (const OMediaASEObject& o : file.objects) {
        // A still object counts as one frame, taken from its mesh. The list grows to the longest
        // object; one with fewer frames is absent from the later maps, and the caller then reports
        // the part as missing.
        const size_t n = std::max<size_t>(o.frames.size(), 1);
        frames.resize(std::max(frames.size(), n));
        for (size_t k = 0; k < n; ++k) {
            const OMediaASEMesh& m = o.frames.empty() ? o.mesh : o.frames[k];
            V sum(0, 0, 0, 0);
            for (const V& v : m.vertices)
                sum = sum + OMediaASEConverter::ToOurAxes(v, 0);
            frames[k][o.name] = sum * (1.0f / float(std::max<size_t>(m.vertices.size(), 1)));
        }
    }
    return frames;
}

TEST(FiguresFaceTheWayTheGameMovesThem, theirFacesLieAheadAndTheirBacksBehind)
{
    const V forward = GameForward();
    ASSERT_GT(forward.quick_magnitude(), 0.5f) << "the game turns one axis of a figure toward where it goes";
    struct Case {
        const char* file;
        std::string ase;
        const char* middle;                // what the others lie ahead of or behind
        std::vector<std::string> ahead;    // the face
        std::vector<std::string> behind;
    };
    const Case cases[] = {
        {"tobrun.ase", mkdemo::PlayerSequenceAse("tobrun.ase"), "head", {"lefteye", "righteye", "nose"}, {}},
        {"tobrun.ase", mkdemo::PlayerSequenceAse("tobrun.ase"), "torso", {}, {"backpack"}},
        {"tobstop.ase", mkdemo::PlayerSequenceAse("tobstop.ase"), "head", {"lefteye", "righteye", "nose"}, {"hair"}},
        {"tobbackpedal.ase", mkdemo::PlayerSequenceAse("tobbackpedal.ase"), "head", {"nose"}, {}},
        {"arvowalk.ase", mkdemo::ArvoSequenceAse("arvowalk.ase"), "head", {"lefteye", "righteye", "nose", "moustache"}, {}},
        {"arvotalk.ase", mkdemo::ArvoSequenceAse("arvotalk.ase"), "head", {"nose"}, {}},
        {"rusrun.ASE", mkdemo::DogModelAse("rusrun.ASE"), "body", {"head", "snout", "lefteye", "righteye"}, {"tail"}},
        {"ruseat.ASE", mkdemo::DogModelAse("ruseat.ASE"), "body", {"snout"}, {"tail"}},
        {"hoskelwalk.ase", mkdemo::EnemySequenceAse("hoskelwalk.ase"), "body", {"head", "lefteye", "righteye"}, {"tail"}},
        {"guardwalk.ASE", mkdemo::EnemySequenceAse("guardwalk.ASE"), "head", {"lefteye", "righteye"}, {}},
        {"guardatak.ASE", mkdemo::EnemySequenceAse("guardatak.ASE"), "torso", {"leftarm", "rightarm"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto frames = PartMiddles(c.ase);
        ASSERT_FALSE(frames.empty());
        for (size_t k = 0; k < frames.size(); ++k) {
            SCOPED_TRACE(k);
            const auto& parts = frames[k];
            // Without the middle nothing can be measured, so its absence ends the test, while a
            // missing part below is reported and the loop goes on. Both are looked up before at is
            // called, which would throw on an unknown name.
            ASSERT_TRUE(parts.count(c.middle));
            const V mid = parts.at(c.middle);
            // Signed distance from the middle along the forward axis. With forward at (0, 0, 1), a
            // nose 20 units further along z than the head's middle gives 20 and passes; one level
            // with the middle gives 0 and fails both ways.
            auto along = [&](const std::string& name) {
                const V d = parts.at(name) - mid;
                return d.x * forward.x + d.y * forward.y + d.z * forward.z;
            };
            for (const std::string& name : c.ahead)
                if (!parts.count(name))
                    ADD_FAILURE() << "no " << name;
                else
                    EXPECT_GT(along(name), 5.0f) << name << " lies ahead";
            for (const std::string& name : c.behind)
                if (!parts.count(name))
                    ADD_FAILURE() << "no " << name;
                else
                    EXPECT_LT(along(name), -1.0f) << name << " lies behind";
        }
    }
}

}  // namespace

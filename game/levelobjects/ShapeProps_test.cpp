// The shape props as made from their codes, the shape chosen by a level record, and the grill.
#include <gtest/gtest.h>

#include "game/levelobjects/PhoneBooth.h"
#include "game/levelobjects/ShapeProps.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/SceneTestSupport.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaOmtWriter.h"

using scene_test::BoxFigureAse;

namespace {
// An object with nothing but a type name. The two made for the grill differ only in that name, so
// a different reaction to their touch can come from nothing else.
class CTouchStandIn : public CTaskObject {
public:
    explicit CTouchStandIn(const char* typeName) { SetTypeName(typeName); }
};

// Packs four characters with the first in the top byte, so "3TRS" gives 0x33545253. Going through
// uint8_t keeps a negative char from spreading its sign over the higher bytes. The text must have
// at least four characters, as its length is not checked.
int32_t Code(const char* c)
{
    return int32_t(uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
                   uint32_t(uint8_t(c[3])));
}

// Shapes are told apart by their size: a cube of edge e.
void AddCube(OMediaOmtWriter& w, int32_t id, float edge)
{
    OMedia3DMaterial m;
    // The material is written as lit, so Unlit() can hold later only if loading the shape changed
    // it.
    m.set_light_mode(om3dlm_Smooth);
    w.add_material(100 + id, "lit", m);
    OMedia3DShape cube;
    cube.make_cube(edge);
    // Six copies of one material id, a copy for each face; with braces this would be a list of
    // just two numbers. Shape 4 gets material 104.
    const std::vector<int32_t> ids(6, 100 + id);
    w.add_shape(id, "cube", cube, &ids);
}

class ShapePropsTest : public scene_test::SceneTest {
protected:
    ShapePropsTest() : SceneTest("shapeprops") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        OMediaOmtWriter objects;
        // No two shapes in the two databases share an edge, so a measured edge tells both the
        // shape and its database.
        AddCube(objects, 4, 20);
        AddCube(objects, 7, 60);
        ASSERT_TRUE(mFolder.write("objects.omt", objects));
        OMediaOmtWriter phone;
        AddCube(phone, 0, 80);
        ASSERT_TRUE(mFolder.write("phone.omt", phone));
        // These models all hold the same box, so an animated prop is recognised by the animation
        // it plays and not by its size.
        for (const char* f : {"drill", "flag", "grillopen", "grillnoburger", "grillclosed", "hook"})
            WriteFile(std::string("ASE/") + f + ".ase", BoxFigureAse(3));
        for (const char* f : {"drill", "flag", "grill", "fan"})
            WritePng(std::string("png/") + f + ".png", 4, 4, 0xff808080u);
    }
    // The box value is half the edge: the cube of 20 reads 10 and is doubled. No shape gives 0,
    // the tables' value for nothing drawn.
    static float Edge(C3DAnimated& o) { return o.get_shape() ? o.get_shape()->get_bounding_box().value(3) * 2 : 0; }
    static bool Unlit(C3DAnimated& o)
    {
        if (!o.get_shape())
            return false;
        for (OMedia3DMaterial* m : o.get_shape()->get_materials())
            if (m->get_light_mode() != om3dlm_Unlit)
                return false;
        // Without this, a shape that has no materials would pass, because the loop finds nothing
        // to reject.
        return !o.get_shape()->get_materials().empty();
    }
};

TEST_F(ShapePropsTest, eachShapePropMadeFromItsCode)
{
    struct Row {
        const char* code;
        const char* typeName;
        const char* trace;
        bool fixed;           // the animated base's first enable byte cleared
        float edge;           // of its shape (fixed shapes); 0 for an animated one
        const char* playing;  // "" for a fixed shape
        float radius;         // design radius; 0 for the shape's
        bool collision, physics, intangible;
        bool mesh;  // tested against its mesh (collision kind 2)
    };
    // A zero or empty entry in edge, playing, radius or trace skips that check. 3OMT has edge 0
    // because its shape is loaded by PostLoad, which this test does not call.
    const Row rows[] = {
        {"3TRS", "C3DTRASHCAN", "C3DTRASHCAN()", true, 20, "", 10, true, true, true, false},
        {"3PHO", "C3DPHONEBOOTH", "C3DPHONEBOOTH()", true, 80, "", 40, true, false, true, false},
        {"3OMT", "C3DOMTOBJ", "C3DOMTOBJ()", true, 0, "", 5, true, true, true, false},
        {"3DIG", "C3DDIGGER", "C3DDIGGER()", false, 0, "DRILL", 0, true, false, false, true},
        {"3FLA", "C3DFLAG", "", false, 0, "DEFAULT", 0, false, false, false, false},
        {"3GRI", "C3DGRILL", "C3DGRILL", false, 0, "CLOSED", 40, true, true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        // Cleared for each row, so that a line left by an earlier object cannot satisfy this one.
        mTrace.clear();
        auto* o = dynamic_cast<C3DAnimated*>(CreateObject(Code(r.code)));
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->ObjectID, Code(r.code));
        const std::string chain = o->TypeName();
        // The type name is a chain joined by '_', and the part after the last one is the object's
        // own class. If there is no '_', rfind returns npos, npos + 1 wraps to 0 and the whole
        // name is compared.
        EXPECT_EQ(chain.substr(chain.rfind('_') + 1), r.typeName);
        if (*r.trace) {
            EXPECT_TRUE(mTrace.contains(r.trace));
        }
        EXPECT_EQ(o->AnimEnabled, r.fixed ? 0 : 1);
        if (r.edge > 0) {
            EXPECT_FLOAT_EQ(Edge(*o), r.edge);
            EXPECT_TRUE(Unlit(*o));
        }
        if (*r.playing) {
            EXPECT_STREQ(o->GetAnimName(), r.playing);
            EXPECT_NE(o->get_shape(), nullptr);
            EXPECT_NE(o->Textures[0].Material, nullptr);
        }
        if (r.radius > 0) {
            EXPECT_FLOAT_EQ(o->GetDesignRadius(), r.radius);
        }
        EXPECT_EQ(o->GetDesignCollisionEnabled(), r.collision);
        EXPECT_EQ(o->GetDesignPhysicsActive(), r.physics);
        EXPECT_EQ(o->GetDesignIntangible(), r.intangible);
        // A false entry accepts any collision kind other than 2.
        EXPECT_EQ(o->GetCollisionKind() == 2, r.mesh);
        EXPECT_TRUE(o->SavedInLevel);
        delete o;
    }
    C3DDigger digger;
    EXPECT_FLOAT_EQ(digger.GetDesignGroundOffsetFactor(), 0.05f);
    EXPECT_FLOAT_EQ(digger.GetDesignFloat6(), 1000.0f);
    C3DGrill grill;
    EXPECT_FLOAT_EQ(grill.GetDesignFriction(), 3.9f);
    EXPECT_FALSE(grill.GetDesignBouncesOffWalls());
    C3DPhoneBooth booth;
    EXPECT_FALSE(booth.GetDesignCollidesWithWorld());
    EXPECT_FALSE(booth.GetDesignFollowsGround());
}

TEST_F(ShapePropsTest, theShapeOfANamedDatabaseAndItsCollision)
{
    struct Row {
        const char* what;
        const char* database;
        int32_t index;
        int32_t hasCollision;
        float edge;  // 0: nothing drawn
        bool collides;
    };
    // For hasCollision, -1 and 1 both leave the prop colliding; only 0 switches it off.
    const Row rows[] = {
        {"the default", "objects.omt", 4, -1, 20, true},
        {"another shape", "objects.omt", 7, -1, 60, true},
        {"another database", "phone.omt", 0, -1, 80, true},
        {"no collision", "objects.omt", 7, 0, 60, false},
        {"collision asked for", "objects.omt", 4, 1, 20, true},
        {"a missing shape", "objects.omt", 5, -1, 0, true},
        {"a missing database", "nothere.omt", 4, -1, 0, true},
    };
    // Read from a fresh object, so the rows compare against the class's own default and only
    // collision decides whether it is kept.
    const bool followsGround = C3DOmtObj().GetDesignFollowsGround();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        C3DOmtObj o;
        std::snprintf(o.ObjectTag, sizeof o.ObjectTag, "PROP");
        std::snprintf(o.OmtDatabase, sizeof o.OmtDatabase, "%s", r.database);
        o.OmtIndex = r.index;
        o.HasCollision = r.hasCollision;
        // Differs from the default of 5, so the check below shows that PostLoad leaves a radius
        // set before it alone.
        o.SetDesignRadius(33.0f);
        o.ResetObject();
        mTrace.clear();
        o.PostLoad();
        EXPECT_FLOAT_EQ(Edge(o), r.edge);
        size_t traces = 0;
        // Each matching line adds 1, so a missing shape must be reported exactly once and a found
        // one not at all.
        for (const std::string& line : mTrace.lines())
            traces += line.find("PROP has no shape") != std::string::npos;
        EXPECT_EQ(traces, r.edge > 0 ? 0u : 1u);
        if (r.edge > 0) {
            EXPECT_TRUE(Unlit(o));
        }
        EXPECT_FLOAT_EQ(o.GetDesignRadius(), 33.0f) << "the level record's radius";
        EXPECT_EQ(o.GetCollisionEnabled(), r.collides);
        EXPECT_EQ(o.GetPhysicsActive(), r.collides);
        EXPECT_EQ(o.GetDesignCollidesWithWorld(), r.collides);
        EXPECT_EQ(o.GetDesignFollowsGround(), r.collides && followsGround);
    }
    C3DOmtObj o;
    EXPECT_NE(o.FindProperty("OmtDatabase"), nullptr);
    EXPECT_NE(o.FindProperty("OmtIndex"), nullptr);
    ASSERT_NE(o.FindProperty("Radius"), nullptr);
    // The property points at the design value itself, so writing through it changes the radius the
    // object uses.
    EXPECT_EQ(o.FindProperty("Radius")->data, static_cast<void*>(&o.Design.Radius));
}

TEST_F(ShapePropsTest, theGrillOpensForTobinAndStaysOpen)
{
    C3DGrill grill;
    CTouchStandIn other("C3DCube"), tobin("C3DTobin");
    // The order matters: the first touch shows that a stranger leaves the grill closed, the last
    // that a stranger does not close it again.
    grill.Touched(&other);
    EXPECT_STREQ(grill.GetAnimName(), "CLOSED");
    grill.Touched(&tobin);
    EXPECT_STREQ(grill.GetAnimName(), "OPEN");
    grill.Touched(&other);
    EXPECT_STREQ(grill.GetAnimName(), "OPEN");
    ASSERT_NE(grill.CurrentEntry, nullptr);
    EXPECT_STREQ(grill.CurrentEntry->Name, "HIOPEN");
}
}  // namespace

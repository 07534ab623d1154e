// The animated box figure of the demo data walking on the demo terrain under the demo sky, with
// its blob shadow, rendered headless by the real game in whichever build this binary was made
// for. The pictures are left in the build folder for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <strings.h>

#include "game/core/BuildDefaults.h"
#include "game/engine/DataBases.h"
#include "game/engine/GameViewPort.h"
#include "game/engine/Gfx.h"
#include "game/engine/Loaders.h"
#include "game/objects/3DAnimated.h"
#include "game/objects/3DSky.h"
#include "game/objects/3DSpriteObject.h"
#include "game/objects/3DTerrain.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "tests/driver/HeadlessGame.h"
#include "toolkit/render/OMediaTestScene.h"

namespace {
constexpr float kWalkSpeed = 150.0f;  // units/s, along +z (heading 0)

// The demo box figure as a character would load it: both details, walk and stand, its texture.
class CBoxMan : public C3DAnimated {
public:
    CBoxMan()
    {
        SetTypeName("CBoxMan");
        InitObject();
    }
    void InitObject() override
    {
        C3DAnimated::InitObject();
        InitDatabase();
        Anim3D_CreateAnim("HIWALK", "boxman.ase");
        Anim3D_CreateAnim("HISTAND", "boxmanstand.ase");
        Anim3D_CreateAnim("LOWWALK", "boxmanlow.ase");
        Anim3D_CreateAnim("LOWSTAND", "boxmanlowstand.ase");
        Anim3D_CreateTexture("boxman.png", 0);
        ApplyTexture(HighShape.get(), 0);
        ApplyTexture(LowShape.get(), 0);
        SetSequence("WALK", 1);
        ComputeGroundOffset();
    }
    // Walks straight on and carries the camera, as a controlled character does.
    void Update(float dt) override
    {
        C3DAnimated::Update(dt);
        const OMedia3DVector v = GetVelocity();
        SetVelocity(0, v.y, Walking ? kWalkSpeed : 0.0f);
        if (CarryCamera)
            UpdateCamera(dt);
        // The owner puts its shadow on the ground below it every frame.
        const OMedia3DVector p = GetPosition();
        if (Shadow && CPhysics::ProbeWorld(p, OMedia3DVector(p.x, p.y - 2500, p.z, 1), false))
            Shadow->SetPosition(p.x, CPhysics::HitPoint.y + float(Shadow->Height) / 2 - 2, p.z);
    }
    bool Walking = true;
    bool CarryCamera = true;
    C3DShadow* Shadow = nullptr;
};

class SceneCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        mOld = std::filesystem::current_path();
        if (!std::filesystem::exists(std::filesystem::path(TP_RUNTIME_DIR) / "ASE" / "boxmanlow.ase"))
            GTEST_SKIP() << "no demo data in " << TP_RUNTIME_DIR;
        std::filesystem::current_path(TP_RUNTIME_DIR);
        C3DAnimated::ResetSharedDatabaseForTest();
        mGame = std::make_unique<HeadlessGame>();
        mGame->empty_stage();
        W = ScreenWidth;
        H = ScreenHeight;
        BuildLevel();
    }
    void TearDown() override
    {
        if (mGame) {
            UnInitObjects();
            CPhysics::Reset();
            mGame.reset();
            ResetDatabasesForTest();  // the permanent ones too: they live for a whole run
            C3DAnimated::ResetSharedDatabaseForTest();
        }
        std::filesystem::current_path(mOld);
    }

    // What a level game type does with its terrain and sky, and the figure with its shadow.
    void BuildLevel()
    {
        CPhysics::Gravity = OMedia3DVector(0, -800, 0, 0);
        OMediaDataBase* terrain = OpenDatabase("level5a.omt");
        ASSERT_NE(terrain, nullptr);
        for (int32_t id = 0; ShapeExists(terrain, id); ++id) {
            OMedia3DShape* shape = Load3DShape(terrain, id);
            if (!shape || strncasecmp(shape->db_name().c_str(), "3d", 2) == 0)
                continue;
            auto* t = new C3DTerrain;
            t->InitObject();
            t->SetShape(shape);
            if (strncasecmp(shape->db_name().c_str(), "nc", 2) != 0) {
                t->InitPhysics();
                MakeShapeUnLit(shape);
            }
            if (!SoftwareRendering)
                t->SetMaterialFlags();
            else
                MakeShapeUnLit(shape);
        }
        mSky = new C3DSky;
        mSky->InitSky("omt\\bluesky3.omt", false);
        mSky->SetPosition(0, 0, 0);
        mSky->InitPhysics();
        mSky->SetDesignRadius(1.0f);
        mSky->SetMaterialFlags();
        ASSERT_NE(mSky->get_shape(), nullptr);

        mFigure = new CBoxMan;
        mFigure->place(-600, 300, -1500);
        mFigure->InitPhysics();
        mFigure->PostLoad();
        mShadow = new C3DShadow;
        mShadow->place(-600, 5, -1500);
        mShadow->InitPhysics();
        mShadow->PostLoad();
        mShadow->SetShadowSize(120, 60);
        mFigure->Shadow = mShadow;
    }

    omt_Ref<OMediaCanvas> Frame(const char* name = nullptr, double dt = 1.0 / 30)
    {
        mGame->pass(dt);
        auto f = omt_MakeRef<OMediaCanvas>();
        EXPECT_TRUE(mGame->capture(*f));
        if (name)
            mGame->capture_png((std::filesystem::path(TP_CAPTURE_DIR) /
                                (std::string(name) + "-" + std::to_string(W) + "x" + std::to_string(H) + ".png"))
                                   .string());
        return f;
    }

    bool ScreenOf(float x, float y, float z, int& sx, int& sy) const { return mGame->screen_of(x, y, z, sx, sy); }

    int W = 0, H = 0;
    std::filesystem::path mOld;
    std::unique_ptr<HeadlessGame> mGame;
    C3DSky* mSky = nullptr;
    CBoxMan* mFigure = nullptr;
    C3DShadow* mShadow = nullptr;
};
}  // namespace

TEST_F(SceneCapture, theFigureWalksOnTheTerrainUnderTheSky)
{
    // Let it land and get going.
    for (int i = 0; i < 30; ++i)
        mGame->pass(1.0 / 30);
    const OMedia3DVector start = mFigure->GetPosition();
    EXPECT_TRUE(mFigure->GetOnGround());
    EXPECT_NEAR(start.y, 90.0f, 2.0f) << "standing on the floor by its feet";
    const std::vector<OMedia3DVector> poseA = *mFigure->get_draw_vertices();

    auto f = Frame("boxman-walk");
    const OMedia3DVector p = mFigure->GetPosition();
    EXPECT_GT(p.z, start.z + 2.0f) << "it walks";
    EXPECT_NE(*mFigure->get_draw_vertices(), poseA) << "and its legs move";

    int sx, sy;
    ASSERT_TRUE(ScreenOf(p.x, p.y + 20, p.z, sx, sy));
    int shirt = 0;
    for (int y = sy - H / 40; y <= sy + H / 40; ++y)
        for (int x = sx - H / 40; x <= sx + H / 40; ++x) {
            const TestRGB c = PixelAt(f, x, y);
            shirt += c.r > 150 && c.g < 90 && c.b < 90;
        }
    EXPECT_GT(shirt, 0) << "the red shirt of its torso at (" << sx << ", " << sy << ")";
    const TestRGB sky = PixelAt(f, W / 2, H / 20);
    EXPECT_GT(sky.b, sky.r + 40) << "blue sky above the horizon";
    const TestRGB ground = PixelAt(f, W / 20, H - H / 20);
    EXPECT_GT(ground.g, ground.b) << "grass below it";
}

TEST_F(SceneCapture, theShadowShowsOnlyInTheHardwareBuild)
{
    for (int i = 0; i < 30; ++i)
        mGame->pass(1.0 / 30);
    // It stops, and the camera looks down at its feet from behind.
    mFigure->Walking = false;
    mFigure->CarryCamera = false;
    mFigure->SetVelocity(0, 0, 0);
    for (int i = 0; i < 5; ++i)
        mGame->pass(1.0 / 30);
    const OMedia3DVector p = mFigure->GetPosition();
    GameViewPort->place(p.x, p.y + 250, p.z - 350);
    GameViewPort->set_angles(DegreesToTableAngle(-35), 0, 0);
    EXPECT_EQ(mShadow->hidden(), SoftwareRendering);
    EXPECT_FLOAT_EQ(mShadow->get_width(), 120);
    Frame("boxman-shadow");

    // The ground where the shadow lies, with and without it (the figure out of the way).
    mFigure->hide();
    auto with = Frame();
    const bool wasHidden = mShadow->hidden();
    mShadow->hide();
    auto without = Frame();
    if (!wasHidden)
        mShadow->show();
    const OMedia3DVector q = mShadow->GetPosition();
    int sx, sy;
    ASSERT_TRUE(ScreenOf(q.x, q.y + 10, q.z, sx, sy));
    const TestRGB a = PixelAt(with, sx, sy), b = PixelAt(without, sx, sy);
    if (SoftwareRendering) {
        EXPECT_TRUE(Near(a, b, 2)) << "no shadow is drawn";
    } else {
        EXPECT_LT(a.r + a.g + a.b + 30, b.r + b.g + b.b) << "the shadow darkens the ground under the feet";
    }
}

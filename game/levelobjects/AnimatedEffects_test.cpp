/*
 * Drives the effect classes through level loads and fixed time steps, then reads back what is on
 * screen. The images are written with different widths, so the width of the texture on the mesh
 * tells which picture is showing without comparing pixels. A test writes its files first, creates
 * the object, calls Load and then steps Update or the physics.
 */
#include "game/levelobjects/AnimatedEffects.h"

#include <gtest/gtest.h>

#include "game/levelobjects/EffectsTestSupport.h"
#include "game/physics/Physics.h"

using namespace effects_test;
using scene_test::ImageWidth;

namespace {
class AnimatedEffectsTest : public EffectsTest {};
}  // namespace

TEST_F(AnimatedEffectsTest, theLabScreenShowsItsFivePicturesOnATenSecondSchedule)
{
    // Slots 0..4 hold screen1, screen0, screen2, screen3, screen4: widths 11, 10, 12, 13, 14.
    WriteFile("ASE/screen.ase", scene_test::BoxFigureAse(2));
    // Indexed by file number: screen0 is 10 wide and screen1 is 11. slotWidth below is indexed by
    // slot, where those two change places.
    const int widths[] = {10, 11, 12, 13, 14};
    for (int i = 0; i < 5; ++i)
        WritePng("png/screen" + std::to_string(i) + ".png", widths[i], 2, 0xFF808080u);
    auto* screen = Make<C3DLabScreen>();
    Load();
    ASSERT_NE(screen->HighShape.get(), nullptr);
    EXPECT_EQ(TextureWidth(screen->HighShape.get()), 11);
    // Frames of 0.5 s: the slot on screen after each, over 13 s (one cycle and a bit).
    const int slots[] = {0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 0 /* 10 s: again */,
                         0, 1, 1, 1, 1, 2};
    const int slotWidth[] = {11, 10, 12, 13, 14};
    // After step i the clock stands at (i + 1) * 0.5 s. Step 1 ends at exactly 1.0 s and already
    // expects slot 1, so a boundary belongs to the later picture.
    for (size_t i = 0; i < std::size(slots); ++i) {
        SCOPED_TRACE(testing::Message() << "after " << float(i + 1) * 0.5f << " s");
        screen->Update(0.5f);
        EXPECT_EQ(TextureWidth(screen->HighShape.get()), slotWidth[slots[i]]);
    }
    EXPECT_EQ(C3DLabScreen::PictureAt(0.99f), 0);
    EXPECT_EQ(C3DLabScreen::PictureAt(9.99f), 4);
    EXPECT_EQ(C3DLabScreen::PictureAt(10.0f), 0);
}

TEST_F(AnimatedEffectsTest, theHydrantShowsItsNextFrameEachTimeMoreThanPoint2SecondsHavePassed)
{
    WriteLook("waterhydrant.ase", {"whydrant0000.png", "whydrant0001.png", "whydrant0002.png", "whydrant0003.png"});
    auto* hydrant = Make<C3DHydrant>();
    Load();
    EXPECT_EQ(hydrant->GetDesignGroundOffsetFactor(), 0.3f);
    EXPECT_EQ(TextureWidth(hydrant->HighShape.get()), 10);
    // Frames of 0.15 s: a new frame every second one; 0 = unchanged.
    const int widths[] = {10, 10, 10, 11, 11, 12, 12, 13, 13, 10, 10, 11};
    // The timer passes 0.2 s at every second step (0.15, then 0.30) and starts from zero again;
    // carrying the spare 0.10 over would bring width 11 at step 2. The first change, at step 1,
    // puts up frame 0 once more, so 11 first appears at step 3.
    for (size_t i = 0; i < std::size(widths); ++i) {
        SCOPED_TRACE(i);
        hydrant->Update(0.15f);
        EXPECT_EQ(TextureWidth(hydrant->HighShape.get()), widths[i]);
        // Looked at after every step, so a frame change may not lose the blend mode of a slot.
        for (const STextureSlot& s : hydrant->Textures)
            if (s.Material) {
                EXPECT_EQ(s.Material->get_blend_src(), 6);
            }
    }
    // Frame is the one to show next: six changes have shown 0, 1, 2, 3, 0 and 1, so the mesh is
    // still 11 wide while Frame is 2.
    EXPECT_EQ(hydrant->Frame, 2);
    OMedia3DMaterial* m = hydrant->HighShape->polygons().front().get_material();
    EXPECT_FLOAT_EQ(m->get_color().alpha, 0.3f);
}

TEST_F(AnimatedEffectsTest, theTranslucentMeshTakesTheLookItsLevelRecordNames)
{
    WriteLook("doorverl.ase", {"doorverl.png"}, 10);
    WriteLook("ray.ase", {"ray.png"}, 20);
    auto* mesh = new C3DTranslucent;
    const std::string chain = mesh->TypeName();
    EXPECT_EQ(chain.substr(chain.rfind('_') + 1), "C3DTRANSREPL");
    EXPECT_STREQ(mesh->ObjectTag, "C3DTRANSREPL");
    // No Load has run yet, so this look comes from the constructor; that is why both looks are
    // written before the object is made.
    EXPECT_EQ(TextureWidth(mesh->HighShape.get()), 10);
    std::snprintf(mesh->ASEFile, sizeof mesh->ASEFile, "ray.ase");
    std::snprintf(mesh->PNGFile, sizeof mesh->PNGFile, "ray.png");
    Load();
    EXPECT_EQ(TextureWidth(mesh->HighShape.get()), 20);
    // One entry means that the named look replaced the default one instead of being added to it.
    EXPECT_EQ(mesh->EntryCount, 1);
    EXPECT_TRUE(mesh->IsSequence("RAY"));
    Load();  // a second load keeps it
    EXPECT_EQ(TextureWidth(mesh->HighShape.get()), 20);
    EXPECT_EQ(mesh->EntryCount, 1);
}

TEST_F(AnimatedEffectsTest, aTranslucentMeshNamingMissingFilesKeepsTheDefaultLookWithOneTrace)
{
    WriteLook("doorverl.ase", {"doorverl.png"}, 10);
    auto* mesh = Make<C3DTranslucent>();
    std::snprintf(mesh->ASEFile, sizeof mesh->ASEFile, "missing.ase");
    Load();
    // The second load meets the same missing file, but must not trace it again.
    Load();
    EXPECT_EQ(TextureWidth(mesh->HighShape.get()), 10);
    EXPECT_EQ(mesh->EntryCount, 1);
    size_t traced = 0;
    for (const std::string& line : mTrace.lines())
        traced += line.find("does not load, using doorverl.ase / doorverl.png") != std::string::npos;
    EXPECT_EQ(traced, 1u);
}

TEST_F(AnimatedEffectsTest, theHydrantStaysWhereItIsPlacedAndDoesNotFallOutOfTheLevel)
{
    // Its collision is off, so the physics step would let it fall with no ground to stop it.
    WriteLook("waterhydrant.ase", {"whydrant0000.png"});
    auto* hydrant = Make<C3DHydrant>();
    Load();
    hydrant->SetPosition(100, 0, 200);
    // Sixty steps of 1/30 s make two seconds, long enough for any fall to show in y.
    for (int i = 0; i < 60; ++i)
        CPhysics::MoveObject(hydrant, 1.0f / 30);
    EXPECT_FLOAT_EQ(hydrant->GetPosition().y, 0.0f);
    EXPECT_FALSE(hydrant->GetDesignCollisionEnabled());
}

TEST_F(AnimatedEffectsTest, theTeleportEffectLoopsItsSequenceWithoutPhysicsOrCollision)
{
    WriteLook("sfxteleport.ase", {"sfxteleport.png"});
    auto* fx = Make<C3DTeleportFX>();
    Load();
    EXPECT_TRUE(fx->IsSequence("TEL"));
    // Still a single entry after construction and Load together.
    EXPECT_EQ(fx->EntryCount, 1);
    EXPECT_EQ(TextureWidth(fx->HighShape.get()), 10);
    EXPECT_FLOAT_EQ(fx->GetDesignGroundOffsetFactor(), 0.05f);
    EXPECT_FLOAT_EQ(fx->GetDesignFloat6(), 100.0f);
    EXPECT_FALSE(fx->GetDesignPhysicsActive());
    EXPECT_FALSE(fx->GetDesignCollisionEnabled());
}

/*
 * Exercises C3DAnimated through CBoxFigure, a subclass that sets up its database, loads three
 * generated box animations and starts one, all from its constructor. The fixture writes those
 * files for each test and drops the shared database before and after, so definitions and sequence
 * numbers start from nothing. Several tests run a table of cases with a new figure per row, so one
 * row's changes can't reach the next. Where time matters, Frame drives the toolkit's clock and
 * then the object's own update.
 */
#include "game/objects/3DAnimated.h"

#include <gtest/gtest.h>

#include <string>

#include "game/objects/SceneTestSupport.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "tests/driver/CountingNew.h"

using namespace scene_test;

namespace {
// A box figure as the game's characters are built: properties, database, sequences, texture.
class CBoxFigure : public C3DAnimated {
public:
    explicit CBoxFigure(bool load = true) : mLoad(load)
    {
        SetTypeName("CBoxFigure");
        // The call in the body reaches CBoxFigure's own InitObject, as the object is already of
        // this type, and mLoad and the counters are initialised by then.
        InitObject();
    }
    void InitObject() override
    {
        C3DAnimated::InitObject();
        InitDatabase();
        if (!mLoad)
            return;
        // The first file supplies the high-detail shape's geometry and the second adds its frames
        // to the same definition; the capital L sends the third to the low-detail shape.
        Anim3D_CreateAnim("HIWALK", "boxwalk.ase");
        Anim3D_CreateAnim("HISTAND", "boxstand.ase");
        Anim3D_CreateAnim("LOWWALK", "boxlow.ase");
        SetSequence("STAND", 1);
    }
    void OnAnimEnded() override { ++Ended; }
    void DatabaseReady() override { ++Ready; }

    int Ended = 0;
    int Ready = 0;

private:
    bool mLoad;
};

class C3DAnimatedTest : public SceneTest {
protected:
    C3DAnimatedTest() : SceneTest("3danimated") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        // Shared state outlives an object, so definitions left by earlier tests would change the
        // counts expected here.
        C3DAnimated::ResetSharedDatabaseForTest();
        // The first argument is the frame count and the last the number of boxes, so walk has 4
        // frames, stand 1 and low 3, with two boxes in the high figure and one in the low.
        WriteFile("ASE/boxwalk.ase", BoxFigureAse(4, 2.0f, 2));
        WriteFile("ASE/boxstand.ase", BoxFigureAse(1, 0.0f, 2));
        WriteFile("ASE/boxlow.ase", BoxFigureAse(3, 2.0f, 1));
        WritePng("png/boxman.png", 8, 8, 0xffff0000);
    }
    void TearDown() override
    {
        SceneTest::TearDown();
        C3DAnimated::ResetSharedDatabaseForTest();
    }

    // Runs the toolkit's logic pass and the game update for one frame of `dt` seconds.
    static void Frame(C3DAnimated& o, float dt)
    {
        // Toolkit time is in milliseconds, game time in seconds. The logic pass goes first because
        // Update reads the frame it has reached.
        o.update_logic(dt * 1000.0f);
        o.Update(dt);
    }
};
}  // namespace

TEST_F(C3DAnimatedTest, constructionAndProperties)
{
    C3DAnimated o;
    EXPECT_STREQ(o.TypeName(), "CGAMEOBJECT_C3DOBJECT_C3DANIMATED");
    EXPECT_EQ(o.Detail, -1);
    EXPECT_EQ(o.CurrentIndex, -1);
    EXPECT_EQ(o.AnimEnabled, 1);
    EXPECT_EQ(o.AnimEnabled2, 1);
    o.InitObject();
    struct Expect {
        const char* name;
        int32_t type;
        int32_t value;
    } expected[] = {{"RequiredLevel", EDIT_LONG, -1}, {"ExactLevel", EDIT_LONG, -1},   {"RemoveLevel", EDIT_LONG, -1},
                    {"HasCollision", EDIT_LONG, -1},  {"InitiallyVisible", EDIT_LONG, -1}, {"CanMove", EDIT_LONG, 1},
                    {"SecondPass", EDIT_LONG, 0}};
    // Starts after the property the base class adds last, so the walk checks the order of the new
    // ones as well as their values.
    const SObjectProperty* p = o.FindProperty("Debug")->next;
    for (const Expect& e : expected) {
        ASSERT_NE(p, nullptr);
        EXPECT_STREQ(p->name, e.name);
        EXPECT_EQ(p->type, e.type);
        EXPECT_EQ(*static_cast<const int32_t*>(p->data), e.value) << e.name;
        p = p->next;
    }
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->name, "PickupLink");
    EXPECT_EQ(p->type, EDIT_ALPHA);
    EXPECT_STREQ(o.PickupLink, "");
    EXPECT_EQ(o.getlayer(), WorldLayer);
}

TEST_F(C3DAnimatedTest, theDatabaseIsSetUpOnce)
{
    CBoxFigure o(false);
    EXPECT_EQ(o.Detail, 0);
    EXPECT_EQ(o.OwnsDatabase, 1);
    ASSERT_NE(o.ObjectDatabase, nullptr);
    EXPECT_EQ(o.get_anim_setting(), 3);
    EXPECT_EQ(o.HighShape.get(), nullptr);  // the own database holds no shape 0
    EXPECT_EQ(o.Ready, 1);
    OMediaDataBase* db = o.ObjectDatabase;
    // A marker: a repeated set-up would put Detail back to 0.
    o.Detail = 1;
    o.InitDatabase();
    EXPECT_EQ(o.ObjectDatabase, db);
    EXPECT_EQ(o.Detail, 1) << "a second set-up does nothing";
}

TEST_F(C3DAnimatedTest, sequencesGoToTheHighOrLowShapeByTheirFirstLetter)
{
    // The counter runs on across objects and tests, so only the difference is checked.
    const long before = AnimationsCreated;
    CBoxFigure o;
    EXPECT_TRUE(mTrace.contains("CreateAnim1 : HIWALK   "));
    ASSERT_EQ(o.GetAnimField(), 3);
    EXPECT_EQ(AnimationsCreated, before + 3);
    ASSERT_NE(o.HighShape.get(), nullptr);
    ASSERT_NE(o.LowShape.get(), nullptr);
    EXPECT_EQ(o.HighShape->vertices().size(), 16u);  // two boxes
    EXPECT_EQ(o.LowShape->vertices().size(), 8u);    // one box
    SAnimEntry* walk = o.FindAnim("hiwalk");
    SAnimEntry* stand = o.FindAnim("HISTAND");
    SAnimEntry* low = o.FindAnim("LOWWALK");
    ASSERT_TRUE(walk && stand && low);
    EXPECT_EQ(walk->Index, 0);
    EXPECT_EQ(stand->Index, 1);
    EXPECT_EQ(low->Index, 2);
    // Both files went into the high shape, so they share a definition and differ by sequence; with
    // the low shape's that makes the 2 counted below.
    EXPECT_EQ(walk->Definition.get(), stand->Definition.get());
    EXPECT_EQ(walk->Definition->get_shape(), o.HighShape.get());
    EXPECT_EQ(low->Definition->get_shape(), o.LowShape.get());
    EXPECT_EQ(o.GetSharedDatabase()->count_objects(ommt_MorphAnim), 2);

    // Only a capital L means low detail.
    o.Anim3D_CreateAnim("lowwalk", "boxwalk.ase");
    o.Anim3D_CreateAnim("WALK", "boxwalk.ase");
    const SAnimEntry* e = o.AnimList;
    // Found by position: FindAnim("lowwalk") ignores case and would return the earlier LOWWALK.
    while (e && e->Index < 3)
        e = e->Next;
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->Name, "lowwalk");
    EXPECT_EQ(e->Definition->get_shape(), o.HighShape.get());
    ASSERT_NE(e->Next, nullptr);
    EXPECT_EQ(e->Next->Definition->get_shape(), o.HighShape.get());
    EXPECT_EQ(o.LowShape->vertices().size(), 8u) << "the low shape is untouched";
}

TEST_F(C3DAnimatedTest, aMissingFileIsTracedAndAddsNothing)
{
    CBoxFigure o;
    const SAnimEntry* current = o.CurrentEntry;
    o.Anim3D_CreateAnim("HIJUMP", "nothere.ase");
    EXPECT_TRUE(mTrace.contains("ERROR: file ASE\\nothere.ase does not exist for CBOXFIGURE"));
    EXPECT_EQ(o.GetAnimField(), 3);
    EXPECT_EQ(o.FindAnim("HIJUMP"), nullptr);
    // Looks for HIJUMP and misses. The name is recorded and the clock restarted, but HISTAND stays
    // the current entry.
    o.SetSequence("JUMP", 1);
    EXPECT_STREQ(o.GetAnimName(), "JUMP");
    EXPECT_EQ(o.CurrentEntry, current) << "nothing else changes";
    EXPECT_FLOAT_EQ(o.AnimTime, 0);
    // A file that is there but is no animation adds nothing either.
    WriteFile("ASE/broken.ase", "*GEOMOBJECT {");
    // CreateAnim1 has no existence test, so this reaches the converter directly, which gets no
    // animation from the unclosed block.
    o.CreateAnim1("HIBROKEN", "broken.ase");
    EXPECT_EQ(o.GetAnimField(), 3);
}

TEST_F(C3DAnimatedTest, longSequenceNamesAreCut)
{
    CBoxFigure o;
    // 72 characters: the trace shows them all, while the entry keeps "HI" and 61 X's, 63 in all.
    // The look-up below has to use the cut form.
    const std::string longName = "HI" + std::string(70, 'X');
    o.Anim3D_CreateAnim(longName.c_str(), "boxwalk.ase");
    EXPECT_TRUE(mTrace.contains("Truncated Animname " + longName + " in Anim3D_CreateAnim"));
    ASSERT_EQ(o.GetAnimField(), 4);
    EXPECT_EQ(std::string(o.FindAnim(longName.substr(0, 63).c_str())->Name), longName.substr(0, 63));
}

TEST_F(C3DAnimatedTest, theDetailChoosesTheEntryAndTheShape)
{
    // Detail 1 with STAND asks for LOWSTAND, which isn't there, yet the shape is already switched.
    // Detail 5 adds no prefix, so the full name is needed, and the shape stays the high one the
    // constructor chose.
    struct Case {
        int16_t detail;
        const char* name;
        const char* entry;  // null: none
        bool low;           // the element shows the low-detail shape
    } cases[] = {
        {0, "WALK", "HIWALK", false}, {1, "WALK", "LOWWALK", true}, {0, "walk", "HIWALK", false},
        {1, "STAND", nullptr, true},  {5, "HIWALK", "HIWALK", false},
    };
    for (const Case& c : cases) {
        CBoxFigure o;
        o.Detail = c.detail;
        o.SetSequence(c.name, 1);
        EXPECT_STREQ(o.GetAnimName(), c.name);
        if (c.entry) {
            ASSERT_NE(o.CurrentEntry, nullptr) << c.name;
            EXPECT_STREQ(o.CurrentEntry->Name, c.entry);
            EXPECT_EQ(o.get_anim_def(), o.CurrentEntry->Definition.get());
            EXPECT_EQ(o.CurrentIndex, o.CurrentEntry->Index);
        }
        EXPECT_EQ(o.get_shape(), c.low ? o.LowShape.get() : o.HighShape.get()) << c.detail << c.name;
    }
}

TEST_F(C3DAnimatedTest, aLowDetailSequencePlaysItsOwnFrames)
{
    CBoxFigure o;
    o.Detail = 1;
    o.SetSequence("WALK", 1);
    // The low shape's definition has one sequence: its frames, not the high walk's.
    EXPECT_EQ(o.get_current_sequence(), 0);
    EXPECT_EQ(o.CurrentEntry->FrameCount, 3);
    o.Detail = 0;
    o.SetSequence("STAND", 1);
    // Stand was the second file of the high definition, hence sequence 1 with its single frame.
    EXPECT_EQ(o.get_current_sequence(), 1);
    EXPECT_EQ(o.CurrentEntry->FrameCount, 1);
    o.SetSequence("WALK", 0);
    EXPECT_EQ(o.get_current_sequence(), 0);
    EXPECT_EQ(o.CurrentEntry->FrameCount, 4);
    EXPECT_EQ(o.get_sequence_flag(), 0);
    EXPECT_TRUE(o.is_time_based());
}

TEST_F(C3DAnimatedTest, setSequenceKeepsTheRadiusUnlessTheObjectCollidesByMesh)
{
    // Both kinds start from 123, so the result tells whether SetSequence put the radius back. The
    // design radius follows the shape in both cases, since only the current radius is saved.
    for (int32_t kind : {1, 2}) {
        CBoxFigure o;
        o.SetCollisionKind(kind);
        o.SetRadius(123);
        o.SetSequence("WALK", 1);
        EXPECT_FLOAT_EQ(o.GetRadius(), kind == 2 ? o.HighShape->get_radius() : 123.0f) << kind;
        EXPECT_FLOAT_EQ(o.GetDesignRadius(), o.HighShape->get_radius());
    }
}

TEST_F(C3DAnimatedTest, lookUpsNeedBothEnableBytes)
{
    CBoxFigure o;
    EXPECT_NE(o.FindAnim("HIWALK"), nullptr);
    o.AnimEnabled2 = 0;
    EXPECT_EQ(o.FindAnim("HIWALK"), nullptr);
    o.AnimEnabled2 = 1;
    o.AnimEnabled = 0;
    EXPECT_EQ(o.FindAnim("HIWALK"), nullptr);
    o.SetSequence("WALK", 1);
    EXPECT_STREQ(o.GetAnimName(), "STAND") << "nothing changes";
    o.AnimEnabled = 1;
    EXPECT_EQ(o.FindAnim("nothing"), nullptr);
    // No entry has position 42, and the negative index below is refused before it can replace it.
    o.CurrentIndex = 42;
    EXPECT_EQ(o.Anim3D_GetAnim(), nullptr);
    EXPECT_TRUE(mTrace.contains("Animation  not found in Anim3D_GetAnim for CBOXFIGURE"));
    o.SetAnimIndex(-1, 1);
    EXPECT_EQ(o.CurrentIndex, 42);
    o.SetAnimIndex(0, 1);
    EXPECT_STREQ(o.Anim3D_GetAnim()->Name, "HIWALK");
    // Playing by index moves CurrentIndex only; the sequence name is still the one last given to
    // SetSequence.
    EXPECT_TRUE(o.IsSequence("stand"));
    EXPECT_FALSE(o.IsSequence("WALK"));
}

TEST_F(C3DAnimatedTest, visibilityFollowsTheTaskValue)
{
    // ExactLevel outranks the others: 5 shows at 5 although RequiredLevel is 10. With 30 and 40
    // the object shows at 30 and 39 but not at 29 or 40. RemoveLevel by itself is no rule.
    struct Case {
        int32_t exact, required, remove, value;
        bool shown;
    } cases[] = {
        {5, -1, -1, 5, true},   {5, -1, -1, 4, false}, {5, 1, -1, 6, false}, {5, 10, -1, 5, true},
        {-1, 30, 40, 29, false}, {-1, 30, 40, 30, true}, {-1, 30, 40, 39, true}, {-1, 30, 40, 40, false},
        {-1, 30, -1, 1000, true}, {-1, -1, 40, 50, true},  // no rule: left as it is
    };
    for (const Case& c : cases) {
        CBoxFigure o;
        o.ExactLevel = c.exact;
        o.RequiredLevel = c.required;
        o.RemoveLevel = c.remove;
        o.SetTaskState(c.value);
        EXPECT_EQ(o.TaskState, c.value);
        EXPECT_EQ(!o.hidden(), c.shown) << c.exact << " " << c.required << " " << c.remove << " at " << c.value;
    }
}

TEST_F(C3DAnimatedTest, hasCollisionDecidesCollisionAndPhysicsOnShowAndHide)
{
    // The -1 rows end as they began. With 0 both go off even on a show, and 7 acts like 1 because
    // ShowObject only tells -1, 0 and the rest apart.
    struct Case {
        int32_t hasCollision;
        bool show;
        bool before;              // collision and physics before the call
        bool collision, physics;  // after
    } cases[] = {
        {-1, true, false, false, false}, {-1, false, true, true, true}, {-1, true, true, true, true},
        {0, true, false, false, false},  {0, true, true, false, false}, {0, false, true, false, false},
        {1, true, false, true, true},    {7, true, false, true, true},  {1, false, true, false, false},
    };
    for (const Case& c : cases) {
        CBoxFigure o;
        o.HasCollision = c.hasCollision;
        o.SetCollisionEnabled(c.before);
        o.SetPhysicsActive(c.before);
        if (c.show)
            o.hide();
        // InitDatabase has already raised the counter, so the call is measured against it.
        const int ready = o.Ready;
        o.ShowObject(c.show);
        EXPECT_EQ(o.hidden(), !c.show);
        EXPECT_EQ(o.GetCollisionEnabled(), c.collision) << c.hasCollision << c.show << c.before;
        EXPECT_EQ(o.GetPhysicsActive(), c.physics) << c.hasCollision << c.show << c.before;
        EXPECT_EQ(o.Ready, ready + (c.show ? 1 : 0));
    }
}

TEST_F(C3DAnimatedTest, theAnimationEndedHookFiresEveryFrameAtTheEndOfAOnceSequence)
{
    CBoxFigure o;
    o.SetSequence("WALK", 0);  // 4 frames at 30 a second
    // 0.05 s at 30 frames a second is 1.5, short of frame 3, the last of 4.
    Frame(o, 0.05f);
    EXPECT_EQ(o.Ended, 0);
    Frame(o, 0.05f);  // 0.1 s: frame 3, the last
    EXPECT_EQ(o.Ended, 1);
    Frame(o, 0.05f);
    Frame(o, 0.05f);
    EXPECT_EQ(o.Ended, 3);
    // Restarts the clock, so 20 frames of 0.05 s add up to about 1; repeated float addition calls
    // for the tolerance below.
    o.SetSequence("WALK", 1);
    for (int i = 0; i < 20; ++i)
        Frame(o, 0.05f);
    EXPECT_EQ(o.Ended, 3) << "never with flag 1";
    EXPECT_NEAR(o.AnimTime, 1.0f, 1e-4f);
}

TEST_F(C3DAnimatedTest, nothingAnimatesWhileTheGameIsPaused)
{
    CBoxFigure o;
    o.SetSequence("WALK", 0);
    GamePaused = 1;
    PauseNeverSet = 0;
    // 0.25 s would be well past the end of the walk at 0.1 s, so a hook that still ran would show
    // in Ended.
    for (int i = 0; i < 5; ++i)
        Frame(o, 0.05f);
    EXPECT_EQ(o.Ended, 0);
    EXPECT_FLOAT_EQ(o.AnimTime, 0);
}

TEST_F(C3DAnimatedTest, canMoveZeroPinsTheObjectToItsDesignPlacement)
{
    for (int32_t canMove : {0, 1}) {
        CBoxFigure o;
        o.CanMove = canMove;
        o.SetDesignPosition(10, 20, 30);
        o.SetDesignRotation(0, 45, 0);
        // Away from the design placement, so that one update shows whether the pin works.
        o.SetPosition(99, 99, 99);  // as physics moved it
        o.SetRotation(0, 90, 0);
        o.Update(0.02f);
        EXPECT_FLOAT_EQ(o.GetPosition().x, canMove ? 99 : 10);
        EXPECT_FLOAT_EQ(o.GetRotation().y, canMove ? 90 : 45);
    }
}

TEST_F(C3DAnimatedTest, nextStateShowsAndHides)
{
    // -1 turns collision on in NextState, unlike in ShowObject, and state 2 leaves a hidden object
    // hidden.
    struct Case {
        int32_t hasCollision, state;
        bool startHidden, hidden, collision;
    } cases[] = {
        {-1, 1, true, false, true}, {0, 1, true, false, false}, {1, 0, false, true, false}, {1, 2, true, true, false},
    };
    for (const Case& c : cases) {
        CBoxFigure o;
        o.HasCollision = c.hasCollision;
        // Off for rows that start hidden; visible rows switch it on again, so that state 0 has
        // something to turn off.
        o.SetCollisionEnabled(false);
        o.SetPhysicsActive(false);
        if (c.startHidden)
            o.hide();
        else
            o.SetCollisionEnabled(true);
        o.NextState(c.state);
        EXPECT_EQ(o.hidden(), c.hidden) << c.hasCollision << " " << c.state;
        EXPECT_EQ(o.GetCollisionEnabled(), c.collision) << c.hasCollision << " " << c.state;
        EXPECT_FALSE(o.GetPhysicsActive()) << "physics is not touched";
    }
    EXPECT_TRUE(mTrace.contains("Calling NextState for CBOXFIGURE at 1"));
}

TEST_F(C3DAnimatedTest, postLoadAppliesInitiallyVisibleAndSecondPass)
{
    struct Case {
        int32_t visible;
        bool startHidden, hidden;
    } cases[] = {{0, false, true}, {1, true, false}, {-1, true, true}, {-1, false, false}};
    for (const Case& c : cases) {
        CBoxFigure o;
        o.InitiallyVisible = c.visible;
        if (c.startHidden)
            o.hide();
        o.PostLoad();
        EXPECT_EQ(o.hidden(), c.hidden) << c.visible;
    }
    // A new figure with InitiallyVisible still -1, so only the second-pass setting acts. 6 and 7
    // are the values of omblendfc_SrcAlpha and omblendfc_InvSrcAlpha.
    CBoxFigure o;
    o.SecondPass = 1;
    o.PostLoad();
    for (OMedia3DMaterial* m : o.HighShape->get_materials()) {
        EXPECT_EQ(m->get_blend_src(), 6);
        EXPECT_EQ(m->get_blend_dest(), 7);
        EXPECT_TRUE(m->get_flags() & om3dmf_Blending);
    }
}

TEST_F(C3DAnimatedTest, aFadeEveryFrameAllocatesNothing)
{
    CBoxFigure o;
    // One call before counting begins, so any one-time allocation is left out.
    o.SetFade(0.5f);
    gAllocations = 0;
    gCountAllocations = true;
    // Alternating values make each call set a different colour from the last.
    for (int frame = 0; frame < 10; ++frame)
        o.SetFade(frame % 2 ? 0.5f : 0.25f);
    // Switched off before the check, which may allocate itself.
    gCountAllocations = false;
    EXPECT_EQ(gAllocations, 0u);
}

TEST_F(C3DAnimatedTest, fadeAndNormalBlend)
{
    CBoxFigure o;
    // SetFade changes these materials in place, so the pointers gathered once serve for all the
    // checks.
    std::vector<OMedia3DMaterial*> ms = o.HighShape->get_materials();
    ASSERT_FALSE(ms.empty());
    o.SetFade(0.25f);
    for (OMedia3DMaterial* m : ms) {
        EXPECT_TRUE(m->get_flags() & om3dmf_Blending);
        EXPECT_EQ(m->get_blend_src(), 6);
        EXPECT_EQ(m->get_blend_dest(), 1);
        EXPECT_EQ(m->get_color(), (OMediaFARGBColor{0.25f, 1, 1, 1}));
    }
    o.SetFade(0);
    for (OMedia3DMaterial* m : ms) {
        EXPECT_FALSE(m->get_flags() & om3dmf_Blending);
        EXPECT_EQ(m->get_blend_dest(), 7);
        EXPECT_EQ(m->get_color(), (OMediaFARGBColor{1, 1, 1, 1}));
    }
    o.SetNormalBlend();
    for (OMedia3DMaterial* m : ms)
        EXPECT_TRUE(m->get_flags() & om3dmf_Blending);
}

TEST_F(C3DAnimatedTest, texturesComeFromPngFilesIntoTenSlots)
{
    CBoxFigure o;
    o.Anim3D_CreateTexture("boxman.png", 0);
    STextureSlot& slot = o.Textures[0];
    ASSERT_NE(slot.Canvas.get(), nullptr);
    EXPECT_EQ(slot.Canvas->get_width(), 8);
    EXPECT_FALSE(slot.Canvas->display_switch1());
    EXPECT_TRUE(slot.Canvas->display_switch2());
    ASSERT_NE(slot.Material.get(), nullptr);
    EXPECT_EQ(slot.Material->get_texture(), slot.Canvas.get());
    EXPECT_EQ(slot.Material->get_blend_src(), 1);
    EXPECT_EQ(slot.Material->get_blend_dest(), 0);
    // 8 x 8 pixels at 4 bytes give 256, and with one slot filled the total is the same.
    EXPECT_TRUE(mTrace.contains("MEMLOG 2 Anim3D_CreateTexture boxman.png:0   256   ALL:256"));

    o.ApplyTexture(o.HighShape.get(), 0);
    for (const OMedia3DPolygon& p : o.HighShape->polygons())
        EXPECT_EQ(p.get_material(), slot.Material.get());
    o.SetEffectSlot(0, 6, 1);
    EXPECT_EQ(slot.Material->get_blend_dest(), 1);

    // Bad slots and missing files change nothing and never crash.
    o.Anim3D_CreateTexture("boxman.png", 10);
    o.Anim3D_CreateTexture("boxman.png", -1);
    // Slot 3 is valid, but the failed load returns before touching it.
    o.Anim3D_CreateTexture("nothere.png", 3);
    EXPECT_EQ(o.Textures[3].Canvas.get(), nullptr);
    o.ApplyTexture(nullptr, 0);
    o.ApplyTexture(o.HighShape.get(), 12);
    o.SetEffectSlot(4, 6, 7);
}

TEST_F(C3DAnimatedTest, pauseAnimActsOnlyOnAChange)
{
    CBoxFigure o;
    o.Pause();
    EXPECT_TRUE(o.anim_paused());
    // Goes straight to the toolkit, so AnimPaused still says paused and the next PauseAnim(true)
    // returns early.
    o.pause_anim(false);  // changed behind its back
    o.PauseAnim(true);
    EXPECT_FALSE(o.anim_paused()) << "already paused: nothing to do";
    // AnimPaused is still 1, so this counts as a change and clears it.
    o.Resume();
    EXPECT_FALSE(o.anim_paused());
    EXPECT_EQ(o.AnimPaused, 0);
}

TEST_F(C3DAnimatedTest, theEditorShowsTheObject)
{
    CBoxFigure o;
    o.hide();
    o.EditorUpdate(0.02f);
    EXPECT_FALSE(o.hidden());
}

TEST_F(C3DAnimatedTest, unInitFreesWhatTheObjectLoaded)
{
    CBoxFigure o;
    o.Anim3D_CreateTexture("boxman.png", 2);
    // Taken now, because get_shape gives null after the un-initialisation. HighShape still refers
    // to the shape, so its polygons can be read at the end.
    OMedia3DShape* shape = o.get_shape();
    ASSERT_NE(shape, nullptr);
    o.UnInitObject();
    EXPECT_TRUE(mTrace.contains("1 C3DAnimated::Autodeallocating CBOXFIGURE"));
    EXPECT_EQ(o.get_shape(), nullptr);
    EXPECT_EQ(o.get_anim_def(), nullptr);
    EXPECT_EQ(o.GetAnimField(), 0);
    EXPECT_EQ(o.AnimList, nullptr);
    EXPECT_EQ(o.CurrentEntry, nullptr);
    EXPECT_EQ(o.Textures[2].Canvas.get(), nullptr);
    EXPECT_EQ(o.Textures[2].Material.get(), nullptr);
    for (const OMedia3DPolygon& p : shape->polygons())
        EXPECT_EQ(p.get_material(), nullptr);
    // Its database goes with the level's un-initialisation of databases.
    o.UnInitDatabases();
    EXPECT_EQ(o.ObjectDatabase, nullptr);
}

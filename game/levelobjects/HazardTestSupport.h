// Test helpers for the hazards: the effects' world with the hazards' looks on disk (shapes of
// "objectslevel5a.omt" and "objects.omt" told apart by their edge, "effects.omt" images by width)
// and a player that records what is done to him.
#pragma once
#include <string>
#include <vector>

#include "game/levelobjects/EffectsTestSupport.h"
#include "game/player/PlayerInterface.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMediaOmtWriter.h"

namespace hazard_test {

/// Stands in for Tobin (or, by its type name, for anyone else who could be knocked or hurt).
/// It keeps the player's rule: no new hurt while one is active.
class CFakePlayer : public CTaskObject, public CPlayerInterface {
public:
    explicit CFakePlayer(const char* typeName = "C3DTobin") { SetTypeName(typeName); }
    void UpdateControls(float) override {}
    bool IsHurt() const override { return hurtActive; }
    void Splash() override {}
    void SmallHit() override {}
    void Hurt(float energy, float score, float seconds) override
    {
        if (hurtActive)
            return;
        hurtActive = true;
        hurts.push_back({energy, score, seconds});
    }
    void EnterWater() override {}
    void LeaveWater() override {}
    void KnockBack(const OMedia3DVector& d) override { knocks.push_back(d); }
    void SetFootstepSound(int32_t) override {}

    struct HurtCall {
        float energy, score, seconds;
    };
    std::vector<HurtCall> hurts;
    std::vector<OMedia3DVector> knocks;
    bool hurtActive = false;
};

/// A cube of edge e under that id, so shapes are told apart by their size.
inline void AddCube(OMediaOmtWriter& w, int32_t id, float edge)
{
    OMedia3DMaterial m;
    w.add_material(100 + id, "lit", m);
    OMedia3DShape cube;
    cube.make_cube(edge);
    const std::vector<int32_t> ids(6, 100 + id);
    w.add_shape(id, "cube", cube, &ids);
}

class HazardTest : public effects_test::EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        OMediaOmtWriter cave;
        for (int id : {2, 4, 8, 10})
            AddCube(cave, id, float(10 * id));
        ASSERT_TRUE(mFolder.write("objectslevel5a.omt", cave));
        OMediaOmtWriter objects;
        AddCube(objects, 15, 150);
        ASSERT_TRUE(mFolder.write("objects.omt", objects));
        OMediaOmtWriter effects;
        effects.add_canvas(0, "", OMediaCanvas(7, 1));
        ASSERT_TRUE(mFolder.write("effects.omt", effects));
        WriteLook("tesla.ase", {"tesla0000.png", "tesla0001.png", "tesla0002.png", "tesla0003.png"});
        WriteLook("powerline.ase", {"powerline01.png", "powerline02.png"}, 30);
        WriteLook("powerlinestop.ase", {});
        WriteLook("fan.ase", {"fan.png"}, 40);
        WriteLook("valve.ase", {"valve.png"}, 50);
        CPhysics::Gravity = {0, -5000, 0, 0};
        // A patrol point far away, so a patrolling AI keeps patrolling.
        auto* far = new pickup_test::CStandIn("C3DPatrolPoint", "FAR");
        far->SetPosition4(0, 0, 1.0e6f, 1);
    }
    /// The edge of the object's shape (0 without one).
    static float Edge(C3DAnimated& o)
    {
        return o.get_shape() ? o.get_shape()->get_bounding_box().value(3) * 2 : 0;
    }
};

}  // namespace hazard_test

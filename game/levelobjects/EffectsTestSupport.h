// Test helpers for the effects: the pickups' world (its "sprites.omt" images told apart by width,
// the sound stand-in, Tobin), a camera that tests place or take away, and files for the animated
// effects' looks ("ASE" box figures, "png" pictures told apart by width).
#pragma once
#include <string>
#include <vector>

#include "game/levelobjects/PickupItem.h"
#include "game/levelobjects/PickupTestSupport.h"
#include "game/levelobjects/TriggerServices.h"
#include "toolkit/assets/OMedia3DShape.h"

namespace effects_test {

class CCameraStandIn : public CTriggerServices {
public:
    CCameraStandIn() { SetTriggerServices(this); }
    ~CCameraStandIn() override { SetTriggerServices(nullptr); }
    bool CameraPosition(OMedia3DVector& p) override
    {
        if (!present)
            return false;
        p = position;
        return true;
    }
    bool present = true;
    OMedia3DVector position{0, 0, 1000, 1};
};

class EffectsTest : public pickup_test::PickupTest {
protected:
    void SetUp() override
    {
        PickupTest::SetUp();
        C3DAnimated::ResetSharedDatabaseForTest();
    }
    void TearDown() override
    {
        PickupTest::TearDown();
        C3DAnimated::ResetSharedDatabaseForTest();
    }
    /// A box figure under "ASE" and, for each name, a picture under "png" `width` + i wide.
    void WriteLook(const std::string& ase, const std::vector<std::string>& pngs, int width = 10)
    {
        WriteFile("ASE/" + ase, scene_test::BoxFigureAse(2));
        for (size_t i = 0; i < pngs.size(); ++i)
            WritePng("png/" + pngs[i], width + int(i), 2, 0xFF808080u);
    }
    /// The width of the texture on the shape's first polygon (0 without one).
    static int TextureWidth(const OMedia3DShape* shape)
    {
        if (!shape || shape->polygons().empty())
            return 0;
        const OMedia3DMaterial* m = shape->polygons().front().get_material();
        const OMediaCanvas* c = m ? m->get_texture() : nullptr;
        return c ? c->get_width() : 0;
    }

    CCameraStandIn camera;
};

}  // namespace effects_test

// The phone booth opens Tobin's travel page, or closes the menu he has open.
#include <gtest/gtest.h>

#include "game/levelobjects/PhoneBooth.h"
#include "game/player/PlayerMenuTestSupport.h"

using namespace player_menu_test;

namespace {
class CTouchStandIn : public CTaskObject {
public:
    explicit CTouchStandIn(const char* typeName) { SetTypeName(typeName); }
};

class PhoneBoothTest : public PlayerMenuTest {
protected:
    void SetUp() override
    {
        PlayerMenuTest::SetUp();
        MakeHud();
        booth = new C3DPhoneBooth;
    }
    C3DPhoneBooth* booth = nullptr;
};

TEST_F(PhoneBoothTest, tobinOpensTheTravelPageAndATouchWithAMenuOpenClosesIt)
{
    CTouchStandIn other("C3DCube"), lookAlike("C3DTobin");
    booth->Touched(&other);
    booth->Touched(&lookAlike);  // no player character: no menu of his to open
    EXPECT_FALSE(MenuOpen);

    PlayerMode = 6;  // the baseball in hand
    booth->Touched(tobin);
    EXPECT_TRUE(MenuOpen);
    EXPECT_EQ(hud->GetCurrentMenu(), 1);
    EXPECT_EQ(PlayerMode, -1) << "he leaves his gadget";

    booth->Touched(tobin);
    EXPECT_FALSE(MenuOpen) << "the open menu closes instead";
}

TEST_F(PhoneBoothTest, itsRadiusComesBackAtEveryReset)
{
    booth->SetDesignRadius(5.0f);
    booth->ResetObject();
    EXPECT_FLOAT_EQ(booth->GetDesignRadius(), 40.0f);
    EXPECT_FLOAT_EQ(booth->GetRadius(), 40.0f);
}
}  // namespace

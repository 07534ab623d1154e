/*
 * Checks the object factory, the pointer conversion and the editor's two lists against
 * expectations written out here by hand. The code lists give the family of a type code, and the
 * table of creatable classes says what an object made from it must be, so a new class or row has
 * to be entered here as well as in the factory. Most tests go from a code through CreateObject to
 * a live object, look at it, delete it and compare the object list's count with the one taken
 * before. That list, the captured trace and globals such as CurrentGame, ThePlayer and TheHud are
 * shared state, so a test has to clean up what it makes before it compares counts.
 */
#include "game/levels/ObjectFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/characters/AIVehicles.h"
#include "game/characters/PatrolPoint.h"
#include "game/characters/Rusko.h"
#include "game/characters/CreatureRides.h"
#include "game/characters/Creatures.h"
#include "game/characters/Critters.h"
#include "game/characters/Harrier.h"
#include "game/characters/Hook.h"
#include "game/characters/TalkingCharacters.h"
#include "game/characters/Zorvan.h"
#include "game/characters/ZorvanShield.h"
#include "game/characters/ZorvanShip.h"
#include "game/levels/GameType.h"
#include "game/player/CheckPoint.h"
#include "game/player/GadgetModels.h"
#include "game/player/GadgetSprites.h"
#include "game/objects/3DSpriteObject.h"
#include "game/levelobjects/AnimatedEffects.h"
#include "game/levelobjects/AnimatedSprite.h"
#include "game/levelobjects/Balloon.h"
#include "game/levelobjects/PhoneBooth.h"
#include "game/levelobjects/ShapeProps.h"
#include "game/levelobjects/SpriteProps.h"
#include "game/levelobjects/Leaves.h"
#include "game/levelobjects/LightCone.h"
#include "game/levelobjects/Missile.h"
#include "game/levelobjects/LightObj.h"
#include "game/levelobjects/Smoke.h"
#include "game/levelobjects/Fan.h"
#include "game/levelobjects/Mine.h"
#include "game/levelobjects/Projectiles.h"
#include "game/levelobjects/Stalactite.h"
#include "game/levelobjects/Tesla.h"
#include "game/levelobjects/Valve.h"
#include "game/levelobjects/ZorCargo.h"
#include "game/levelobjects/EnergyCells.h"
#include "game/levelobjects/GadgetPickups.h"
#include "game/levelobjects/Movers.h"
#include "game/levelobjects/Switches.h"
#include "game/levelobjects/SlidingDoors.h"
#include "game/levelobjects/SwingDoors.h"
#include "game/levelobjects/PickupItem.h"
#include "game/levelobjects/Rides.h"
#include "game/levelobjects/StoryItems.h"
#include "game/levelobjects/ToolChest.h"
#include "game/levelobjects/Trophy.h"
#include "game/levelobjects/CutSceneCamera.h"
#include "game/levelobjects/LaserTrigger.h"
#include "game/levelobjects/MultiCutSceneCamera.h"
#include "game/levelobjects/MusicTrigger.h"
#include "game/levelobjects/SoundEmitter.h"
#include "game/levelobjects/StartPoint.h"
#include "game/levels/LevelGames.h"
#include "game/levels/LoadLevel.h"
#include "game/levelobjects/AITrigger.h"
#include "game/levelobjects/TriggerVolume.h"
#include "game/objects/3DCube.h"
#include "game/objects/3DLight.h"
#include "game/objects/3DPolygon.h"
#include "game/objects/3DSky.h"
#include "game/objects/3DSphere.h"
#include "game/objects/3DSprite.h"
#include "game/objects/3DTerrain.h"
#include "game/objects/ObjectList.h"
#include "game/objects/SceneTestSupport.h"
#include "game/physics/Trigger.h"
#include "game/physics/WayPoint.h"
#include "game/player/3DTobin.h"
#include "game/shell/Editor.h"
#include "game/tasks/TaskList.h"
#include "game/ui/HudFunctions.h"
#include "game/ui/InGameMenu.h"
#include "game/ui/MenuElement.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/PatrolRides.h"
#include "game/vehicles/RocketShip.h"
#include "game/vehicles/Sub.h"
#include "game/vehicles/Wheel.h"

using namespace scene_test;

namespace {

// Packs the first four characters with the first in the top byte, so "3CUB" gives 0x33435542. The
// casts through uint8_t keep a character above 127 from spreading its sign bit over the higher
// bytes. The string must hold at least four characters, and anything after the fourth is ignored.
int32_t Code(const std::string& s) { return int32_t((uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) |
                                                    (uint32_t(uint8_t(s[2])) << 8) | uint32_t(uint8_t(s[3]))); }
// The inverse of Code: i = 0 shifts by 24 and takes the top byte, i = 3 shifts by 0 and takes the
// lowest, so 0x33435542 gives back "3CUB".
std::string Text(int32_t code)
{
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i)
        s[size_t(i)] = char((uint32_t(code) >> (24 - 8 * i)) & 0xFF);
    return s;
}
// Splits at white space. The code lists are adjacent string literals that the compiler joins
// without a gap, so the blank at the end of a continued line is needed: without it "3FIS" and
// "3FLA" would be read as the one word "3FIS3FLA".
std::vector<std::string> Words(const char* text)
{
    std::istringstream in(text);
    std::vector<std::string> w;
    for (std::string s; in >> s;)
        w.push_back(s);
    return w;
}
// The cast to uint8_t matters because toupper is undefined for negative values other than EOF, and
// char may be signed.
std::string Upper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(uint8_t(c)));
    return s;
}
// Formats with %p, whose text differs between platforms, so the expected trace line is built at
// run time and not written out.
std::string Pointer(const void* p)
{
    char b[64];
    std::snprintf(b, sizeof b, "%p", p);
    return b;
}

// The codes of each family, as the level files know them.
const char* const k3DCodes =
    "3ABD 3AIO 3BIG 3BRA 3BUT 3CAR 3CHI 3CML 3CUB 3DAI 3DIG 3DIN 3DOR 3DUD 3DUS 3EMI 3EYE 3FAN 3FER 3FIS "
    "3FLA 3FLE 3GAT 3GEY 3GIR 3GRE 3GRI 3GUA 3HAR 3HOO 3HYD 3JEE 3JFI 3KIT 3LAS 3LCO 3LUD 3MEG 3MER 3MOM "
    "3MOV 3MUT 3NES 3OCT 3OLA 3OMT 3PC2 3PCA 3PEN 3PHO 3PIR 3POD 3RCK 3ROC 3ROK 3RUS 3SAI 3SBU 3SCD 3SCR "
    "3SHR 3SKY 3SOL 3SPA 3SPH 3SPW 3SPY 3STA 3STE 3SUB 3SUM 3SUV 3SWI 3SWN 3TAN 3TEL 3TER 3TES 3TOB 3TOL "
    "3TRA 3TRC 3TRO 3TRS 3TUR 3VAL 3VEH 3VRL 3WHE 3ZCA 3ZSH WAYP";
const char* const kSpriteCodes =
    "3AIT 3ANI 3ARR 3BAL 3BAS 3BPU 3BUB 3BUP 3BUS 3CAC 3CAM 3CHK 3CON 3COR 3FUE 3HEL 3LEA 3LIO 3MCA 3MEP "
    "3MIN 3MUS 3PAS 3PAT 3PIC 3POL 3PRO 3PRX 3RED 3SM1 3SMO 3SOU 3SPR 3TAR 3TRE 3TRI LOAD STRT";
const char* const kLightCodes = "3LIG TRIG TRIT";
// 26 story levels (7 LEV codes and 19 LV codes with a letter) and 8 VR levels make 34. The level
// registry lists 30 of them, and the level registry test names the four left out.
const char* const kGameCodes =
    "LEV1 LEV2 LEV3 LEV4 LEV5 LEV6 LEV7 LV1A LV1B LV1C LV1D LV1E LV1F LV2A LV2B LV3A LV3B LV3C LV3D LV3E "
    "LV4A LV4B LV4C LV4D LV5A LV5B VR01 VR02 VR03 VR04 VR05 VR06 VR07 VR08";
const char* const kMenuCodes = "MELE";

// True for T and for classes derived from it, false for null. A derived object would pass as its
// base, which is why the table also compares the type name and the size.
template <class T>
bool Is(CGameObject* o) { return dynamic_cast<T*>(o) != nullptr; }

// The classes the game has today: the last name in the type-name chain, and the class itself.
struct Creatable {
    // Compared in upper case with the part of TypeName() after the last underscore, so it must be
    // spelled as the object reports it, even where that differs from the class name.
    const char* typeName;
    // Points at Is<T>, which lets rows of different classes sit in one map.
    bool (*is)(CGameObject*);
    // sizeof(T) as seen here, held against the size in the factory row to show that the row was
    // built for the same class.
    size_t size;
    const char* code = nullptr;  // the code it carries, when not its row's
};
// Takes the cast check and the size from the same T, so the two cannot disagree within a row.
// Leave the code out unless the object reports an ObjectID other than that of the row that made
// it.
template <class T>
Creatable Expect(const char* typeName, const char* code = nullptr) { return {typeName, &Is<T>, sizeof(T), code}; }
// Being in this map decides which checks a row gets. A listed code must give an object. An
// unlisted code outside the game types must have a null make and give null, so a class that
// becomes creatable fails the test until it is added here. The reported name can differ from the
// class: 3RCK makes a C3DRocket whose chain ends in C3DZORVANSHIP.
const std::map<std::string, Creatable> kCreatesToday = {
    {"3CUB", Expect<C3DCube>("C3DCube")},
    {"3SKY", Expect<C3DSky>("C3DSky")},
    {"3SPH", Expect<C3DSphere>("C3DSphere")},
    {"3TER", Expect<C3DTerrain>("C3DTerrain")},
    {"3TOB", Expect<C3DTobin>("C3DTobin")},
    {"WAYP", Expect<CWayPoint>("C3DSphere")},  // a waypoint has no type name of its own
    {"3POL", Expect<C3DPolygon>("C3DPolygon")},
    {"3SPR", Expect<C3DSprite>("C3DSprite")},
    {"3LIG", Expect<C3DLight>("C3DLight")},
    {"STRT", Expect<C3DStartPoint>("C3DStartPoint")},
    {"3CAM", Expect<C3DCutSceneCamera>("C3DCutSceneCamera")},
    {"3MCA", Expect<C3DMultiCutSceneCamera>("C3DMultiCutScene")},
    {"3MUS", Expect<C3DMusicTrigger>("C3DMusicTrigger")},
    {"3SOU", Expect<C3DSoundEffect>("C3DSoundEffect")},
    {"3LAS", Expect<C3DLaserTrigger>("C3DLaserTrigger")},
    {"3TRI", Expect<C3DTrigger>("C3DTrigger")},
    {"3AIT", Expect<C3DAITrigger>("C3DAITrigger")},
    {"LOAD", Expect<C3DLoadLevel>("C3DLoadLevel")},
    {"3BRA", Expect<C3DBrask>("C3DBrask")},
    {"3DUS", Expect<C3DDusty>("C3DDusty")},
    {"3EMI", Expect<C3DEmil>("C3DEmil")},
    {"3GRE", Expect<C3DGreta>("C3DGreta")},
    {"3MEG", Expect<C3DMegaBaron>("C3DMegaBaron")},
    {"3MOM", Expect<C3DMira>("C3DMira")},
    {"3NES", Expect<C3DNessa>("C3DNessa")},
    {"3OLA", Expect<C3DOlaf>("C3DOlaf")},
    {"3VRL", Expect<C3DVerl>("C3DVerl")},
    {"3CAR", Expect<C3DArvo>("C3DArvo")},
    {"3PAT", Expect<C3DPatrolPoint>("C3DPatrolPoint")},
    {"3FIS", Expect<C3DHoskelFish>("C3DHoskelFish")},
    {"3DIN", Expect<C3DDino>("C3DDino")},
    {"3GIR", Expect<C3DGirlEatingPlant>("C3DGirlEatingPlant")},
    {"3LUD", Expect<C3DLudovic>("C3DLudovic")},
    {"3MUT", Expect<C3DMutantFish>("C3DMutantFish")},
    {"3GUA", Expect<C3DZorvanGuard>("C3DZorvanGuard")},
    {"3SOL", Expect<C3DZorvanSoldier>("C3DZorvanSoldier")},
    {"3SPY", Expect<C3DZorvanSpy>("C3DZorvanSpy")},
    {"3FLE", Expect<C3DFleetCommander>("C3DFleetCommander")},
    {"3RUS", Expect<C3DRusko>("C3DRusko")},
    {"3VEH", Expect<C3DVehicle>("C3DVehicle")},
    {"3WHE", Expect<C3DWheel>("C3DWheel")},
    {"3JEE", Expect<C3DJeep>("C3DJeep")},
    {"3TAN", Expect<C3DTank>("C3DTank")},
    {"TRIG", Expect<CTrigger>("CTrigger")},
    {"TRIT", Expect<CTriggerTimer>("CTriggerTimer")},
    {"MELE", Expect<CMenuElement>("CMenuElement")},
    {"3PIC", Expect<C3DPickupItem>("C3DPickupItem")},
    {"3ANI", Expect<C3DAnimatedSprite>("C3DAnimatedSprite")},
    {"3BUP", Expect<C3DBubblePickup>("C3DBubblePickup")},
    {"3RED", Expect<C3DRedProxium>("C3DRedProxium")},
    {"3PRX", Expect<C3DProxium>("C3DProxium")},
    {"3MEP", Expect<C3DMetalPickup>("C3DMetalPickup")},
    {"3BPU", Expect<C3DBaseballPickup>("C3DBaseballPickup")},
    // The player's own parts: he makes them, but a row names them too.
    {"3JFI", Expect<C3DJetpackFire>("C3DJetpackFire")},
    {"3SHR", Expect<C3DShrinkRay>("C3DShrinkRay")},
    {"3BAS", Expect<C3DBaseball>("C3DBaseball")},
    {"3BUB", Expect<C3DBubble>("C3DBubble")},
    {"3HEL", Expect<C3DHelmet>("C3DHelmet")},
    {"3PAS", Expect<C3DPasscard>("C3DPasscard")},
    {"3FUE", Expect<C3DRocketFuel>("C3DRocketFuel")},
    {"3TRO", Expect<C3DTrophy>("C3DTrophy")},
    {"3ARR", Expect<C3DArrow>("C3DArrow")},
    {"3TOL", Expect<C3DToolChest>("C3DToolChest")},
    {"3TRE", Expect<C3DTree>("C3DTree")},
    {"3BUS", Expect<C3DBush>("C3DBush")},
    {"3CAC", Expect<C3DCactus>("C3DCactus")},
    {"3CON", Expect<C3DCone>("C3DCone")},
    {"3BAL", Expect<C3DBalloon>("C3DBalloon")},
    {"3TRS", Expect<C3DTrashCan>("C3DTrashCan")},
    {"3PHO", Expect<C3DPhoneBooth>("C3DPhoneBooth")},
    {"3OMT", Expect<C3DOmtObj>("C3DOmtObj")},
    {"3DIG", Expect<C3DDigger>("C3DDigger")},
    {"3FLA", Expect<C3DFlag>("C3DFlag")},
    {"3GRI", Expect<C3DGrill>("C3DGrill")},
    {"3HOO", Expect<C3DHook>("C3DHook")},
    {"3MOV", Expect<C3DMover>("C3DMover")},
    {"3DUD", Expect<C3DDoorUpDown>("C3DDoorUpDown")},
    {"3DOR", Expect<C3DZorDoor>("C3DZorDoor")},
    {"3BIG", Expect<C3DZorBigdoor>("C3DZorBigdoor")},
    {"3GAT", Expect<C3DGate1>("C3DGate1")},
    {"3SWN", Expect<C3DSwingDoor>("C3DDoorSwing")},
    {"3SCD", Expect<C3DSchoolDoor>("C3DSchoolDoor")},
    {"3TAR", Expect<C3DMovingTarget>("C3DMovingTarget")},
    {"3PEN", Expect<C3DPendulum>("C3DPendulum")},
    {"3FER", Expect<C3DFerris>("C3DFerris")},
    {"3MER", Expect<C3DMerryGo>("C3DMerryGo")},
    {"3SUM", Expect<C3DSumo>("C3DSumo")},
    {"3OCT", Expect<C3DOctapuke>("C3DOctapuke")},
    {"3PIR", Expect<C3DPirate>("C3DPirate")},
    {"3ROC", Expect<C3DRocketShip>("C3DRocketShip")},
    {"3SUB", Expect<C3DSub>("C3DSub")},
    {"3CML", Expect<C3DCamel>("C3DCamel")},
    {"3SAI", Expect<C3DSailboat>("C3DSailboat")},
    {"3CHK", Expect<C3DCheckPoint>("C3DCheckPoint")},
    {"3SM1", Expect<C3DSmoke>("C3DSmoke")},
    {"3SMO", Expect<C3DSmokePuff>("C3DSmokePuff")},
    {"3TES", Expect<C3DTesla>("C3DTesla")},
    {"3SPA", Expect<C3DSparkWire>("C3DSparkWire")},
    {"3MIN", Expect<C3DMine>("C3DMine")},
    {"3STA", Expect<C3DStalagtite>("C3DStalagtite")},
    {"3ROK", Expect<C3DRock>("C3DRock")},
    {"3FAN", Expect<C3DFan>("C3DFan")},
    {"3VAL", Expect<C3DValve>("C3DValve")},
    {"3GEY", Expect<C3DGeyser>("C3DGeyser")},
    {"3PRO", Expect<C3DProjectile>("C3DProjecile")},
    {"3RCK", Expect<C3DRocket>("C3DZorvanShip")},
    {"3ZCA", Expect<C3DZorCargo>("C3DZorCargo")},
    {"3LCO", Expect<C3DLightCone>("C3DLightCone")},
    {"3COR", Expect<C3DCorona>("C3DCorona")},
    {"3LIO", Expect<C3DLightObj>("C3DLightObj")},
    {"3TEL", Expect<C3DTeleportFX>("C3DTeleportFX")},
    {"3TRA", Expect<C3DTranslucent>("C3DTransRepl")},
    {"3SCR", Expect<C3DLabScreen>("C3DLabScreen")},
    {"3HYD", Expect<C3DHydrant>("C3DHydrant")},
    {"3LEA", Expect<C3DLeaves>("C3DLeaves")},
    {"3CHI", Expect<C3DChick>("C3DAI", "3DAI")},  // saved as the AI it is
    {"3DAI", Expect<C3DAI>("C3DAI")},
    {"3POD", Expect<C3DPod>("C3DPod")},
    {"3KIT", Expect<C3DKitty>("C3DKitty")},
    {"3SBU", Expect<C3DBus>("C3DBUS")},
    {"3EYE", Expect<C3DEye>("C3DEYE")},
    {"3PCA", Expect<C3DPrxCar>("C3DPRXCAR")},
    {"3PC2", Expect<C3DPrxCar2>("C3DPRXCAR2")},
    {"3SUV", Expect<C3DAISuv>("C3DSUV")},
    {"3AIO", Expect<C3DAIOmtObj>("C3DAIOMTOBJ")},
    {"3ZSH", Expect<C3DZorvanShip>("C3DZORVANSHIP")},
    {"3TRC", Expect<C3DTractorBeam>("C3DTRACTORBEAM")},
    {"3ABD", Expect<C3DAbductee>("C3DABDUCTEE")},
    {"3HAR", Expect<C3DHarrier>("C3DHARRIER")},
    {"3TUR", Expect<C3DZorTurret>("C3DZORTURRET")},
    {"3SPW", Expect<C3DSparrow>("C3DSparrow")},
    {"3BUT", Expect<C3DButton>("C3DButton")},
    {"3SWI", Expect<C3DSwitch>("C3DSwitch")},
    {"3STE", Expect<C3DSteamVent>("C3DSteamVent")},
};

// The element type each family reaches.
bool ElementOfFamily(ObjectFamily family, OMediaElement* e)
{
    // Sprites and menu elements share a case because both sit on a canvas element; they differ in
    // their game part, which this check does not see. A game type has no special element class, so
    // any non-null element will do. A null element gives false in all the cases, since
    // dynamic_cast of null is null.
    switch (family) {
    case ObjectFamily::Object3D: return dynamic_cast<OMedia3DMorphAnim*>(e) != nullptr;
    case ObjectFamily::Sprite:
    case ObjectFamily::MenuElement: return dynamic_cast<OMediaCanvasElement*>(e) != nullptr;
    case ObjectFamily::Light: return dynamic_cast<OMediaLight*>(e) != nullptr;
    case ObjectFamily::GameType: return e != nullptr;
    }
    // Reached when the value is none of the enumerators, which a row with a badly cast family
    // could hold.
    return false;
}

// Gives the tests a scene and resets the globals the factory's objects touch, so that one test
// does not see the waypoints or the current game of another.
class ObjectFactoryTest : public SceneTest {
protected:
    ObjectFactoryTest() : SceneTest("objectfactory") {}
    void SetUp() override
    {
        SceneTest::SetUp();
        // Waypoints are cleared before and after a test, so a test starts without them even if
        // something else in the same process left some behind.
        ClearWayPoints();
    }
    void TearDown() override
    {
        SceneTest::TearDown();
        ClearWayPoints();
        // A game type makes itself CurrentGame when constructed. Resetting it last keeps the next
        // test from finding a pointer to a game that is gone.
        CurrentGame = nullptr;
    }
};

}  // namespace

// Walks the whole table and takes one of three paths per row: a listed class is made, checked,
// converted both ways and deleted; a game type goes through the levels' entry point; anything else
// must be refused with a trace. The table is first matched against the code lists, so that the
// loop can rely on the expected family.
TEST_F(ObjectFactoryTest, everyTypeCodeHasItsFamilyAndEitherCreatesItsClassOrStopsCleanly)
{
    const std::pair<const char*, ObjectFamily> families[] = {
        {k3DCodes, ObjectFamily::Object3D}, {kSpriteCodes, ObjectFamily::Sprite}, {kLightCodes, ObjectFamily::Light},
        {kGameCodes, ObjectFamily::GameType}, {kMenuCodes, ObjectFamily::MenuElement}};
    // In the order of the families above: 92 + 38 + 3 + 34 + 1 = 168, the size of the table.
    const size_t counts[] = {92, 38, 3, 34, 1};
    std::map<int32_t, ObjectFamily> expected;
    for (size_t f = 0; f < std::size(families); ++f) {
        const auto codes = Words(families[f].first);
        EXPECT_EQ(codes.size(), counts[f]);
        size_t inTable = 0;
        // Counts the table's own rows as well as the words of the list, so a row filed under the
        // wrong family shows up as one count too high and another too low.
        for (const auto& e : FactoryTable())
            inTable += e.family == families[f].second;
        EXPECT_EQ(inTable, counts[f]) << "family " << f;
        for (const auto& c : codes)
            expected[Code(c)] = families[f].second;
    }
    ASSERT_EQ(FactoryTable().size(), 168u);
    // The counts add up to 168 words, so 168 distinct keys prove that no code stands twice in a
    // list or in two families.
    EXPECT_EQ(expected.size(), 168u);

    // Vehicles share one probe box that none of them deletes; with it made first, every row
    // leaves the list as it found it.
    if (!ProbeCube)
        new C3DProbeCube;
    std::set<int32_t> seen;
    for (const FactoryEntry& e : FactoryTable()) {
        const std::string code = Text(e.code);
        SCOPED_TRACE(code + " " + e.className);
        EXPECT_TRUE(seen.insert(e.code).second) << "listed twice";
        // Asserted before the look-up below, because operator[] on a map would quietly insert a
        // missing code with the first family, Object3D, as its value.
        ASSERT_TRUE(expected.count(e.code));
        EXPECT_EQ(e.family, expected[e.code]);
        // Compares addresses, not contents: the look-up must return the row inside the table
        // itself. With a code listed twice, the second row would fail here as well.
        EXPECT_EQ(FindFactoryEntry(e.code), &e);

        // Taken afresh for each row, since a game type's row empties the list and so changes the
        // starting count for the next one.
        const size_t before = CObjectList::Count();
        // Messages of earlier rows must not satisfy this row's trace checks.
        mTrace.clear();
        CGameObject* o = CreateObject(e.code);
        const auto today = kCreatesToday.find(code);
        if (today != kCreatesToday.end()) {
            ASSERT_NE(o, nullptr);
            // 3CHI is the row that needs the exception: it makes a C3DChick whose ObjectID is
            // 3DAI.
            EXPECT_EQ(o->ObjectID, today->second.code ? Code(today->second.code) : e.code);
            const std::string chain = o->TypeName();
            // For "CGAMEOBJECT_C3DSPRITE" the last underscore is at index 11, so the part from 12
            // on is "C3DSPRITE". A chain without an underscore gives npos, and npos + 1 wraps to
            // 0, which compares the whole string.
            EXPECT_EQ(chain.substr(chain.rfind('_') + 1), Upper(today->second.typeName));
            EXPECT_TRUE(today->second.is(o));
            EXPECT_EQ(e.creator.size, today->second.size);
            EXPECT_TRUE(mTrace.contains("CreateObject: " + Pointer(o) + " size " + std::to_string(e.creator.size) +
                                        " " + e.className));

            // Object to element and back, by the family.
            CGameObject* object = o;
            // A null element beside a set object asks for the conversion from object to element.
            // Below, a null object beside the element asks for the way back.
            OMediaElement* element = nullptr;
            ConvertObjectPointer(e.code, object, element);
            // The cast finds the element at run time without knowing the family, which makes it an
            // independent check of the pointer the conversion reached through the family.
            EXPECT_EQ(element, dynamic_cast<OMediaElement*>(o));
            EXPECT_TRUE(ElementOfFamily(e.family, element));
            CGameObject* back = nullptr;
            ConvertObjectPointer(e.code, back, element);
            EXPECT_EQ(back, o);
            // A talking character leaves its blob shadow to the level swap, as owners leave their children.
            auto* talker = dynamic_cast<C3DFriend*>(o);
            // Children are read from the owner while it is alive and deleted after it. Read after
            // the delete, these pointers would come from freed memory. For an object of another
            // class the pointer stays null.
            CGameObject* shadow = talker ? static_cast<CGameObject*>(talker->Shadow) : nullptr;
            // An alien leaves its shield, shadow and helmet the same way.
            auto* alien = dynamic_cast<C3DZorvan*>(o);
            CGameObject* alienParts[3] = {alien ? static_cast<CGameObject*>(alien->Shield) : nullptr,
                                          alien ? static_cast<CGameObject*>(alien->Shadow) : nullptr,
                                          alien ? static_cast<CGameObject*>(alien->Attachment) : nullptr};
            // The smoke's puffs and the cone's corona too.
            std::vector<CGameObject*> children;
            // From here on each owner adds its parts to one list. The casts are tried one after
            // another without else, so an object that matches several of them contributes all its
            // parts.
            if (auto* smoke = dynamic_cast<C3DSmoke*>(o))
                children.assign(std::begin(smoke->Puffs), std::end(smoke->Puffs));
            if (auto* cone = dynamic_cast<C3DLightCone*>(o))
                children.push_back(cone->Corona);
            // The switch's corona, the floor button's cone and the cone's corona.
            if (auto* sw = dynamic_cast<C3DSwitch*>(o))
                children.push_back(sw->Corona);
            if (auto* vent = dynamic_cast<C3DSteamVent*>(o)) {
                // The corona is reached through the cone, so it has to be collected here, before
                // either is deleted.
                children.push_back(vent->Cone->Corona);
                children.push_back(vent->Cone);
            }
            // The hazards' rocks, puffs and mines.
            if (auto* rocks = dynamic_cast<C3DStalagtite*>(o))
                children.insert(children.end(), std::begin(rocks->Rocks), std::end(rocks->Rocks));
            if (auto* valve = dynamic_cast<C3DValve*>(o))
                children.insert(children.end(), std::begin(valve->Puffs), std::end(valve->Puffs));
            if (auto* rocket = dynamic_cast<C3DRocket*>(o))
                children.insert(children.end(), std::begin(rocket->Puffs), std::end(rocket->Puffs));
            if (auto* cargo = dynamic_cast<C3DZorCargo*>(o))
                children.insert(children.end(), std::begin(cargo->Mines), std::end(cargo->Mines));
            // The security jeep leaves its light, the saucer its beam and abductee.
            if (auto* suv = dynamic_cast<C3DAISuv*>(o); suv && suv->LightCone) {
                // The condition above lets a jeep without a light through to the delete; reading
                // the corona through a null cone would crash.
                children.push_back(suv->LightCone->Corona);
                children.push_back(suv->LightCone);
            }
            if (auto* ship = dynamic_cast<C3DZorvanShip*>(o)) {
                children.push_back(ship->Beam);
                children.push_back(ship->Abductee);
            }
            // The helicopter and the turret leave their missiles.
            if (auto* heli = dynamic_cast<C3DHarrier*>(o))
                children.insert(children.end(), std::begin(heli->Missiles), std::end(heli->Missiles));
            if (auto* turret = dynamic_cast<C3DZorTurret*>(o))
                children.insert(children.end(), std::begin(turret->Missiles), std::end(turret->Missiles));
            // A ferris wheel leaves its chairs the same way.
            if (auto* wheel = dynamic_cast<C3DFerris*>(o))
                children.insert(children.end(), std::begin(wheel->Chairs), std::end(wheel->Chairs));
            // The owner goes first, so its destructor can still reach its children. If a class
            // starts deleting its own children, they must be taken out of the collection above, or
            // they would be deleted twice.
            delete o;
            // Null unless the object was a talking character, and deleting null does nothing; the
            // same holds for the alien's parts below.
            delete shadow;
            for (CGameObject* part : alienParts)
                delete part;
            for (CGameObject* child : children)
                delete child;
        } else if (e.family == ObjectFamily::GameType) {
            // The levels' own entry point makes them.
            EXPECT_EQ(e.creator.make, &CreateLevelGame);
            // A null game is accepted here, so this checks the code and the class name of those
            // games that could be made, but does not demand that a level's set-up succeeds.
            if (o) {
                EXPECT_EQ(o->ObjectID, e.code);
                EXPECT_TRUE(o->IsA(e.className));
            }
            // A level's set-up makes its terrain and sky too: all go, as at a level change.
            UnInitObjects();
            CurrentGame = nullptr;
            // Skips the count check at the end of the loop. UnInitObjects empties the whole list,
            // including objects made before this row, so the count need not equal the earlier one.
            continue;
        } else {
            EXPECT_EQ(o, nullptr) << "a class that is not in the game yet";
            EXPECT_EQ(e.creator.make, nullptr);
            EXPECT_TRUE(mTrace.contains("CreateObject: " + std::string(e.className) + " ('" + code +
                                        "') is not in the game yet"));
        }
        // A child missing from the collection above shows here as a count that is too high, so
        // this is the line that fails when a class gains a new helper object.
        EXPECT_EQ(CObjectList::Count(), before);
    }
}

// Follows one player through creation, a level change and both ways of going: deleted directly,
// and swept away with everything else. The counts compare against the number of objects there
// before him, so each helper he makes has to be accounted for.
TEST_F(ObjectFactoryTest, thePlayerMadeFromItsCodeBringsTheHudAndTaskListThroughALevelChange)
{
    const size_t before = CObjectList::Count();
    auto* tobin = dynamic_cast<C3DTobin*>(CreateObject(Code("3TOB")));
    ASSERT_NE(tobin, nullptr);
    ASSERT_NE(TheHud, nullptr);
    // The casts bring both sides to the same base class. With several bases, pointers to one
    // object can hold different addresses until they are converted.
    EXPECT_EQ(tobin->InGameMenu, static_cast<CGameObject*>(TheHud));
    ASSERT_NE(tobin->TaskList, nullptr);
    EXPECT_EQ(ThePlayer, static_cast<CPlayerInterface*>(tobin));
    {
        // A later level's record updates this player instead of making a second one.
        CEditor shell;
        // The editor shell lives in its own block, so it is gone before the object counts below
        // are compared.
        EXPECT_TRUE(shell.IsPersistentObjectLoaded(Code("3TOB")));
    }

    // A level change deletes what is level-bound: the player and its helpers stay.
    auto* levelObject = CreateObject(Code("3CUB"));
    ASSERT_NE(levelObject, nullptr);
    // The walk only marks, and the deletion follows in one go afterwards, so the list does not
    // change while it is being walked. The cube's pointer is not valid once the marked objects are
    // deleted and is not used again.
    CObjectList::ForEach([](CGameObject* o) {
        if (o->GetLevelBound())
            o->MarkedForDeletion = 1;
    });
    DeleteMarkedObjects();
    for (CGameObject* o : {static_cast<CGameObject*>(tobin), tobin->InGameMenu, static_cast<CGameObject*>(tobin->TaskList)}) {
        // Looks for the address in the list and does not touch the object, so a player or helper
        // that was wrongly deleted gives a failed check and not a read of freed memory at this
        // point.
        EXPECT_NE(CObjectList::Find([o](CGameObject* listed) { return listed == o; }), nullptr);
        EXPECT_FALSE(o->IsSavedInLevel());
    }
    // The HUD, the task list and the player himself, his shadow and his gadget helpers.
    size_t helpers = 3 + (tobin->Shadow ? 1 : 0) + (dynamic_cast<CGameObject*>(tobin->JetpackFlame) ? 1 : 0);
    // Helpers that may be absent count when their pointer is set. With a shadow and a flame the
    // sum starts at 3 + 1 + 1 = 5, and the loops add one for each further part.
    for (CGameObject* part : {tobin->ShrinkRay, tobin->Bubble, tobin->RocketShip, tobin->TargetCursor, tobin->PointCursor,
                              tobin->GrapplingHook})
        helpers += part ? 1 : 0;
    for (CGameObject* ball : tobin->Baseballs)
        helpers += ball ? 1 : 0;
    // The rocket ship's flame and trail go where it goes.
    if (auto* rocket = dynamic_cast<C3DRocketShip*>(tobin->RocketShip)) {
        // These belong to the player's rocket ship and not to him directly, so they need a cast to
        // the ship before they can be counted.
        helpers += rocket->Flame ? 1 : 0;
        for (C3DSmokePuff* puff : rocket->SmokePuffs)
            helpers += puff ? 1 : 0;
    }
    // The cube is not in the sum: it was made after the first count, and the level change must
    // have removed it. A new helper of the player has to be added to the sum above, or this fails.
    EXPECT_EQ(CObjectList::Count(), before + helpers);

    // The player takes its helpers along when it goes, in either order of the list.
    delete tobin;
    // The globals must be cleared with their objects, or later code would use a HUD or player that
    // has been freed.
    EXPECT_EQ(TheHud, nullptr);
    EXPECT_EQ(ThePlayer, nullptr);
    EXPECT_EQ(CObjectList::Count(), before);

    // The result is dropped on purpose: the object list holds the new player, and UnInitObjects
    // deletes him together with his helpers. The expected count is 0 here, not the earlier one,
    // because that call removes everything.
    CreateObject(Code("3TOB"));
    UnInitObjects();
    EXPECT_EQ(CObjectList::Count(), 0u);
    EXPECT_EQ(TheHud, nullptr);
}

// The sprite family in detail: the exact type name chain, conversion in both directions, and
// refusal when the code belongs to a family the object is not part of.
TEST_F(ObjectFactoryTest, spriteCodeMakesASpriteThatConvertsAsASprite)
{
    CGameObject* o = CreateObject(Code("3SPR"));
    auto* sprite = dynamic_cast<C3DSprite*>(o);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(o, static_cast<CGameObject*>(sprite));
    EXPECT_STREQ(o->TypeName(), "CGAMEOBJECT_C3DSPRITE");

    CGameObject* object = o;
    OMediaElement* element = nullptr;
    ConvertObjectPointer(Code("3SPR"), object, element);
    // The expected address is worked out by static casts through the canvas element, the base that
    // the sprite family is defined by, so the check does not depend on run-time type information.
    EXPECT_EQ(element, static_cast<OMediaElement*>(static_cast<OMediaCanvasElement*>(sprite)));
    EXPECT_EQ(object, o);

    CGameObject* back = nullptr;
    ConvertObjectPointer(Code("3SPR"), back, element);
    EXPECT_EQ(back, o);

    // The code's family decides: a sprite is no 3-D object and no light.
    for (const char* other : {"3SPH", "3LIG"}) {
        SCOPED_TRACE(other);
        OMediaElement* none = nullptr;
        // The object is set and the element null, which is a valid request. Only the mismatch
        // between the code's family and the object stops it, and the element must stay null.
        ConvertObjectPointer(Code(other), object, none);
        EXPECT_EQ(none, nullptr);
        CGameObject* nobody = nullptr;
        ConvertObjectPointer(Code(other), nobody, element);
        EXPECT_EQ(nobody, nullptr);
    }
    delete o;
}

TEST_F(ObjectFactoryTest, sphereCodeMakesASphereThatConvertsAsA3DObject)
{
    CGameObject* o = CreateObject(Code("3SPH"));
    auto* sphere = dynamic_cast<C3DSphere*>(o);
    ASSERT_NE(sphere, nullptr);
    // A waypoint reports the same last type name as a sphere, so the name alone could not tell
    // whether the factory picked the wrong class.
    EXPECT_EQ(dynamic_cast<CWayPoint*>(o), nullptr);
    EXPECT_STREQ(o->TypeName(), "CGAMEOBJECT_C3DOBJECT_C3DSPHERE");
    EXPECT_EQ(o->ObjectID, Code("3SPH"));

    CGameObject* object = o;
    OMediaElement* element = nullptr;
    ConvertObjectPointer(Code("3SPH"), object, element);
    EXPECT_EQ(element, static_cast<OMediaElement*>(static_cast<OMedia3DMorphAnim*>(sphere)));

    OMediaElement* asSprite = nullptr;
    ConvertObjectPointer(Code("3SPR"), object, asSprite);
    EXPECT_EQ(asSprite, nullptr) << "a sphere is no sprite";
    delete o;
}

// Runs the cases where the conversion must leave both pointers as they were. The objects are made
// directly with new, since only their pointers matter here and not the factory.
TEST_F(ObjectFactoryTest, conversionChangesNothingWithBothPointersNeitherOrAnUnknownCode)
{
    auto* sprite = new C3DSprite;
    CGameObject* const spriteObject = sprite;
    OMediaElement* const spriteElement = static_cast<OMediaCanvasElement*>(sprite);
    auto* cube = new C3DCube;
    OMediaElement* const cubeElement = static_cast<OMedia3DMorphAnim*>(cube);

    struct Case {
        const char* what;
        int32_t code;
        CGameObject* object;
        OMediaElement* element;
    };
    // The second case pairs a sprite with a cube's element: two set pointers are left alone even
    // when they do not belong together. The codes without a row are tried with one pointer set, so
    // that the failed look-up alone is what prevents a change.
    const Case cases[] = {
        {"both set", Code("3SPR"), spriteObject, spriteElement},
        {"both set, another object's element", Code("3SPR"), spriteObject, cubeElement},
        {"both null", Code("3SPR"), nullptr, nullptr},
        {"separator code, object only", kRegistrySeparator, spriteObject, nullptr},
        {"separator code, element only", kRegistrySeparator, nullptr, spriteElement},
        {"end code, object only", kRegistryEnd, spriteObject, nullptr},
        {"code the factory never makes", Code("3OBJ"), nullptr, cubeElement},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The conversion takes its pointers by reference, so it works on copies and the case keeps
        // the original values for the comparison.
        CGameObject* object = c.object;
        OMediaElement* element = c.element;
        ConvertObjectPointer(c.code, object, element);
        EXPECT_EQ(object, c.object);
        EXPECT_EQ(element, c.element);
    }
    delete sprite;
    delete cube;
}

// A code without a row must give null, leave the object list unchanged and name itself in the
// trace, both as text and in hexadecimal.
TEST_F(ObjectFactoryTest, unknownCodesMakeNothingAndSaySo)
{
    // "3spr" shows that case matters: its bytes differ from those of 3SPR. "----" is the editor's
    // separator, which stands in the registry but has no row in the factory.
    const char* const unknown[] = {"----", "3OBJ", "3PLA", "3FLY", "3SHA", "GAME", "MAIN", "EDIT", "3spr"};
    const size_t before = CObjectList::Count();
    for (const char* c : unknown) {
        SCOPED_TRACE(c);
        mTrace.clear();
        EXPECT_EQ(FindFactoryEntry(Code(c)), nullptr);
        EXPECT_EQ(CreateObject(Code(c)), nullptr);
        char hex[16];
        // For "----" this gives 0x2D2D2D2D. The cast to unsigned matches what %X expects.
        std::snprintf(hex, sizeof hex, "0x%08X", unsigned(Code(c)));
        EXPECT_TRUE(mTrace.contains(std::string("CreateObject: unknown type code '") + c + "' (" + hex + ")"));
    }
    mTrace.clear();
    EXPECT_EQ(CreateObject(kRegistryEnd), nullptr);
    // The four bytes of the end code are 0xFF and cannot be printed, so the message shows a dot
    // for each of them.
    EXPECT_TRUE(mTrace.contains("CreateObject: unknown type code '....' (0xFFFFFFFF)"));
    EXPECT_EQ(CreateObject(0), nullptr);
    EXPECT_EQ(CObjectList::Count(), before);
}

namespace {
// An object whose allocation always fails.
class CNoRoom : public CTaskObject {
public:
    // The noexcept is essential. It tells the compiler that this operator may return null, so the
    // new-expression in MakeObject checks the result, skips the constructor and yields null.
    // Without it the constructor would run on a null address.
    static void* operator new(size_t) noexcept { return nullptr; }
    // Pairs with the operator new above, so that memory which was never taken from the heap is not
    // handed to the global delete.
    static void operator delete(void*) noexcept {}
};
}  // namespace

TEST_F(ObjectFactoryTest, aFailedAllocationGivesNull)
{
    // A row built on the spot and passed to the overload that takes a row, since NORM is not in
    // the table and CreateObject by code would stop at the look-up.
    const FactoryEntry entry{Code("NORM"), "CNoRoom", ObjectFamily::Object3D, Make<CNoRoom>()};
    const size_t before = CObjectList::Count();
    EXPECT_EQ(CreateObject(entry), nullptr);
    EXPECT_TRUE(mTrace.contains("ERROR: CreateObject could not make CNoRoom ('NORM')"));
    EXPECT_EQ(CObjectList::Count(), before);
}

// Checks the fixed positions first, then walks the rows against the factory, and finally compares
// the factory rows that the editor leaves out with a list written here. Together the two sets must
// cover the table exactly.
TEST_F(ObjectFactoryTest, objectTypeRegistryListsEveryPlaceableTypeOnce)
{
    const auto reg = ObjectTypeRegistry();
    // 24 characters in rows 0 to 23, the separator in row 24, 97 other types in rows 25 to 121 and
    // the end record in row 122 make 123.
    ASSERT_EQ(reg.size(), 123u);
    EXPECT_EQ(reg[0].code, Code("3MOM"));
    EXPECT_STREQ(reg[0].name, "C3DMira");
    EXPECT_EQ(reg[23].code, Code("3AIO"));
    EXPECT_EQ(reg[24].code, Code("----"));
    EXPECT_EQ(reg[24].code, kRegistrySeparator);
    EXPECT_STREQ(reg[24].name, "-------");
    EXPECT_EQ(reg[25].code, Code("3ABD"));
    EXPECT_EQ(reg[121].code, Code("3BIG"));
    EXPECT_EQ(reg.back().code, kRegistryEnd);
    EXPECT_STREQ(reg.back().name, "");

    // Rows 0 to 23 are the characters: the cast the editor lists first.
    const std::set<std::string> characters = {"3MOM", "3GRE", "3CAR", "3RUS", "3OLA", "3TOB", "3EMI", "3NES",
                                              "3BRA", "3DUS", "3GUA", "3SOL", "3SPY", "3MEG", "3LUD", "3VRL",
                                              "3CHI", "3KIT", "3FIS", "3GIR", "3FLE", "3DIN", "3MUT", "3AIO"};
    for (size_t i = 0; i < 24; ++i)
        EXPECT_TRUE(characters.count(Text(reg[i].code))) << i;

    // Three codes whose shown name is not the factory's class name. For the others the two must be
    // equal.
    const std::map<std::string, std::string> displayNames = {
        {"3SWN", "C3DDoorSwing"}, {"3MCA", "C3DMultiCutScene"}, {"3SCR", "C3DScreen"}};
    std::set<int32_t> listed;
    // The bound i + 1 < size leaves out the end record, whose code has no factory row.
    for (size_t i = 0; i + 1 < reg.size(); ++i) {
        const ObjectTypeRecord& r = reg[i];
        SCOPED_TRACE(Text(r.code));
        // The name must have its terminating zero within the 32 bytes. This is asserted because
        // the comparison below reads it as a C string and would otherwise run past the array.
        ASSERT_NE(std::memchr(r.name, 0, sizeof r.name), nullptr);
        EXPECT_NE(r.code, kRegistryEnd);
        if (i == 24)
            continue;
        EXPECT_TRUE(listed.insert(r.code).second) << "listed twice";
        const FactoryEntry* e = FindFactoryEntry(r.code);
        ASSERT_NE(e, nullptr) << "every placeable type is made by the factory";
        const auto shown = displayNames.find(Text(r.code));
        EXPECT_EQ(std::string(r.name), shown != displayNames.end() ? shown->second : std::string(e->className));
    }
    // The 123 records less the separator and the end record.
    EXPECT_EQ(listed.size(), 121u);

    // The factory's codes the editor does not offer, with their classes.
    std::map<std::string, std::string> unlisted = {
        {"3CAC", "C3DCactus"}, {"3DAI", "C3DAI"},       {"3JFI", "C3DJetpackFire"}, {"3POL", "C3DPolygon"},
        {"3SKY", "C3DSky"},    {"3TAN", "C3DTank"},     {"3TER", "C3DTerrain"},     {"3VEH", "C3DVehicle"},
        {"3WHE", "C3DWheel"},  {"MELE", "CMenuElement"}, {"TRIG", "CTrigger"},       {"TRIT", "CTriggerTimer"},
        {"WAYP", "CWayPoint"}};
    for (const auto& g : Words(kGameCodes)) {
        // rfind with position 0 tests for a prefix. "VR05" gives "CLevelVR05", "LEV1" gives
        // "CLevel01Game" and "LV1A" gives "CLevel01AGame". The VR test comes first, and LEV is
        // tested before the remaining codes, which start with LV and carry a letter.
        const std::string cls = g.rfind("VR", 0) == 0 ? "CLevel" + g
                                : g.rfind("LEV", 0) == 0 ? "CLevel0" + g.substr(3) + "Game"
                                                         : "CLevel0" + g.substr(2) + "Game";
        unlisted[g] = cls;
    }
    // 13 classes named above and 34 game types.
    EXPECT_EQ(unlisted.size(), 47u);
    std::map<std::string, std::string> found;
    for (const FactoryEntry& e : FactoryTable())
        if (!listed.count(e.code))
            found[Text(e.code)] = e.className;
    // Comparing the whole maps catches a missing code, an extra one and a wrong class name at
    // once.
    EXPECT_EQ(found, unlisted);
    // 121 offered and 47 not offered make up the 168 rows, so no row is left out of both sets.
    EXPECT_EQ(listed.size() + found.size(), 168u);
    EXPECT_EQ(FindFactoryEntry(Code("VR05"))->className, std::string("CLevelVR05"));
    EXPECT_EQ(FindFactoryEntry(Code("LV1A"))->className, std::string("CLevel01AGame"));
}

// Compares the order, the codes and the file names of the levels with a list written here, then
// works out which game types have no entry.
TEST_F(ObjectFactoryTest, levelRegistryListsTheLevelsTheEditorLoads)
{
    const auto levels = LevelRegistry();
    // 30 levels and the end record. Asserted because the loop below indexes the records directly.
    ASSERT_EQ(levels.size(), 31u);
    EXPECT_EQ(levels.back().code, kRegistryEnd);
    EXPECT_STREQ(levels.back().file, "");

    const char* const order =
        "LEV1 LV1A LV1B LV1C LV1D LEV2 LV2A LV2B LEV3 LV3A LV3B LV3C LV3D LV3E LEV4 LV4A LV4B LV4C "
        "LEV5 LV5A LV5B LEV6 VR01 VR02 VR03 VR04 VR05 VR06 VR07 VR08";
    const auto codes = Words(order);
    ASSERT_EQ(codes.size(), 30u);
    std::set<int32_t> listed;
    for (size_t i = 0; i < codes.size(); ++i) {
        const LevelRecord& r = levels[i];
        SCOPED_TRACE(codes[i]);
        EXPECT_EQ(r.code, Code(codes[i]));
        const FactoryEntry* e = FindFactoryEntry(r.code);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->family, ObjectFamily::GameType);
        listed.insert(r.code);
        // As with the type names, the zero must lie within the array before the file name is read
        // as a C string.
        ASSERT_NE(std::memchr(r.file, 0, sizeof r.file), nullptr);
        // "Level1.gam" keeps its capital; the others are the code in lower case, bonus levels as coded.
        std::string want = codes[i].rfind("VR", 0) == 0 ? codes[i] + ".gam"
                           : codes[i].rfind("LEV", 0) == 0 ? "level" + codes[i].substr(3) + ".gam"
                                                           : "level" + codes[i].substr(2, 1) +
                                                                 char(std::tolower(uint8_t(codes[i][3]))) + ".gam";
        // The rule above would give "level1.gam" for LEV1, so the first entry is set by hand. For
        // the others, LEV2 gives "level2.gam", LV1A gives "level1a.gam" and VR01 gives "VR01.gam".
        if (i == 0)
            want = "Level1.gam";
        EXPECT_STREQ(r.file, want.c_str());
    }
    std::vector<std::string> without;
    for (const auto& g : Words(kGameCodes))
        if (!listed.count(Code(g)))
            without.push_back(g);
    // The codes come out in the order of the game code list, so reordering that list would break
    // this comparison.
    EXPECT_EQ(without, (std::vector<std::string>{"LEV7", "LV1E", "LV1F", "LV4D"}));
}

// The same class can be saved or not, depending on how the object came about: made through the
// factory, as a placed object is, it is saved; made by its owner or constructed directly, it is
// not. Without this difference an owner's children would be written to the level beside the owner
// that makes them again.
TEST_F(ObjectFactoryTest, aPuffCoronaOrTranslucentMeshPlacedOnItsOwnIsSavedButAnOwnersChildrenAreNot)
{
    for (const char* code : {"3SMO", "3COR", "3TRA"}) {
        SCOPED_TRACE(code);
        CGameObject* placed = CreateObject(Code(code));
        ASSERT_NE(placed, nullptr);
        EXPECT_TRUE(placed->IsSavedInLevel());
        delete placed;
    }
    auto* smoke = dynamic_cast<C3DSmoke*>(CreateObject(Code("3SM1")));
    auto* cone = dynamic_cast<C3DLightCone*>(CreateObject(Code("3LCO")));
    ASSERT_TRUE(smoke && cone);
    EXPECT_TRUE(smoke->IsSavedInLevel());
    EXPECT_TRUE(cone->IsSavedInLevel());
    for (C3DSmokePuff* puff : smoke->Puffs)
        EXPECT_FALSE(puff->IsSavedInLevel());
    EXPECT_FALSE(cone->Corona->IsSavedInLevel());
    // A temporary made without the factory, to set beside the 3TRA case above, which is the same
    // class and is saved.
    EXPECT_FALSE(C3DTranslucent().IsSavedInLevel());
}

// The same rule for the hazards: the factory's objects are saved, while the geyser's puffs, the
// cargo's mines and objects constructed directly are not.
TEST_F(ObjectFactoryTest, aGeyserProjectileOrMinePlacedInALevelIsSavedButTheCargosMinesAreNot)
{
    for (const char* code : {"3GEY", "3PRO", "3MIN"}) {
        SCOPED_TRACE(code);
        CGameObject* placed = CreateObject(Code(code));
        ASSERT_NE(placed, nullptr);
        EXPECT_TRUE(placed->IsSavedInLevel());
        if (auto* geyser = dynamic_cast<C3DGeyser*>(placed))
            for (C3DSmokePuff* puff : geyser->Puffs) {
                // A geyser may have empty puff slots, and these are passed over. The cargo's mines
                // below must all be there.
                if (puff) {
                    EXPECT_FALSE(puff->IsSavedInLevel());
                }
            }
        delete placed;
    }
    auto* cargo = dynamic_cast<C3DZorCargo*>(CreateObject(Code("3ZCA")));
    ASSERT_NE(cargo, nullptr);
    for (C3DMine* mine : cargo->Mines) {
        ASSERT_NE(mine, nullptr);
        EXPECT_FALSE(mine->IsSavedInLevel());
    }
    // The plain constructors leave both classes unsaved, so the saved state seen in the loop above
    // comes from being made through CreateObject.
    EXPECT_FALSE(C3DMine().IsSavedInLevel());
    EXPECT_FALSE(C3DProjectile().IsSavedInLevel());
}

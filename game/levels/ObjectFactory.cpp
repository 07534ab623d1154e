/*
 * Maps four-character type codes to game classes, creates objects from those codes and converts
 * between an object's game pointer and its scene element pointer. Creation by code looks up a row
 * in the factory table, then runs that row's creator and logs the outcome. Conversion uses the
 * same lookup, but takes the row's family to pick the pair of base classes to cast between. Two
 * further tables, one of display names and one of level file names, are handed out as spans and
 * are not consulted by creation or conversion. The tables are constant and nothing here keeps
 * track of the objects made, so calls need no set order.
 */
#include "game/levels/ObjectFactory.h"

#include <iterator>

#include "game/characters/AIVehicles.h"
#include "game/characters/CreatureRides.h"
#include "game/characters/Creatures.h"
#include "game/characters/Critters.h"
#include "game/characters/Harrier.h"
#include "game/characters/Hook.h"
#include "game/characters/PatrolPoint.h"
#include "game/characters/Rusko.h"
#include "game/characters/TalkingCharacters.h"
#include "game/characters/Zorvan.h"
#include "game/characters/ZorvanShip.h"
#include "game/core/DebugLog.h"
#include "game/levelobjects/AnimatedEffects.h"
#include "game/levelobjects/AnimatedSprite.h"
#include "game/levelobjects/Balloon.h"
#include "game/levelobjects/EnergyCells.h"
#include "game/levelobjects/Fan.h"
#include "game/levelobjects/GadgetPickups.h"
#include "game/levelobjects/Leaves.h"
#include "game/levelobjects/LightCone.h"
#include "game/levelobjects/LightObj.h"
#include "game/levelobjects/Mine.h"
#include "game/levelobjects/Movers.h"
#include "game/levelobjects/SlidingDoors.h"
#include "game/levelobjects/SwingDoors.h"
#include "game/levelobjects/Switches.h"
#include "game/levelobjects/PhoneBooth.h"
#include "game/levelobjects/PickupItem.h"
#include "game/levelobjects/Projectiles.h"
#include "game/levelobjects/Rides.h"
#include "game/levelobjects/ShapeProps.h"
#include "game/levelobjects/Smoke.h"
#include "game/levelobjects/Stalactite.h"
#include "game/levelobjects/SpriteProps.h"
#include "game/levelobjects/StoryItems.h"
#include "game/levelobjects/Tesla.h"
#include "game/levelobjects/ToolChest.h"
#include "game/levelobjects/Trophy.h"
#include "game/levelobjects/Valve.h"
#include "game/levelobjects/ZorCargo.h"
#include "game/levelobjects/AITrigger.h"
#include "game/levelobjects/CutSceneCamera.h"
#include "game/levelobjects/LaserTrigger.h"
#include "game/levelobjects/MultiCutSceneCamera.h"
#include "game/levelobjects/MusicTrigger.h"
#include "game/levelobjects/SoundEmitter.h"
#include "game/levelobjects/StartPoint.h"
#include "game/levelobjects/TriggerVolume.h"
#include "game/levels/LevelGames.h"
#include "game/levels/LoadLevel.h"
#include "game/objects/3DCube.h"
#include "game/objects/3DLight.h"
#include "game/objects/3DPolygon.h"
#include "game/objects/3DSky.h"
#include "game/objects/3DSphere.h"
#include "game/objects/3DSprite.h"
#include "game/objects/3DTerrain.h"
#include "game/physics/Trigger.h"
#include "game/physics/WayPoint.h"
#include "game/player/3DTobin.h"
#include "game/player/CheckPoint.h"
#include "game/player/GadgetModels.h"
#include "game/player/GadgetSprites.h"
#include "game/ui/MenuElement.h"
#include "game/vehicles/Car.h"
#include "game/vehicles/PatrolRides.h"
#include "game/vehicles/RocketShip.h"
#include "game/vehicles/Sub.h"
#include "game/vehicles/Wheel.h"
#include "toolkit/scene/OMedia3DMorphAnim.h"
#include "toolkit/scene/OMediaCanvasElement.h"
#include "toolkit/scene/OMediaLight.h"

namespace {

// Turns a literal such as "3CUB" into the signed 32-bit code the tables and lookups use. The
// parameter is an array of exactly five chars, four letters plus the terminating zero, so a
// literal like "CUB" or "3CUBE" does not compile.
constexpr int32_t C(const char (&s)[5]) { return int32_t(omt_FourCCFrom(s)); }

// Short names that keep a factory row on one line. The family in a row decides which casts
// ConvertObjectPointer tries, so it has to agree with the scene class the object really derives
// from.
constexpr ObjectFamily F3D = ObjectFamily::Object3D;
constexpr ObjectFamily FSprite = ObjectFamily::Sprite;
constexpr ObjectFamily FLight = ObjectFamily::Light;
constexpr ObjectFamily FGame = ObjectFamily::GameType;
constexpr ObjectFamily FMenu = ObjectFamily::MenuElement;

// Puffs, coronas and translucent meshes are not saved when an owner makes them; one placed on
// its own (by the editor or a level file) has no owner to make it again, so it is saved.
template <class T>
CGameObject* makePlaced(int32_t code)
{
    (void)code;
    // The code is ignored because the class is already fixed by T; the parameter is there so that
    // the function has the signature a creator's make pointer needs.
    T* object = new T;
    if (object)
        object->SetSavedInLevel(true);
    // The return converts T* to its CGameObject base, which can shift the address under multiple
    // inheritance. That is why the table stores a function per class and not one untyped
    // allocation routine.
    return object;
}
// Builds the creator for a row whose objects must be marked as saved when they are made through
// the table. The flag is set after the constructor has run, so it replaces whatever the
// constructor chose. Code that uses new on the class directly does not pass through here and keeps
// the constructor's choice.
template <class T>
constexpr ObjectCreator Placed()
{
    // The size plays no part in allocation, since new T already knows it; CreateObject prints it
    // in its trace.
    return {&makePlaced<T>, sizeof(T)};
}
// The level game types are made, set up and made current by the levels' own entry point.
constexpr ObjectCreator kLevelGame{&CreateLevelGame, 0};

// One row per code: the code, the class name for traces, the family and the creator. Lookup scans
// from the top and stops at the first match, so a second row with the same code would never be
// found by code, while the order of distinct codes does not affect the result. The class name is
// plain text that the compiler does not check against the creator's type, so both have to be
// edited together. The level rows share one creator, which tells them apart by the code passed to
// it.
const FactoryEntry kFactory[] = {
    // ---- 3-D objects
    {C("3ABD"), "C3DAbductee", F3D, Placed<C3DAbductee>()},
    {C("3AIO"), "C3DAIOmtObj", F3D, Make<C3DAIOmtObj>()},
    {C("3BIG"), "C3DZorBigdoor", F3D, Make<C3DZorBigdoor>()},
    {C("3BRA"), "C3DBrask", F3D, Make<C3DBrask>()},
    {C("3BUT"), "C3DButton", F3D, Make<C3DButton>()},
    {C("3CAR"), "C3DArvo", F3D, Make<C3DArvo>()},  // the talking character; the car with this code is never made here
    {C("3CHI"), "C3DChick", F3D, Make<C3DChick>()},
    {C("3CML"), "C3DCamel", F3D, Make<C3DCamel>()},
    {C("3CUB"), "C3DCube", F3D, Make<C3DCube>()},
    {C("3DAI"), "C3DAI", F3D, Make<C3DAI>()},
    {C("3DIG"), "C3DDigger", F3D, Make<C3DDigger>()},
    {C("3DIN"), "C3DDino", F3D, Make<C3DDino>()},
    {C("3DOR"), "C3DZorDoor", F3D, Make<C3DZorDoor>()},
    {C("3DUD"), "C3DDoorUpDown", F3D, Make<C3DDoorUpDown>()},
    {C("3DUS"), "C3DDusty", F3D, Make<C3DDusty>()},
    {C("3EMI"), "C3DEmil", F3D, Make<C3DEmil>()},
    {C("3EYE"), "C3DEye", F3D, Make<C3DEye>()},
    {C("3FAN"), "C3DFan", F3D, Make<C3DFan>()},
    {C("3FER"), "C3DFerris", F3D, Make<C3DFerris>()},
    {C("3FIS"), "C3DHoskelFish", F3D, Make<C3DHoskelFish>()},
    {C("3FLA"), "C3DFlag", F3D, Make<C3DFlag>()},
    {C("3FLE"), "C3DFleetCommander", F3D, Make<C3DFleetCommander>()},
    {C("3GAT"), "C3DGate1", F3D, Make<C3DGate1>()},
    {C("3GEY"), "C3DGeyser", F3D, Placed<C3DGeyser>()},
    {C("3GIR"), "C3DGirlEatingPlant", F3D, Make<C3DGirlEatingPlant>()},
    {C("3GRE"), "C3DGreta", F3D, Make<C3DGreta>()},
    {C("3GRI"), "C3DGrill", F3D, Make<C3DGrill>()},
    {C("3GUA"), "C3DZorvanGuard", F3D, Make<C3DZorvanGuard>()},
    {C("3HAR"), "C3DHarrier", F3D, Make<C3DHarrier>()},
    {C("3HOO"), "C3DHook", F3D, Make<C3DHook>()},
    {C("3HYD"), "C3DHydrant", F3D, Make<C3DHydrant>()},
    {C("3JEE"), "C3DJeep", F3D, Make<C3DJeep>()},
    {C("3JFI"), "C3DJetpackFire", F3D, Make<C3DJetpackFire>()},
    {C("3KIT"), "C3DKitty", F3D, Make<C3DKitty>()},
    {C("3LAS"), "C3DLaserTrigger", F3D, Make<C3DLaserTrigger>()},
    {C("3LCO"), "C3DLightCone", F3D, Make<C3DLightCone>()},
    {C("3LUD"), "C3DLudovic", F3D, Make<C3DLudovic>()},
    {C("3MEG"), "C3DMegaBaron", F3D, Make<C3DMegaBaron>()},
    {C("3MER"), "C3DMerryGo", F3D, Make<C3DMerryGo>()},
    {C("3MOM"), "C3DMira", F3D, Make<C3DMira>()},
    {C("3MOV"), "C3DMover", F3D, Make<C3DMover>()},
    {C("3MUT"), "C3DMutantFish", F3D, Make<C3DMutantFish>()},
    {C("3NES"), "C3DNessa", F3D, Make<C3DNessa>()},
    {C("3OCT"), "C3DOctapuke", F3D, Make<C3DOctapuke>()},
    {C("3OLA"), "C3DOlaf", F3D, Make<C3DOlaf>()},
    {C("3OMT"), "C3DOmtObj", F3D, Make<C3DOmtObj>()},
    {C("3PC2"), "C3DPrxCar2", F3D, Make<C3DPrxCar2>()},
    {C("3PCA"), "C3DPrxCar", F3D, Make<C3DPrxCar>()},
    {C("3PEN"), "C3DPendulum", F3D, Make<C3DPendulum>()},
    {C("3PHO"), "C3DPhoneBooth", F3D, Make<C3DPhoneBooth>()},
    {C("3PIR"), "C3DPirate", F3D, Make<C3DPirate>()},
    {C("3POD"), "C3DPod", F3D, Make<C3DPod>()},
    {C("3RCK"), "C3DRocket", F3D, Make<C3DRocket>()},
    {C("3ROC"), "C3DRocketShip", F3D, Make<C3DRocketShip>()},
    {C("3ROK"), "C3DRock", F3D, Make<C3DRock>()},
    {C("3RUS"), "C3DRusko", F3D, Make<C3DRusko>()},
    {C("3SAI"), "C3DSailboat", F3D, Make<C3DSailboat>()},
    {C("3SBU"), "C3DBus", F3D, Make<C3DBus>()},
    {C("3SCD"), "C3DSchoolDoor", F3D, Make<C3DSchoolDoor>()},
    {C("3SCR"), "C3DLabScreen", F3D, Make<C3DLabScreen>()},
    {C("3SHR"), "C3DShrinkRay", F3D, Make<C3DShrinkRay>()},
    {C("3SKY"), "C3DSky", F3D, Make<C3DSky>()},
    {C("3SOL"), "C3DZorvanSoldier", F3D, Make<C3DZorvanSoldier>()},
    {C("3SPA"), "C3DSparkWire", F3D, Make<C3DSparkWire>()},
    {C("3SPH"), "C3DSphere", F3D, Make<C3DSphere>()},
    {C("3SPW"), "C3DSparrow", F3D, Make<C3DSparrow>()},
    {C("3SPY"), "C3DZorvanSpy", F3D, Make<C3DZorvanSpy>()},
    {C("3STA"), "C3DStalagtite", F3D, Make<C3DStalagtite>()},
    {C("3STE"), "C3DSteamVent", F3D, Make<C3DSteamVent>()},
    {C("3SUB"), "C3DSub", F3D, Make<C3DSub>()},
    {C("3SUM"), "C3DSumo", F3D, Make<C3DSumo>()},
    {C("3SUV"), "C3DAISuv", F3D, Make<C3DAISuv>()},
    {C("3SWI"), "C3DSwitch", F3D, Make<C3DSwitch>()},
    {C("3SWN"), "C3DSwingDoor", F3D, Make<C3DSwingDoor>()},
    {C("3TAN"), "C3DTank", F3D, Make<C3DTank>()},
    {C("3TEL"), "C3DTeleportFX", F3D, Make<C3DTeleportFX>()},
    {C("3TER"), "C3DTerrain", F3D, Make<C3DTerrain>()},
    {C("3TES"), "C3DTesla", F3D, Make<C3DTesla>()},
    {C("3TOB"), "C3DTobin", F3D, Make<C3DTobin>()},
    {C("3TOL"), "C3DToolChest", F3D, Make<C3DToolChest>()},
    {C("3TRA"), "C3DTranslucent", F3D, Placed<C3DTranslucent>()},
    {C("3TRC"), "C3DTractorBeam", F3D, Make<C3DTractorBeam>()},
    {C("3TRO"), "C3DTrophy", F3D, Make<C3DTrophy>()},
    {C("3TRS"), "C3DTrashCan", F3D, Make<C3DTrashCan>()},
    {C("3TUR"), "C3DZorTurret", F3D, Make<C3DZorTurret>()},
    {C("3VAL"), "C3DValve", F3D, Make<C3DValve>()},
    {C("3VEH"), "C3DVehicle", F3D, Make<C3DVehicle>()},
    {C("3VRL"), "C3DVerl", F3D, Make<C3DVerl>()},
    {C("3WHE"), "C3DWheel", F3D, Make<C3DWheel>()},
    {C("3ZCA"), "C3DZorCargo", F3D, Make<C3DZorCargo>()},
    {C("3ZSH"), "C3DZorvanShip", F3D, Make<C3DZorvanShip>()},
    {C("WAYP"), "CWayPoint", F3D, Make<CWayPoint>()},  // carries the sphere's type name
    // ---- sprites
    {C("3AIT"), "C3DAITrigger", FSprite, Make<C3DAITrigger>()},
    {C("3ANI"), "C3DAnimatedSprite", FSprite, Make<C3DAnimatedSprite>()},
    {C("3ARR"), "C3DArrow", FSprite, Make<C3DArrow>()},
    {C("3BAL"), "C3DBalloon", FSprite, Make<C3DBalloon>()},
    {C("3BAS"), "C3DBaseball", FSprite, Make<C3DBaseball>()},
    {C("3BPU"), "C3DBaseballPickup", FSprite, Make<C3DBaseballPickup>()},
    {C("3BUB"), "C3DBubble", FSprite, Make<C3DBubble>()},
    {C("3BUP"), "C3DBubblePickup", FSprite, Make<C3DBubblePickup>()},
    {C("3BUS"), "C3DBush", FSprite, Make<C3DBush>()},
    {C("3CAC"), "C3DCactus", FSprite, Make<C3DCactus>()},
    {C("3CAM"), "C3DCutSceneCamera", FSprite, Make<C3DCutSceneCamera>()},
    {C("3CHK"), "C3DCheckPoint", FSprite, Make<C3DCheckPoint>()},
    {C("3CON"), "C3DCone", FSprite, Make<C3DCone>()},
    {C("3COR"), "C3DCorona", FSprite, Placed<C3DCorona>()},
    {C("3FUE"), "C3DRocketFuel", FSprite, Make<C3DRocketFuel>()},
    {C("3HEL"), "C3DHelmet", FSprite, Make<C3DHelmet>()},
    {C("3LEA"), "C3DLeaves", FSprite, Make<C3DLeaves>()},
    {C("3LIO"), "C3DLightObj", FSprite, Make<C3DLightObj>()},
    {C("3MCA"), "C3DMultiCutSceneCamera", FSprite, Make<C3DMultiCutSceneCamera>()},
    {C("3MEP"), "C3DMetalPickup", FSprite, Make<C3DMetalPickup>()},
    {C("3MIN"), "C3DMine", FSprite, Placed<C3DMine>()},
    {C("3MUS"), "C3DMusicTrigger", FSprite, Make<C3DMusicTrigger>()},
    {C("3PAS"), "C3DPasscard", FSprite, Make<C3DPasscard>()},
    {C("3PAT"), "C3DPatrolPoint", FSprite, Make<C3DPatrolPoint>()},
    {C("3PIC"), "C3DPickupItem", FSprite, Make<C3DPickupItem>()},
    {C("3POL"), "C3DPolygon", FSprite, Make<C3DPolygon>()},
    {C("3PRO"), "C3DProjectile", FSprite, Placed<C3DProjectile>()},
    {C("3PRX"), "C3DProxium", FSprite, Make<C3DProxium>()},
    {C("3RED"), "C3DRedProxium", FSprite, Make<C3DRedProxium>()},
    {C("3SM1"), "C3DSmoke", FSprite, Make<C3DSmoke>()},
    {C("3SMO"), "C3DSmokePuff", FSprite, Placed<C3DSmokePuff>()},
    {C("3SOU"), "C3DSoundEffect", FSprite, Make<C3DSoundEffect>()},
    {C("3SPR"), "C3DSprite", FSprite, Make<C3DSprite>()},
    {C("3TAR"), "C3DMovingTarget", FSprite, Make<C3DMovingTarget>()},
    {C("3TRE"), "C3DTree", FSprite, Make<C3DTree>()},
    {C("3TRI"), "C3DTrigger", FSprite, Make<C3DTrigger>()},
    {C("LOAD"), "C3DLoadLevel", FSprite, Make<C3DLoadLevel>()},
    {C("STRT"), "C3DStartPoint", FSprite, Make<C3DStartPoint>()},
    // ---- lights
    {C("3LIG"), "C3DLight", FLight, Make<C3DLight>()},
    {C("TRIG"), "CTrigger", FLight, Make<CTrigger>()},
    {C("TRIT"), "CTriggerTimer", FLight, Make<CTriggerTimer>()},
    // ---- game types
    {C("LEV1"), "CLevel01Game", FGame, kLevelGame},
    {C("LEV2"), "CLevel02Game", FGame, kLevelGame},
    {C("LEV3"), "CLevel03Game", FGame, kLevelGame},
    {C("LEV4"), "CLevel04Game", FGame, kLevelGame},
    {C("LEV5"), "CLevel05Game", FGame, kLevelGame},
    {C("LEV6"), "CLevel06Game", FGame, kLevelGame},
    {C("LEV7"), "CLevel07Game", FGame, kLevelGame},
    {C("LV1A"), "CLevel01AGame", FGame, kLevelGame},
    {C("LV1B"), "CLevel01BGame", FGame, kLevelGame},
    {C("LV1C"), "CLevel01CGame", FGame, kLevelGame},
    {C("LV1D"), "CLevel01DGame", FGame, kLevelGame},
    {C("LV1E"), "CLevel01EGame", FGame, kLevelGame},
    {C("LV1F"), "CLevel01FGame", FGame, kLevelGame},
    {C("LV2A"), "CLevel02AGame", FGame, kLevelGame},
    {C("LV2B"), "CLevel02BGame", FGame, kLevelGame},
    {C("LV3A"), "CLevel03AGame", FGame, kLevelGame},
    {C("LV3B"), "CLevel03BGame", FGame, kLevelGame},
    {C("LV3C"), "CLevel03CGame", FGame, kLevelGame},
    {C("LV3D"), "CLevel03DGame", FGame, kLevelGame},
    {C("LV3E"), "CLevel03EGame", FGame, kLevelGame},
    {C("LV4A"), "CLevel04AGame", FGame, kLevelGame},
    {C("LV4B"), "CLevel04BGame", FGame, kLevelGame},
    {C("LV4C"), "CLevel04CGame", FGame, kLevelGame},
    {C("LV4D"), "CLevel04DGame", FGame, kLevelGame},
    {C("LV5A"), "CLevel05AGame", FGame, kLevelGame},
    {C("LV5B"), "CLevel05BGame", FGame, kLevelGame},
    {C("VR01"), "CLevelVR01", FGame, kLevelGame},
    {C("VR02"), "CLevelVR02", FGame, kLevelGame},
    {C("VR03"), "CLevelVR03", FGame, kLevelGame},
    {C("VR04"), "CLevelVR04", FGame, kLevelGame},
    {C("VR05"), "CLevelVR05", FGame, kLevelGame},
    {C("VR06"), "CLevelVR06", FGame, kLevelGame},
    {C("VR07"), "CLevelVR07", FGame, kLevelGame},
    {C("VR08"), "CLevelVR08", FGame, kLevelGame},
    // ---- menu element
    {C("MELE"), "CMenuElement", FMenu, Make<CMenuElement>()},
};
// Adding or removing a row stops the build until kFactoryEntryCount is changed to match. The check
// covers the number of rows and nothing else: a duplicated code or a wrong family still compiles.
static_assert(std::size(kFactory) == kFactoryEntryCount);

// Display names, the class names but for "C3DDoorSwing", "C3DMultiCutScene" and "C3DScreen".
const ObjectTypeRecord kObjectTypes[] = {
    {C("3MOM"), "C3DMira"},
    {C("3GRE"), "C3DGreta"},
    {C("3CAR"), "C3DArvo"},
    {C("3RUS"), "C3DRusko"},
    {C("3OLA"), "C3DOlaf"},
    {C("3TOB"), "C3DTobin"},
    {C("3EMI"), "C3DEmil"},
    {C("3NES"), "C3DNessa"},
    {C("3BRA"), "C3DBrask"},
    {C("3DUS"), "C3DDusty"},
    {C("3GUA"), "C3DZorvanGuard"},
    {C("3SOL"), "C3DZorvanSoldier"},
    {C("3SPY"), "C3DZorvanSpy"},
    {C("3MEG"), "C3DMegaBaron"},
    {C("3LUD"), "C3DLudovic"},
    {C("3VRL"), "C3DVerl"},
    {C("3CHI"), "C3DChick"},
    {C("3KIT"), "C3DKitty"},
    {C("3FIS"), "C3DHoskelFish"},
    {C("3GIR"), "C3DGirlEatingPlant"},
    {C("3FLE"), "C3DFleetCommander"},
    {C("3DIN"), "C3DDino"},
    {C("3MUT"), "C3DMutantFish"},
    {C("3AIO"), "C3DAIOmtObj"},
    {kRegistrySeparator, "-------"},
    {C("3ABD"), "C3DAbductee"},
    {C("3ARR"), "C3DArrow"},
    {C("3ANI"), "C3DAnimatedSprite"},
    {C("3SUV"), "C3DAISuv"},
    {C("3AIT"), "C3DAITrigger"},
    {C("3BAS"), "C3DBaseball"},
    {C("3BAL"), "C3DBalloon"},
    {C("3BPU"), "C3DBaseballPickup"},
    {C("3SBU"), "C3DBus"},
    {C("3BUP"), "C3DBubblePickup"},
    {C("3BUS"), "C3DBush"},
    {C("3BUT"), "C3DButton"},
    {C("3BUB"), "C3DBubble"},
    {C("3CML"), "C3DCamel"},
    {C("3CHK"), "C3DCheckPoint"},
    {C("3COR"), "C3DCorona"},
    {C("3CON"), "C3DCone"},
    {C("3CUB"), "C3DCube"},
    {C("3CAM"), "C3DCutSceneCamera"},
    {C("3SWN"), "C3DDoorSwing"},
    {C("3DUD"), "C3DDoorUpDown"},
    {C("3DIG"), "C3DDigger"},
    {C("3EYE"), "C3DEye"},
    {C("3FAN"), "C3DFan"},
    {C("3FER"), "C3DFerris"},
    {C("3FLA"), "C3DFlag"},
    {C("3GAT"), "C3DGate1"},
    {C("3GEY"), "C3DGeyser"},
    {C("3GRI"), "C3DGrill"},
    {C("3HOO"), "C3DHook"},
    {C("3HAR"), "C3DHarrier"},
    {C("3HEL"), "C3DHelmet"},
    {C("3HYD"), "C3DHydrant"},
    {C("3JEE"), "C3DJeep"},
    {C("LOAD"), "C3DLoadLevel"},
    {C("3LCO"), "C3DLightCone"},
    {C("3LAS"), "C3DLaserTrigger"},
    {C("3LIG"), "C3DLight"},
    {C("3LIO"), "C3DLightObj"},
    {C("3LEA"), "C3DLeaves"},
    {C("3MEP"), "C3DMetalPickup"},
    {C("3MER"), "C3DMerryGo"},
    {C("3MIN"), "C3DMine"},
    {C("3MOV"), "C3DMover"},
    {C("3TAR"), "C3DMovingTarget"},
    {C("3MUS"), "C3DMusicTrigger"},
    {C("3MCA"), "C3DMultiCutScene"},
    {C("3PCA"), "C3DPrxCar"},
    {C("3PRX"), "C3DProxium"},
    {C("3PC2"), "C3DPrxCar2"},
    {C("3OCT"), "C3DOctapuke"},
    {C("3OMT"), "C3DOmtObj"},
    {C("3PAS"), "C3DPasscard"},
    {C("3PAT"), "C3DPatrolPoint"},
    {C("3PEN"), "C3DPendulum"},
    {C("3PHO"), "C3DPhoneBooth"},
    {C("3PIC"), "C3DPickupItem"},
    {C("3PIR"), "C3DPirate"},
    {C("3POD"), "C3DPod"},
    {C("3PRO"), "C3DProjectile"},
    {C("3RED"), "C3DRedProxium"},
    {C("3RCK"), "C3DRocket"},
    {C("3ROC"), "C3DRocketShip"},
    {C("3ROK"), "C3DRock"},
    {C("3FUE"), "C3DRocketFuel"},
    {C("3SAI"), "C3DSailboat"},
    {C("3SM1"), "C3DSmoke"},
    {C("3STE"), "C3DSteamVent"},
    {C("3SPH"), "C3DSphere"},
    {C("3SPA"), "C3DSparkWire"},
    {C("3SPR"), "C3DSprite"},
    {C("3SPW"), "C3DSparrow"},
    {C("3SUM"), "C3DSumo"},
    {C("3SUB"), "C3DSub"},
    {C("3SWI"), "C3DSwitch"},
    {C("3SOU"), "C3DSoundEffect"},
    {C("3SCD"), "C3DSchoolDoor"},
    {C("STRT"), "C3DStartPoint"},
    {C("3STA"), "C3DStalagtite"},
    {C("3SHR"), "C3DShrinkRay"},
    {C("3SMO"), "C3DSmokePuff"},
    {C("3SCR"), "C3DScreen"},
    {C("3TRC"), "C3DTractorBeam"},
    {C("3TRS"), "C3DTrashCan"},
    {C("3TRE"), "C3DTree"},
    {C("3TRI"), "C3DTrigger"},
    {C("3TES"), "C3DTesla"},
    {C("3TEL"), "C3DTeleportFX"},
    {C("3TOL"), "C3DToolChest"},
    {C("3TRA"), "C3DTranslucent"},
    {C("3TRO"), "C3DTrophy"},
    {C("3VAL"), "C3DValve"},
    {C("3DOR"), "C3DZorDoor"},
    {C("3ZSH"), "C3DZorvanShip"},
    {C("3ZCA"), "C3DZorCargo"},
    {C("3TUR"), "C3DZorTurret"},
    {C("3BIG"), "C3DZorBigdoor"},
    {kRegistryEnd, ""},
};
// The separator row and the closing kRegistryEnd row are part of this count. The list is also
// narrower than the factory table: codes such as 3VEH, 3WHE, 3TER, 3SKY and WAYP can be created
// but have no display name here, so a new factory row does not force a new row in this list.
static_assert(std::size(kObjectTypes) == kObjectTypeRecordCount);

// Pairs a level's code with the name of its .gam file. The codes are those of the game type rows
// in the factory table, but LEV7, LV1E, LV1F and LV4D have a factory row and no file here. The
// spelling of the names is not uniform, as in "Level1.gam", "level2.gam" and "VR01.gam", so keep
// the case as it stands wherever a name may be matched exactly.
const LevelRecord kLevels[] = {
    {C("LEV1"), "Level1.gam"},
    {C("LV1A"), "level1a.gam"},
    {C("LV1B"), "level1b.gam"},
    {C("LV1C"), "level1c.gam"},
    {C("LV1D"), "level1d.gam"},
    {C("LEV2"), "level2.gam"},
    {C("LV2A"), "level2a.gam"},
    {C("LV2B"), "level2b.gam"},
    {C("LEV3"), "level3.gam"},
    {C("LV3A"), "level3a.gam"},
    {C("LV3B"), "level3b.gam"},
    {C("LV3C"), "level3c.gam"},
    {C("LV3D"), "level3d.gam"},
    {C("LV3E"), "level3e.gam"},
    {C("LEV4"), "level4.gam"},
    {C("LV4A"), "level4a.gam"},
    {C("LV4B"), "level4b.gam"},
    {C("LV4C"), "level4c.gam"},
    {C("LEV5"), "level5.gam"},
    {C("LV5A"), "level5a.gam"},
    {C("LV5B"), "level5b.gam"},
    {C("LEV6"), "level6.gam"},
    {C("VR01"), "VR01.gam"},
    {C("VR02"), "VR02.gam"},
    {C("VR03"), "VR03.gam"},
    {C("VR04"), "VR04.gam"},
    {C("VR05"), "VR05.gam"},
    {C("VR06"), "VR06.gam"},
    {C("VR07"), "VR07.gam"},
    {C("VR08"), "VR08.gam"},
    {kRegistryEnd, ""},
};
// The closing kRegistryEnd row is counted, so kLevelRecordCount is one more than the number of
// levels listed.
static_assert(std::size(kLevels) == kLevelRecordCount);

// The code as four characters for traces; bytes that do not print show as '.'.
struct CodeText {
    // Four characters and a terminating zero. The array sits in a struct so that it can be
    // returned by value, which avoids a shared static buffer and lets two texts exist at the same
    // time.
    char s[5];
};
// Takes the bytes from the highest to the lowest. For 0x4C455631 the shifts are 24, 16, 8 and 0,
// giving 0x4C, 0x45, 0x56 and 0x31, which reads "LEV1". A code of 0 gives "....", not an empty
// string, because zero bytes are replaced as well.
CodeText codeText(int32_t code)
{
    // The empty braces zero the whole array. The loop fills the first four places, so the fifth
    // stays zero and ends the string for %s.
    CodeText t{};
    for (int i = 0; i < 4; ++i) {
        // The cast to unsigned comes before the shift so that a code with its top bit set is
        // handled as plain bits, with no sign carried into the result.
        const unsigned char c = (uint32_t(code) >> (24 - 8 * i)) & 0xFF;
        // Printable ASCII runs from 0x20, the space, to 0x7E, the tilde. The comparison is done on
        // an unsigned char, so bytes from 0x80 up fail the upper test and do not slip through as
        // negative values.
        t.s[i] = (c >= 0x20 && c < 0x7F) ? char(c) : '.';
    }
    return t;
}

// Gives the wording for the trace in ConvertObjectPointer. The result is a string literal, so it
// stays valid and must not be freed.
const char* familyName(ObjectFamily family)
{
    // There is no default case, which lets a compiler that checks enum switches warn when a new
    // family is added without a name.
    switch (family) {
    case ObjectFamily::Object3D: return "3-D object";
    case ObjectFamily::Sprite: return "sprite";
    case ObjectFamily::Light: return "light";
    case ObjectFamily::GameType: return "game type";
    case ObjectFamily::MenuElement: return "menu element";
    }
    // Reached when the value matches none of the cases, so the trace still gets a valid string.
    return "?";
}

// One family's way between the element and the game part. An object of another family is
// refused: the code, not the object, decides the way.
template <class Element, class Part>
bool convert(CGameObject*& object, OMediaElement*& element)
{
    // A set object means the direction is from game part to element. It must be a Part as well as
    // an Element; if either cast fails, the element reference is left untouched. The two bases can
    // lie at different addresses inside one object, so the runtime cast is needed to find the
    // right one, and a plain reinterpretation of the pointer would give a wrong address.
    if (object) {
        Element* e = dynamic_cast<Part*>(object) ? dynamic_cast<Element*>(object) : nullptr;
        if (!e)
            return false;
        // Assigned after both casts have succeeded, so a caller never sees a half-done conversion.
        element = e;
        return true;
    }
    // The other direction, from element to game part. A null element gives a null cast result and
    // ends in the false return below, so calling this with both pointers null changes nothing.
    Element* e = dynamic_cast<Element*>(element);
    Part* part = e ? dynamic_cast<Part*>(e) : nullptr;
    if (!part)
        return false;
    // Part is CTaskObject or CGameObject depending on the family; the assignment converts it to
    // the CGameObject pointer callers hold. Both pointers then refer to the same object, and no
    // ownership moves.
    object = part;
    return true;
}

}  // namespace

// A view of the static table, not a copy, so it stays valid while the program runs. Unlike the two
// registries there is no closing row, and the span's length marks the end. A row taken from it can
// be passed straight to the CreateObject overload that takes an entry.
std::span<const FactoryEntry> FactoryTable() { return kFactory; }

// Compares codes one row after another and returns null when none matches. The pointer refers into
// the static table, so callers may keep it and must not delete it.
const FactoryEntry* FindFactoryEntry(int32_t code)
{
    for (const FactoryEntry& e : kFactory)
        if (e.code == code)
            return &e;
    return nullptr;
}

// Looks up the code and passes the row to the overload below, which does the creating and logs its
// result. The result is null for an unknown code, for a row without a creator and for a failed
// creation, so callers have to check it.
CGameObject* CreateObject(int32_t code)
{
    if (const FactoryEntry* entry = FindFactoryEntry(code))
        return CreateObject(*entry);
    // The hex value is printed beside the text because different unprintable bytes all show as
    // '.', which would make two bad codes look alike. The temporary returned by codeText lives
    // until the end of the full expression, so its s is still valid during the call.
    DebugLog("CreateObject: unknown type code '%s' (0x%08X)", codeText(code).s, unsigned(code));
    return nullptr;
}

// Creates from a row already at hand, without a lookup. The object comes back as a raw pointer and
// is not recorded here.
CGameObject* CreateObject(const FactoryEntry& entry)
{
    // Kept in a named local because more than one trace below may need the text; a pointer into a
    // temporary would be dangling by the next statement.
    const CodeText text = codeText(entry.code);
    // A row may name a class and still have no make function. Testing it first avoids a call
    // through a null pointer, and the separate message tells this case from an unknown code and
    // from a creation that failed.
    if (!entry.creator.make) {
        DebugLog("CreateObject: %s ('%s') is not in the game yet", entry.className, text.s);
        return nullptr;
    }
    // The code is passed on because one creator can serve many rows: CreateLevelGame gets LEV1 or
    // VR03 from here and has nothing else to choose by. The creators built by Placed ignore it.
    CGameObject* object = entry.creator.make(entry.code);
    if (!object) {
        DebugLog("ERROR: CreateObject could not make %s ('%s')", entry.className, text.s);
        return nullptr;
    }
    // A size of 0 means the size is not known from the row. The level rows have it because their
    // shared creator is not tied to one class, so the trace leaves the size out and does not print
    // a misleading zero.
    if (entry.creator.size)
        DebugLog("CreateObject: %p size %zu %s", static_cast<void*>(object), entry.creator.size, entry.className);
    else
        DebugLog("CreateObject: %p %s", static_cast<void*>(object), entry.className);
    return object;
}

// Fills in whichever of the two pointers is null from the one that is set. Both are references and
// serve as input and output, so the caller must set the unused one to null beforehand; a stale
// value there would make the call do nothing. On any refusal both keep their values, so the
// missing one is still null.
void ConvertObjectPointer(int32_t code, CGameObject*& object, OMediaElement*& element)
{
    // Each ! turns a pointer into true when it is null, so equality means both are null or both
    // are set. With neither there is nothing to convert from, and with both there is nothing left
    // to fill in.
    if (!object == !element)
        return;
    // The family comes from the table row for the given code, so the code must belong to the
    // object being converted. An unknown code returns without a trace, unlike in CreateObject.
    const FactoryEntry* entry = FindFactoryEntry(code);
    if (!entry)
        return;
    bool done = false;
    // Each case names the scene class and the game class the object must have at once. Passing a
    // light with a 3-D object's code is refused even though the light has an element of its own,
    // unless it also derives from OMedia3DMorphAnim.
    switch (entry->family) {
    case ObjectFamily::Object3D: done = convert<OMedia3DMorphAnim, CTaskObject>(object, element); break;
    // Shares OMediaCanvasElement with the menu element case, but also insists on a CTaskObject.
    case ObjectFamily::Sprite: done = convert<OMediaCanvasElement, CTaskObject>(object, element); break;
    case ObjectFamily::Light: done = convert<OMediaLight, CTaskObject>(object, element); break;
    // The element class here is the common base OMediaElement, so this is the loosest test on the
    // scene side: a CTaskObject with any kind of OMediaElement base passes, whatever its real
    // family.
    case ObjectFamily::GameType: done = convert<OMediaElement, CTaskObject>(object, element); break;
    // Asks for CGameObject instead of CTaskObject, so a menu element that is not a CTaskObject can
    // still be converted.
    case ObjectFamily::MenuElement: done = convert<OMediaCanvasElement, CGameObject>(object, element); break;
    }
    // Also reached when the family matches none of the cases, since done then keeps its starting
    // value of false.
    if (!done)
        DebugLog("ConvertObjectPointer: not a %s of '%s', nothing converted", familyName(entry->family), codeText(code).s);
}

// The span covers the "-------" separator and the closing kRegistryEnd row too. A caller that
// walks the whole span has to treat both as markers and not as types to create.
std::span<const ObjectTypeRecord> ObjectTypeRegistry() { return kObjectTypes; }

// The closing kRegistryEnd row with its empty file name is inside the span, so a loop over it
// should stop at that code before using the name.
std::span<const LevelRecord> LevelRegistry() { return kLevels; }

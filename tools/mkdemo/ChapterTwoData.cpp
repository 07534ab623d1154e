#include "tools/mkdemo/ChapterTwoData.h"

#include <cmath>

#include "game/tasks/TaskFileServices.h"
#include "tools/mkdemo/DemoTaskFile.h"
#include "tools/mkdemo/SwitchesData.h"
#include "tools/mkdemo/TerrainKit.h"

namespace mkdemo {
namespace {

constexpr int32_t kBaseballItem = 6;  // menu 0
// The lab terrain's materials the wing uses.
constexpr int kGrass = 50, kRock = 56, kWallMaterial = 130;
constexpr float kWallThick = 60;
constexpr float kDoorGap = 110;  // half the south opening: the door panel is 200 wide
constexpr float kGateGap = 150;  // half the north opening: the gate is 280 wide
constexpr float kCell = 1000;  // the compound's edges lie on cell edges
constexpr float kWallTile = 600;

std::string Num(float v) { return std::to_string(int(std::lround(v))); }

// An arrival: the camera waits behind and above, facing the same way (+z).
DemoObject Arrival(const char* tag, const ChapterTwoPlace& p)
{
    return {"STRT", tag, p.x, 10, p.z,
            {{"ViewportPx", Num(p.x)}, {"ViewportPy", "250"}, {"ViewportPz", Num(p.z - 350)}}};
}

DemoObject Exit(const ChapterTwoExit& e, std::vector<DemoProperty> gate = {})
{
    DemoObject o{"LOAD", e.tag, e.place.x, 10, e.place.z,
                 {{"LevelName", e.toLevel}, {"StartPoint", e.toStart}, {"Radius", Num(e.place.radius)}, {"FadeType", "0"},
                  {"FadeTime", "1.0"}}};
    for (DemoProperty& p : gate)
        o.properties.push_back(std::move(p));
    return o;
}

DemoObject Lamp(const char* tag, float x, float z) { return {"3LIG", tag, x, 1500, z, {{"LightRange", "30000"}}}; }
DemoObject BackLamp(const char* tag, const ChapterTwoPlace& arrival) { return Lamp(tag, arrival.x, arrival.z - 2500); }
DemoObject At(const char* code, const char* tag, const ChapterTwoPlace& p, float y, std::vector<DemoProperty> props = {})
{
    return {code, tag, p.x, y, p.z, std::move(props)};
}
DemoObject Point(const char* tag, float x, float y, float z, const char* next)
{
    return {"3PAT", tag, x, y, z, {{"NextPatrolPoint", next}}};
}

// A wall along x from x0 to x1 centred on z, or along z from z0 to z1 centred on x.
void WallAlongX(AseMesh& m, float x0, float x1, float z)
{
    TiledBox(m, {x0, 0, z - kWallThick / 2, 1}, {x1, kBaseWallHeight, z + kWallThick / 2, 1}, kWallMaterial, kWallTile);
}
void WallAlongZ(AseMesh& m, float z0, float z1, float x)
{
    TiledBox(m, {x - kWallThick / 2, 0, z0, 1}, {x + kWallThick / 2, kBaseWallHeight, z1, 1}, kWallMaterial, kWallTile);
}

// Slot 8 holds the scooter and the baseballs on page 0.
bool ChapterTwoPageZero(int32_t item) { return item == kChapterTwoScooterItem || item == kBaseballItem; }
}  // namespace

std::vector<std::pair<std::string, AseMesh>> BaseWingShapes()
{
    // The field from the start south of the compound to beyond the exit's yard; rock inside the walls.
    AseMesh field;
    FloorGrid(field, kBaseWingWestX, kBaseWingSouthZ, 4, 10, kCell, 0, [&](int i, int j) {
        const float x = kBaseWingWestX + float(i) * kCell, z = kBaseWingSouthZ + float(j) * kCell;
        const bool under = x < kBaseEastX && x + kCell > kBaseWestX && z < kBaseYardNorthZ && z + kCell > kBaseSouthZ;
        return under ? kRock : kGrass;
    });
    const float mid = (kBaseWestX + kBaseEastX) / 2;
    AseMesh walls;
    // The south wall with the door's opening, the middle wall with the gate's, the yard's end wall.
    WallAlongX(walls, kBaseWestX, mid - kDoorGap, kBaseSouthZ);
    WallAlongX(walls, mid + kDoorGap, kBaseEastX, kBaseSouthZ);
    WallAlongX(walls, kBaseWestX, mid - kGateGap, kBaseNorthZ);
    WallAlongX(walls, mid + kGateGap, kBaseEastX, kBaseNorthZ);
    WallAlongX(walls, kBaseWestX, kBaseEastX, kBaseYardNorthZ);
    WallAlongZ(walls, kBaseSouthZ - kWallThick / 2, kBaseYardNorthZ + kWallThick / 2, kBaseWestX);
    WallAlongZ(walls, kBaseSouthZ - kWallThick / 2, kBaseYardNorthZ + kWallThick / 2, kBaseEastX);
    // A roof over the yard, so the way on is through the gate and not down from the air.
    TiledBox(walls, {kBaseWestX, kBaseWallHeight, kBaseNorthZ, 1}, {kBaseEastX, kBaseWallHeight + 20, kBaseYardNorthZ, 1},
             kWallMaterial, 1000);
    std::vector<std::pair<std::string, AseMesh>> shapes;
    shapes.emplace_back("basefield", std::move(field));
    shapes.emplace_back("basewalls", std::move(walls));
    return shapes;
}

std::vector<DemoObject> BaseObjects()
{
    const std::string press = std::to_string(kPressSound), refused = std::to_string(kFloorButtonRefusedSound);
    const ChapterTwoPlace& c = kBaseCargo;
    constexpr float r = 1200, y = kBaseCargoY;
    return {Arrival(kBaseFromRace, kBaseFromRacePlace),
                     // Over the field, over the compound and over the yard beyond the gate.
                     Lamp("BASELAMP1", kBaseFromRacePlace.x, kBaseFromRacePlace.z + 500),
                     Lamp("BASELAMP2", kBaseDoor.x, kBaseDoor.z + 1000),
                     Lamp("BASELAMP3", kBaseGate.x, kBaseYardNorthZ),
                     // The cargo craft goes round over the field from the start.
                     {"3ZCA", kBaseCargoTag, c.x - r, y, c.z - r, {{"AIState", "3"}, {"PatrolPoint", "CARGOPAT1"}}},
                     Point("CARGOPAT1", c.x + r, y, c.z - r, "CARGOPAT2"), Point("CARGOPAT2", c.x + r, y, c.z + r, "CARGOPAT3"),
                     Point("CARGOPAT3", c.x - r, y, c.z + r, "CARGOPAT4"), Point("CARGOPAT4", c.x - r, y, c.z - r, "CARGOPAT1"),
                     // Mines it has laid already, blinking under its round before its own drops begin.
                     {"3MIN", "MINE1", c.x - 600, 300, c.z - 400, {}},
                     {"3MIN", "MINE2", c.x + 500, 300, c.z + 300, {}},
                     {"3MIN", "MINE3", c.x, 400, c.z + r, {}},
                     // The lever outside the south wall works the door in its opening; the door stays open long
                     // enough for the walk from the lever round into the doorway.
                     At("3SWI", kBaseSwitchTag, kBaseSwitch, 0, {{"MyState", "1"}, {"SwitchObject", kBaseDoorTag}, {"Toggle", "-1"}}),
                     At("3DUD", kBaseDoorTag, kBaseDoor, 0, {{"TouchActivated", "0"}, {"DoorSpeed", "2"}, {"OpenTime", "20"}}),
                     // Inside: the pair that takes turns, and the pads that lead to the gate.
                     At("3BUT", kBaseButtonTags[0], kBaseButtons[0], 0,
                        {{"ButtonAvailable", "1"}, {"ActivateButton", kBaseButtonTags[1]}, {"AvailSound", press}}),
                     At("3BUT", kBaseButtonTags[1], kBaseButtons[1], 0,
                        {{"ButtonAvailable", "0"}, {"ActivateButton", kBaseButtonTags[0]}, {"AvailSound", press}}),
                     At("3STE", kBaseFloorPadTags[0], kBaseFloorPads[0], 0,
                        {{"ButtonAvailable", "1"}, {"NextButton", kBaseFloorPadTags[1]}, {"AvailSound", press}, {"NASound", refused}}),
                     At("3STE", kBaseFloorPadTags[1], kBaseFloorPads[1], 0,
                        {{"NextButton", kBaseFloorPadTags[2]}, {"AvailSound", press}, {"NASound", refused}}),
                     At("3STE", kBaseFloorPadTags[2], kBaseFloorPads[2], 0,
                        {{"NextButton", kBaseGateTag}, {"AvailSound", press}, {"NASound", refused}}),
                     At("3GAT", kBaseGateTag, kBaseGate, 0, {{"DoorSpeed", "3"}, {"OpenTime", "20"}}),
                     Exit(kBaseCaveExit)};
}

std::vector<DemoObject> RaceChapterTwoObjects()
{
    return {Exit(kRaceBaseExit, {{"RequiredTask", "SCENE"}, {"RequiredLevel", std::to_string(kRaceBaseExitScene)}})};
}

// Each arrival has a lamp far behind it, so that Tobin, seen from behind as he arrives, is lit.
std::vector<DemoObject> CaveChapterTwoObjects()
{
    return {Arrival(kCaveFromBase, kCaveFromBasePlace), BackLamp("LAMPBASE", kCaveFromBasePlace), Exit(kCaveStreetExit)};
}

std::vector<DemoObject> StreetChapterTwoObjects()
{
    return {Arrival(kStreetFromCave, kStreetFromCavePlace), BackLamp("LAMPCAVE", kStreetFromCavePlace), Exit(kStreetHubExit)};
}

std::vector<DemoObject> HubChapterTwoObjects()
{
    return {Arrival(kHubFromStreet, kHubFromStreetPlace), BackLamp("LAMPSTREET", kHubFromStreetPlace), Exit(kHubSeaExit),
            Arrival(kHubFromSea, kHubFromSeaPlace)};
}

std::vector<DemoObject> SeaChapterTwoObjects()
{
    return {Arrival(kSeaFromHub, kSeaFromHubPlace), BackLamp("LAMPHUB", kSeaFromHubPlace), Exit(kSeaHubExit)};
}

bool WriteChapterTwoSlot(const std::string& outDir, std::ostream& log, std::string* error)
{
    CDemoSlotServices services(kChapterTwoLevelCode, 100, &ChapterTwoPageZero);
    if (!WriteTaskFileWithPlayer(outDir, kChapterTwoSlotFile, kChapterTwoStartPoint, services, error,
                                 {{"SCENE", kChapterTwoScene}}))
        return false;
    log << kChapterTwoSlotFile << ": " << kChapterTwoLevelCode << " at " << kChapterTwoStartPoint << ", SCENE "
        << kChapterTwoScene << ", the scooter and the baseballs on page 0\n";
    return true;
}

std::vector<std::string> ChapterTwoFiles() { return {kChapterTwoSlotFile}; }

}  // namespace mkdemo

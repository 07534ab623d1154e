#include "tools/mkdemo/DemoLevels.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "game/engine/DataBases.h"
#include "game/engine/Gfx.h"
#include "game/levels/GameType.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/GameObject.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "game/shell/Editor.h"
#include "tools/mkdemo/BaseExtrasData.h"
#include "tools/mkdemo/ChapterTwoData.h"
#include "tools/mkdemo/CharacterData.h"
#include "tools/mkdemo/CutSceneData.h"
#include "tools/mkdemo/EffectsData.h"
#include "tools/mkdemo/EnemyData.h"
#include "tools/mkdemo/HazardsData.h"
#include "tools/mkdemo/FlightData.h"
#include "tools/mkdemo/MachinesData.h"
#include "tools/mkdemo/PickupData.h"
#include "tools/mkdemo/DoorsData.h"
#include "tools/mkdemo/PropsData.h"
#include "tools/mkdemo/RaceData.h"
#include "tools/mkdemo/VehicleData.h"
#include "tools/mkdemo/CreaturesData.h"
#include "tools/mkdemo/RidesData.h"
#include "tools/mkdemo/SwitchesData.h"
#include "tools/mkdemo/TownsfolkData.h"
#include "tools/mkdemo/TriggerData.h"

namespace mkdemo {
namespace {
namespace fs = std::filesystem;

int32_t Code(const char* s)
{
    return int32_t(uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
                   uint32_t(uint8_t(s[3])));
}

// A sign of the demo's own: one of the icon pictures standing in the level.
DemoObject Sign(const char* tag, float x, float y, float z, int picture, int size)
{
    return {"3SPR", tag, x, y, z,
            {{"SpriteDatabase", "icons.omt"}, {"SpriteIndex", std::to_string(picture)}, {"SpriteSize", std::to_string(size)}}};
}

// The level's start point, on the ground at (x, z), and the player who starts there.
DemoObject Start(float x, float z) { return {"STRT", "START1", x, 10, z, {}}; }
DemoObject Tobin(float x, float z) { return {"3TOB", "TOB1", x, 10, z, {{"StartPoint", "START1"}}}; }
// A lamp high above the start: the figures' materials take light, the terrain does not.
DemoObject Lamp(float x, float y, float z) { return {"3LIG", "LAMP1", x, y, z, {{"LightRange", "30000"}}}; }
// A second lamp far behind the arrival from the other level, so that Tobin, seen from behind as
// he arrives, is lit and not a dark shape.
DemoObject BackLamp(float z) { return {"3LIG", "LAMP3", 0, 1500, z, {{"LightRange", "30000"}}}; }

// A level's own objects followed by those another part of the demo places there.
std::vector<DemoObject> With(std::vector<DemoObject> objects, const std::vector<DemoObject>& more)
{
    objects.insert(objects.end(), more.begin(), more.end());
    return objects;
}

// A level with the second chapter's links added.
DemoLevel Linked(DemoLevel level, const std::vector<DemoObject>& more)
{
    level.objects = With(std::move(level.objects), more);
    return level;
}

bool SetProperty(CGameObject& o, const DemoProperty& p, std::string* error)
{
    SObjectProperty* field = o.FindProperty(p.name);
    if (!field) {
        *error = std::string("no property ") + p.name + " in " + o.TypeName();
        return false;
    }
    switch (field->type) {
    case EDIT_ALPHA:
        if (p.value.size() >= field->size) {
            *error = std::string("value of ") + p.name + " too long";
            return false;
        }
        std::memcpy(field->data, p.value.c_str(), p.value.size() + 1);
        return true;
    case EDIT_BOOL: *static_cast<uint8_t*>(field->data) = uint8_t(std::atoi(p.value.c_str()) != 0); return true;
    case EDIT_FLOAT: *static_cast<float*>(field->data) = std::strtof(p.value.c_str(), nullptr); return true;
    case EDIT_LONG:
    case EDIT_SPECIFIC: *static_cast<int32_t*>(field->data) = int32_t(std::strtol(p.value.c_str(), nullptr, 10)); return true;
    default: *error = std::string("property ") + p.name + " has no value to set"; return false;
    }
}

bool WriteLevel(CEditor& shell, const DemoLevel& level, std::ostream& log, std::string* error)
{
    if (!CreateObject(Code(level.code))) {
        *error = std::string("no game type ") + level.code;
        return false;
    }
    for (const DemoObject& d : level.objects) {
        CGameObject* o = CreateObject(Code(d.code));
        if (!o) {
            *error = std::string("cannot make ") + d.code + " for " + level.file;
            return false;
        }
        std::snprintf(o->ObjectTag, sizeof o->ObjectTag, "%s", d.tag);
        o->SetSavedInLevel(true);  // the player is not saved by the editor; the demo holds his record
        o->SetDesignPosition(d.x, d.y, d.z);
        for (const DemoProperty& p : d.properties)
            if (!SetProperty(*o, p, error))
                return false;
    }
    if (!shell.SaveGame(level.file)) {
        *error = std::string("cannot write gam/") + level.file;
        return false;
    }
    log << "gam/" << level.file << ": " << level.code << ", " << level.objects.size() << " objects\n";
    return true;
}
}  // namespace

std::vector<DemoLevel> DemoLevels()
{
    return {
        {"level5a.gam", "LV5A",
         With({Sign("SIGN1", -300, 60, 900, 3, 80), Sign("SIGN2", 300, 60, 900, 4, 80), Start(0, 0), Tobin(0, 0), Lamp(0, 1500, -500),
               // Beside the start: taking them makes the bubble and the baseballs available in the lab.
               {"3BUP", "BUBBLEPICKUP", 700, 60, 300, {}}, {"3BPU", "BASEBALLS", 700, 60, -300, {}}},
              With(With(With(LabEffects(), LabLevelCreatures()), LabFlight()), With(BaseObjects(), BaseExtras())))},
        {"level1b.gam", "LV1B",
         With(With(With(WithCutScenes(With({Sign("SIGN1", 0, 80, 800, 3, 100), Start(0, 0), Tobin(0, 0), Lamp(0, 1500, -500), BackLamp(-2500)}, StoryLevelPickups())),
                   StoryLevelCharacters()),
              StoryLevelTriggers()),
             With(With(StoryLevelEnemies(), YardLevelProps()), YardLevelDoors()))},
        {"level1a.gam", "LV1A",
         With({Sign("SIGN1", -200, 60, 700, 4, 80), Sign("SIGN2", 200, 60, 700, 4, 80), Start(0, 0), Tobin(0, 0), Lamp(0, 1500, -500),
               BackLamp(-2000)},
              With(With(With(With(HallLevelTriggers(), HallLevelPickups()), HallLevelDoors()), HallLevelSwitches()), HallStreetExit()))},
        {"level1.gam", "LEV1", With({Sign("SIGN1", 0, 100, 1200, 3, 150), Start(0, 0), Tobin(0, 0), Lamp(0, 1500, -500)}, With(With(With(HubLevelProps(), HubRaceObjects()), HubLevelCreatures()), With(With(With(HubFair(), HubVehicles()), HubHazardsObjects()), With(HubFlightRides(), HubChapterTwoObjects()))))},
        Linked(RaceLevel(), RaceChapterTwoObjects()),
        Linked(HazardsLevel(), With(CaveChapterTwoObjects(), CaveExtras())),
        Linked(SeaLevel(), SeaChapterTwoObjects()),
        Linked(StreetLevel(), With(StreetChapterTwoObjects(), StreetTownsfolk())),
    };
}

bool WriteDemoLevels(const std::string& outDir, std::ostream& log, std::string* error)
{
    std::error_code ec;
    fs::create_directories(fs::path(outDir) / "gam", ec);
    const fs::path old = fs::current_path(ec);
    fs::current_path(outDir, ec);  // the game's paths are relative to its program folder
    if (ec) {
        *error = "cannot enter " + outDir;
        return false;
    }
    InitWorld();
    CPhysics::Reset();
    bool ok = true;
    {
        CEditor shell;
        for (const DemoLevel& level : DemoLevels()) {
            ok = WriteLevel(shell, level, log, error);
            UnInitObjects();
            CloseAllDatabases();
            if (!ok)
                break;
        }
    }
    // The player's helpers open databases for the whole run; the writer's run ends here.
    ClosePermanentDatabases();
    CPhysics::Reset();
    ResetGameTypeGlobals();
    fs::current_path(old, ec);
    return ok;
}

}  // namespace mkdemo

#include "tools/mkdemo/TriggerData.h"

#include <cmath>
#include <string>

#include "tools/mkdemo/PixelFont.h"
#include "tools/mkdemo/TerrainKit.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaOmtWriter.h"

namespace mkdemo {
namespace {

// A square icon with a letter, so the editor tells the trigger kinds from the round markers.
omt_Ref<OMediaCanvas> SquareIcon(uint32_t fill, const char* letter)
{
    constexpr int kSize = 32;
    auto c = omt_MakeRef<OMediaCanvas>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool edge = x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2;
            c->set_pixel(x, y, edge ? Argb(255, 0, 0, 0) : fill);
        }
    DrawText(*c, letter, (kSize - TextWidth(letter, 3)) / 2, (kSize - 7 * 3) / 2, 3, Argb(255, 255, 255, 255),
             Argb(255, 0, 0, 0));
    return c;
}

std::string Num(float v) { return std::to_string(int(std::lround(v))); }

// An arrival point: the camera waits behind and above it, facing the same way (+z).
DemoObject Arrival(const char* tag, const TriggerPlace& p)
{
    return {"STRT", tag, p.x, 10, p.z,
            {{"ViewportPx", Num(p.x)}, {"ViewportPy", "250"}, {"ViewportPz", Num(p.z - 350)}}};
}

DemoObject Exit(const char* tag, const TriggerPlace& p, const char* level, const char* start)
{
    return {"LOAD", tag, p.x, 10, p.z,
            {{"LevelName", level}, {"StartPoint", start}, {"Radius", Num(p.radius)}, {"FadeType", "0"},
             {"FadeTime", "1.0"}}};
}
}  // namespace

void AddTriggerIcons(OMediaOmtWriter& w)
{
    w.add_canvas(0, "trigger", *SquareIcon(Argb(255, 220, 200, 40), "T"));
    w.add_canvas(9, "aitrigger", *SquareIcon(Argb(255, 200, 60, 60), "A"));
    w.add_canvas(100, "levelexit", *SquareIcon(Argb(255, 40, 160, 160), "L"));
}

std::vector<DemoObject> StoryLevelTriggers()
{
    return {
        // Walking past the teleporter's corner moves the story from 30 to 35: the first hint.
        {"3AIT", "teleportexplanation", kTeleportTalk.x, 10, kTeleportTalk.z,
         {{"ActivateBy", "TOB1"}, {"TouchActivated", "1"}, {"TimesToTrigger", "1"}, {"Radius", Num(kTeleportTalk.radius)}}},
        // A volume Tobin walks into starts a chain once the teleporter has been explained (the
        // volume follows SCENE): an AI trigger that takes the crate sign away and ends the chain
        // with Tobin in control.
        {"3TRI", "CRATEVOLUME", kChainVolume.x, 10, kChainVolume.z,
         {{"ActivateBy", "TOB1"}, {"TouchActivated", "1"}, {"TimesToTrigger", "1"}, {"ActivateState0", "35"},
          {"ActivateObject0", "CRATEGONE"}}},
        {"3AIT", "CRATEGONE", kChainVolume.x, 10, kChainVolume.z - 300,
         {{"ActivateBy", "none"}, {"AITarget", "CRATESIGN"}, {"AIHideObj", "1"}, {"NextTrigger", "DEFAULT"}}},
        {"3SPR", "CRATESIGN", kChainVolume.x, 80, kChainVolume.z + 400,
         {{"SpriteDatabase", "icons.omt"}, {"SpriteIndex", "3"}, {"SpriteSize", "100"}}},
        // The way to the hall behind the start, and where Tobin comes back.
        Exit("TOHALL", kYardExit, "level1a.gam", kHallArrival),
        Arrival(kStoryArrival, kYardArrival),
    };
}

std::vector<DemoObject> HallLevelTriggers()
{
    return {
        Arrival(kHallArrival, kHallArrivalPlace),
        Exit("TOYARD", kHallExit, "level1b.gam", kStoryArrival),
    };
}

}  // namespace mkdemo

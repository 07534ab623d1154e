/*
 * Keeps a global list of polygons and slides their texture coordinates by speed times elapsed time
 * on each update. A caller looks up the speed for a texture id, registers the polygon with it, and
 * clears the list before those polygons go away, since the records hold plain pointers.
 */
#include "game/ui/ScrollingTextures.h"

#include "game/core/DebugLog.h"
#include "toolkit/assets/OMedia3DShape.h"

std::vector<ScrollingTexture> ScrollingTextures;

namespace {
constexpr int32_t kFirstScrollingId = 800;
constexpr int32_t kIdsPerBand = 10;

struct ScrollSpeed {
    float du, dv;  // texture units/s
};
// One row per band of ten ids from 800.
constexpr ScrollSpeed kSpeedBands[] = {
    {0.0f, 0.2f},    // 800..809
    {0.2f, 0.2f},    // 810..819
    {0.2f, -0.2f},   // 820..829
    {0.0f, -0.2f},   // 830..839
    {-0.2f, -0.2f},  // 840..849
    {-0.2f, 0.0f},   // 850..859
    {-0.2f, 0.2f},   // 860..869
};
constexpr int32_t kBandCount = int32_t(sizeof kSpeedBands / sizeof kSpeedBands[0]);
}  // namespace

int32_t AddScrollingTexture(OMedia3DPolygon* polygon, float du, float dv)
{
    if (!polygon) {
        DebugLog("ERROR: AddScrollingTexture without a polygon");
        return int32_t(ScrollingTextures.size());
    }
    ScrollingTextures.push_back({polygon, nullptr, du, dv});
    return int32_t(ScrollingTextures.size());
}

void ClearScrollingTextures() { ScrollingTextures.clear(); }

void UpdateScrollingTextures(float dt)
{
    for (const ScrollingTexture& s : ScrollingTextures) {
        if (s.shape)
            s.shape->changed();
        else
            OMedia3DShape::all_changed();
        const float du = s.du * dt, dv = s.dv * dt;
        for (OMedia3DPolygonCorner& c : s.polygon->corners) {
            c.u += du;
            c.v += dv;
        }
    }
}

size_t ScrollingTextureCount() { return ScrollingTextures.size(); }

bool ScrollSpeedForTextureId(int32_t id, float& du, float& dv)
{
    // Tested before the division, which truncates toward zero: id 795 would otherwise give -5 / 10
    // = 0 and pass for the first band. The upper limit is 800 + 7 * 10 = 870, exclusive.
    if (id < kFirstScrollingId || id >= kFirstScrollingId + kBandCount * kIdsPerBand)
        return false;
    // Id 855 gives 55 / 10 = 5, the row {-0.2, 0}.
    const ScrollSpeed& s = kSpeedBands[(id - kFirstScrollingId) / kIdsPerBand];
    du = s.du;
    dv = s.dv;
    return true;
}

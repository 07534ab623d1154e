/*
 * Animates materials by swapping their texture as time passes. AddAnimatedTextures selects the
 * materials of a shape, BuildTextureAnimation collects the frames into one record per texture
 * name, and UpdateAnimatedTextures advances those records.
 */
#include "game/engine/AnimatedTextures.h"

#include "game/engine/Loaders.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaDataBase.h"

namespace {
std::vector<AnimatedTexture> sRecords;
}

const std::vector<AnimatedTexture>& AnimatedTextures() { return sRecords; }

void AddAnimatedTextures(OMediaDataBase* database, OMedia3DShape* shape)
{
    if (!shape)
        return;
    shape->for_each_material([&](OMedia3DMaterial* m) {
        OMediaCanvas* texture = m->get_texture();
        if (!texture || texture->db_name().compare(0, 2, "a-") != 0)
            return;
        float period = m->get_anim_period() != 0 ? m->get_anim_period() : kDefaultTexturePeriod;
        BuildTextureAnimation(database, m, period);
    });
}

void BuildTextureAnimation(OMediaDataBase* database, OMedia3DMaterial* material, float period)
{
    if (!material || !material->get_texture())
        return;
    const std::string& name = material->get_texture()->db_name();
    // A second material with the same texture gets no record, so its own texture is never swapped.
    for (const AnimatedTexture& r : sRecords)
        if (r.name == name)
            return;
    AnimatedTexture record;
    record.name = name;
    record.material = material;
    record.period = period;
    record.frames.emplace_back(material->get_texture());
    // A name too short to carry a digit has no further frames.
    for (char k = '1'; k <= '9' && database && name.size() > 2; ++k) {
        std::string frameName = name;
        // Replaces the digit: "a-0lava" leads to "a-1lava", then "a-2lava".
        frameName[2] = k;
        if (!database->object_exists(ommt_Canvas, frameName))
            break;
        OMediaCanvas* canvas = LoadCanvasNamed(database, frameName.c_str());
        if (!canvas)
            break;
        canvas->set_display_switch1(true);
        canvas->set_display_switch2(true);
        canvas->changed();
        record.frames.emplace_back(canvas);
    }
    sRecords.push_back(std::move(record));
}

void UpdateAnimatedTextures(float dt)
{
    for (AnimatedTexture& r : sRecords) {
        r.clock += dt;
        if (r.clock < r.period)
            continue;
        // Time beyond the period is kept: 1.2 s at a period of 0.5 leaves 0.7, enough for another
        // swap at the next call.
        r.clock -= r.period;
        // Frame 0 is stored at registration, so the divisor is at least 1.
        r.current = (r.current + 1) % r.frames.size();
        r.material->set_texture(r.frames[r.current]);
    }
}

void ResetAnimatedTextures() { sRecords.clear(); }

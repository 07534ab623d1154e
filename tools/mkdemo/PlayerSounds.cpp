#include "tools/mkdemo/PlayerSounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "toolkit/assets/OMediaOmtWriter.h"
#include "toolkit/assets/OMediaSound.h"

namespace mkdemo {
namespace {

constexpr float kRate = 11025;
constexpr float kTau = 2 * std::numbers::pi_v<float>;

// How each sound is made: a sweep from one pitch to another, a noise burst, or both mixed.
struct Recipe {
    float seconds;
    float fromHz, toHz;  // the tone's sweep; 0 for none
    float noise;         // share of noise, 0..1
    float decay;         // envelope: exp(-decay * t / length); 0 holds steady (loops)
};

struct Row {
    PlayerSound sound;
    Recipe recipe;
};

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {{1, "jetpack"}, {0.6f, 0, 0, 0.9f, 0}},           // steady hiss, loops
        {{37, "knockback"}, {0.35f, 160, 60, 0.4f, 5}},     // thud
        {{39, "splash"}, {0.5f, 0, 0, 1.0f, 4}},            // wash of noise
        {{42, "hit"}, {0.3f, 900, 300, 0.2f, 4}},           // sharp drop
        {{47, "ceiling"}, {0.2f, 220, 180, 0.5f, 8}},       // knock
        {{51, "swim"}, {0.8f, 120, 120, 0.6f, 0}},          // paddling, loops
        {{80, "empty"}, {0.4f, 110, 110, 0.1f, 2}},         // low buzz
        {{91, "alarm"}, {0.7f, 1200, 600, 0, 1}},           // falling siren
        {{106, "boing"}, {0.4f, 200, 700, 0, 3}},           // rising spring
        {{143, "ladder"}, {0.25f, 1500, 1400, 0.3f, 10}},   // metal clank
        {{165, "delete"}, {0.25f, 500, 250, 0, 4}},         // menu drop
        {{190, "bigsplash"}, {0.8f, 90, 50, 0.9f, 3}},      // heavier splash
        {{229, "energyout"}, {1.2f, 440, 110, 0, 1.5f}},    // long fall in pitch
        {{990, "not available"}, {0.5f, 150, 150, 0.05f, 0}},  // buzz, loops; played by name
    };
    return rows;
}

std::vector<int16_t> Make(const Recipe& r)
{
    const int n = int(r.seconds * kRate);
    std::vector<int16_t> s(size_t(std::max(n, 1)));
    uint32_t noise = 0x9E3779B9u;
    float phase = 0;
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(n);
        phase += kTau * (r.fromHz + (r.toHz - r.fromHz) * t) / kRate;
        noise = noise * 1664525u + 1013904223u;
        const float white = float(noise >> 8) / float(1u << 24) * 2 - 1;
        const float tone = r.fromHz > 0 ? std::sin(phase) : 0.0f;
        const float env = r.decay > 0 ? std::exp(-r.decay * t) : 1.0f;
        const float v = ((1 - r.noise) * tone + r.noise * white) * env * 0.7f;
        s[size_t(i)] = int16_t(std::clamp(v, -1.0f, 1.0f) * 30000);
    }
    return s;
}

}  // namespace

const std::vector<PlayerSound>& PlayerSounds()
{
    static const std::vector<PlayerSound> sounds = [] {
        std::vector<PlayerSound> v;
        for (const Row& r : Rows())
            v.push_back(r.sound);
        return v;
    }();
    return sounds;
}

void AddPlayerSounds(OMediaOmtWriter& w)
{
    for (const Row& r : Rows()) {
        OMediaSound s;
        s.set_samples16(Make(r.recipe), int32_t(kRate));
        w.add_sound(r.sound.id, r.sound.name, s);
    }
}

}  // namespace mkdemo

/*
 * Turns the time between two renders into one step of the game. A render measures the interval
 * into FrameDelta, advances the game and turns the sky layer if the interval is in range, then
 * draws and hides the text left unused. The clock reference belongs to the file and not to the
 * viewport, so the constructor, ResetFrameTimer and GetElapsedSeconds all act on the same one.
 */
#include "game/engine/GameViewPort.h"

#include "game/engine/Alpha.h"
#include "game/engine/Gfx.h"
#include "platform/Platform.h"
#include "toolkit/core/OMediaCosSinTable.h"
#include "toolkit/scene/OMediaLayer.h"

float FrameDelta = 0.0f;

namespace {
int64_t sFrequency = 1;
int64_t sReference = 0;

// 3x3 row-major product a * b.
void mul3(const float a[9], const float b[9], float out[9])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
}
}  // namespace

CGameViewPort::CGameViewPort(OMediaSupervisor* supervisor) : OMediaViewPort(supervisor)
{
    sFrequency = platform::PerformanceFrequency();
    sReference = platform::PerformanceCounter();
    FrameDelta = 0.0f;
}

void CGameViewPort::update_logic(float millisecs) { OMediaViewPort::update_logic(millisecs); }

float CGameViewPort::GetElapsedSeconds()
{
    int64_t now = platform::PerformanceCounter();
    long double seconds = (long double)(now - sReference) / (long double)sFrequency;
    if (seconds != 0)
        sReference = now;
    return float(seconds);
}

void ResetFrameTimer()
{
    sReference = platform::PerformanceCounter();
    FrameDelta = 0.0f;
}

void BuildSkyMatrix(int ax, int ay, int az, float out[16])
{
    const OMediaCosSinTable& t = OMediaCosSinTable::global();
    // Negated angles: sin(-a) = -sin a, cos(-a) = cos a.
    float sx = t.sine(-ax), cx = t.cosine(-ax);
    float sy = t.sine(-ay), cy = t.cosine(-ay);
    float sz = t.sine(-az), cz = t.cosine(-az);
    const float rx[9] = {1, 0, 0, 0, cx, -sx, 0, sx, cx};
    const float ry[9] = {cy, 0, sy, 0, 1, 0, -sy, 0, cy};
    const float rz[9] = {cz, -sz, 0, sz, cz, 0, 0, 0, 1};
    float yx[9], m[9];
    mul3(ry, rx, yx);
    mul3(yx, rz, m);
    // The 3x3 rotation is widened with the last row and column of the identity. No translation
    // enters, so the sky can turn with the camera but not shift.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r * 4 + c] = (r < 3 && c < 3) ? m[r * 3 + c] : (r == c ? 1.0f : 0.0f);
}

void CGameViewPort::render_viewport(OMediaRendererInterface* renderer)
{
    FrameDelta = GetElapsedSeconds();
    // Both bounds are exclusive. An interval of a second or more is dropped whole, not shortened:
    // the game stands still for that frame and the sky keeps its last matrix, yet the frame is
    // drawn.
    if (FrameDelta > 0.0f && FrameDelta < 1.0f) {
        AdvanceGameFrame();
        if (SkyLayer) {
            float m[16];
            BuildSkyMatrix(anglex, angley, anglez, m);
            SkyLayer->set_matrix(m);
        }
    }
    OMediaViewPort::render_viewport(renderer);
    // Comes after drawing, so that this frame's text has been shown before unused elements are
    // hidden.
    HideUnusedText();
}

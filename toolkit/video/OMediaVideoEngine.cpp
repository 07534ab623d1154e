/*
 * Keeps a window's video choices in step. A caller refreshes the card list, selects a card by its
 * address in that list, then sets one of its modes and makes a renderer at that mode's size. A
 * mode change goes on to the window's logical size and to the live renderer. The window and the
 * engine point at each other, so whichever is destroyed first clears the other's pointer.
 */
#include "toolkit/video/OMediaVideoEngine.h"

#include <SDL.h>

#include "toolkit/core/OMediaTrace.h"
#include "toolkit/render/OMediaGLRenderer.h"
#include "toolkit/video/OMediaWindow.h"

namespace {
// Borrowed and shared by all engines; refresh_card_list copies from it, so the vector must outlive
// the last refresh that uses it.
const std::vector<OMediaVideoCard>* sTestCards = nullptr;
}  // namespace

void OMediaVideoEngine::set_test_cards(const std::vector<OMediaVideoCard>* cards) { sTestCards = cards; }

std::vector<OMediaVideoMode> OMediaVideoEngine::standard_modes()
{
    std::vector<OMediaVideoMode> modes;
    const int16_t sizes[4][2] = {{320, 240}, {640, 480}, {800, 600}, {1024, 768}};
    for (const auto& s : sizes)
        for (int16_t depth : {int16_t(16), int16_t(32)})
            modes.push_back({s[0], s[1], depth});
    return modes;
}

OMediaVideoEngine::OMediaVideoEngine(OMediaWindow* window) : mWindow(window)
{
    if (mWindow) {
        mWindow->set_video_engine(this);
        // The starting mode is the window's own size at 32 bits, which need not be a mode that a
        // card offers.
        mMode = {int16_t(mWindow->get_width()), int16_t(mWindow->get_height()), 32};
    }
}

OMediaVideoEngine::~OMediaVideoEngine()
{
    mRenderer.reset();
    // Another engine may have attached to the window since; its pointer must survive.
    if (mWindow && mWindow->get_video_engine() == this)
        mWindow->set_video_engine(nullptr);
}

void OMediaVideoEngine::detach_window(OMediaWindow* window)
{
    if (window != mWindow)
        return;
    mRenderer.reset();  // it draws into the window
    mRendererName.clear();
    mWindow = nullptr;
}

void OMediaVideoEngine::refresh_card_list()
{
    // Refilling mCards invalidates card pointers handed out earlier, so the selection is dropped
    // first.
    mCard = -1;
    if (sTestCards) {
        mCards = *sTestCards;
        return;
    }
    if (mGLProbe < 0) {
        // A GL context on the window is what makes the card accelerated; try one once.
        mGLProbe = 0;
        if (mWindow && !mWindow->is_offscreen() && (SDL_GetWindowFlags(mWindow->sdl_window()) & SDL_WINDOW_OPENGL)) {
            // The small context lives only for this block; mGLProbe keeps the answer, so later
            // refreshes make no other.
            auto probe = omt_CreateWindowContext(mWindow->sdl_window(), 16, 16);
            mGLProbe = probe ? 1 : 0;
            if (probe)
                probe->release_current();
        }
    }
    OMediaVideoCard card;
    card.name = omc_LinuxCardName;
    card.flags = omvcf_PrimaryDisplay | (mGLProbe == 1 ? omvcf_3DAcceleration : 0);
    card.modes = standard_modes();
    if (mGLProbe == 1)
        card.renderers.push_back({omc_WindowRendererName, omt_RendererKind::Window});
    card.renderers.push_back({omc_SoftwareRendererName, omt_RendererKind::Software});
    mCards.assign(1, card);
}

bool OMediaVideoEngine::select_video_card(const OMediaVideoCard* card)
{
    // Cards are told apart by address, not by name: an equal copy held elsewhere is refused.
    if (!card || mCards.empty() || card < mCards.data() || card >= mCards.data() + mCards.size())
        return false;
    mCard = long(card - mCards.data());
    return true;
}

const OMediaVideoCard* OMediaVideoEngine::get_current_video_card() const
{
    return (mCard >= 0 && size_t(mCard) < mCards.size()) ? &mCards[size_t(mCard)] : nullptr;
}

bool OMediaVideoEngine::set_video_mode(const OMediaVideoMode& mode)
{
    const OMediaVideoCard* card = get_current_video_card();
    if (!card)
        return false;
    bool offered = false;
    for (const OMediaVideoMode& m : card->modes)
        offered = offered || m == mode;
    if (!offered || mode.width <= 0 || mode.height <= 0)
        return false;
    mMode = mode;
    if (mWindow)
        mWindow->set_logical_size(mode.width, mode.height);
    // A failed resize is only traced: the new mode and window size stay, and the call still
    // returns true.
    if (mRenderer && !mRenderer->resize(mode.width, mode.height))
        omt_Trace("VIDEO: the renderer cannot draw %dx%d", mode.width, mode.height);
    return true;
}

const std::vector<OMediaRendererDef>& OMediaVideoEngine::get_renderers() const
{
    static const std::vector<OMediaRendererDef> none;
    const OMediaVideoCard* card = get_current_video_card();
    return card ? card->renderers : none;
}

bool OMediaVideoEngine::select_renderer(const OMediaRendererDef& def)
{
    if (mRenderer && mRendererName == def.name && mRenderer->kind() == def.kind) {
        mRenderer->resize(mMode.width, mMode.height);
        return true;
    }
    // The old renderer goes before the new one is made, so a failure leaves none at all.
    mRenderer.reset();
    mRendererName.clear();
    mRenderer = OMediaGLRenderer::create(def.kind, def.name, mWindow, mMode.width, mMode.height);
    if (!mRenderer) {
        omt_Trace("VIDEO: renderer %s cannot be made", def.name.c_str());
        return false;
    }
    mRendererName = def.name;
    return true;
}

bool OMediaVideoEngine::present() { return mRenderer ? mRenderer->present() : false; }

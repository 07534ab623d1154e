// Test stand-in for what the player asks of other modules: answers set by the test, calls
// recorded. Installed for its lifetime.
#pragma once
#include <functional>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/player/PlayerServices.h"

/// A number printed by the player: where (design units, rounded) and the text.
struct SPrinted {
    // Whole numbers, rounded in PrintNumber, so tests can compare positions without a float
    // tolerance.
    int x, y;
    std::string text;
    bool operator==(const SPrinted&) const = default;
};
// GoogleTest finds this overload by argument type and uses it in failure messages, where the
// struct would otherwise appear as raw bytes.
inline void PrintTo(const SPrinted& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ") \"" << p.text << "\""; }

/// A picture the player asked the HUD to show: which, where and its flags.
struct SPicture {
    int32_t picture;
    float x, y;
    int32_t flags;
    // The floats are compared exactly, so a test must expect the same values that the player
    // passes.
    bool operator==(const SPicture&) const = default;
};
inline void PrintTo(const SPicture& p, std::ostream* os)
{
    *os << "picture " << p.picture << " at (" << p.x << ", " << p.y << ") flags " << p.flags;
}

// Each override answers from a public field or hook, records the call, or does both. Calls that
// share the text log "calls" keep their order among each other; those with a vector of their own,
// such as sounds or pictures, cannot be ordered against it. With nothing set, the answers are
// quiet ones: no hits, no menu, no fire button.
class CFakePlayerServices : public CPlayerServices {
public:
    CFakePlayerServices() { SetPlayerServices(this); }
    // This installs null and not an earlier instance, so two fakes must not overlap: when the
    // inner one ends, the outer one is no longer installed.
    ~CFakePlayerServices() override { SetPlayerServices(nullptr); }

    using Ray = std::function<bool(const OMedia3DVector& from, const OMedia3DVector& to, OMedia3DVector& hit)>;

    bool LineHitsWorld(const OMedia3DVector& from, const OMedia3DVector& to, OMedia3DVector* hit) override
    {
        lines.push_back({from, to});
        // The point starts at the far end of the line, so a hook that returns true without writing
        // a point reports a hit there.
        OMedia3DVector h = to;
        // An empty std::function throws when called, so it is tested first; without a hook the
        // line meets nothing.
        const bool found = lineHits && lineHits(from, to, h);
        // The caller's point is written on a hit only, and null is allowed for callers that need
        // just the answer.
        if (found && hit)
            *hit = h;
        return found;
    }
    bool ProbeWorld(const OMedia3DVector& from, const OMedia3DVector& to, OMedia3DVector* hit) override
    {
        // Works like LineHitsWorld but with its own hook, and leaves no entry in "lines", so
        // probes do not disturb a test that counts lines.
        OMedia3DVector h = to;
        const bool found = probeHits && probeHits(from, to, h);
        if (found && hit)
            *hit = h;
        return found;
    }
    void MouseDelta(int16_t& dx, int16_t& dy) override
    {
        dx = mouseX;
        dy = mouseY;
    }
    uint32_t Random() override { return random; }
    bool IsFirePressed() override { return fire; }
    int32_t PlaySound(int32_t channel, int32_t id, bool loop) override
    {
        sounds.push_back({id, loop});
        // A channel of 0 or more is kept; a negative one asks for a new number. From the initial
        // 10, two calls with -1 return 10 and 11. Named sounds draw on the same counter, so
        // numbers do not repeat between the two.
        return channel >= 0 ? channel : nextChannel++;
    }
    int32_t PlaySoundNamed(int32_t channel, const char* name, bool loop) override
    {
        // A std::string must not be built from null, so a null name is kept as an empty one.
        namedSounds.push_back(name ? name : "");
        (void)loop;
        return channel >= 0 ? channel : nextChannel++;
    }
    // Stopping is only recorded. IsChannelPlaying goes by "playing", which the test has to change
    // itself.
    void StopChannel(int32_t channel) override { stopped.push_back(channel); }
    bool IsChannelPlaying(int32_t channel) override { return playing.count(channel) != 0; }
    void StopAllSounds() override { ++allStopped; }
    bool IsMenuOpen() override { return menuOpen; }
    bool IsPopupOpen() override { return popupOpen; }
    int16_t GetItemState(int32_t menu, int32_t item) override
    {
        // find is used because operator[] would insert a 0 for an item that was merely asked
        // about. An item nobody has set answers 1.
        const auto it = items.find({menu, item});
        return it == items.end() ? int16_t(1) : it->second;
    }
    void SetItemState(int32_t menu, int32_t item, int16_t state) override { items[{menu, item}] = state; }
    void SetItemGreyed(int32_t menu, int32_t item, bool greyed) override
    {
        // Greying is logged and does not touch the state that GetItemState returns.
        calls.push_back((greyed ? "grey " : "ungrey ") + std::to_string(menu) + "." + std::to_string(item));
    }
    void ActivateItem(int32_t menu, int32_t item, bool active) override
    {
        calls.push_back("activate " + std::to_string(menu) + "." + std::to_string(item) + (active ? " on" : " off"));
    }
    void SetHudBarLength(float value) override { barLengths.push_back(value); }
    void ShowGadgetBar() override { calls.push_back("show bar"); }
    void HideGadgetBar() override { calls.push_back("hide bar"); }
    void ShowGadgetPanel() override { calls.push_back("show panel"); }
    void HideGadgetPanel() override { calls.push_back("hide panel"); }
    void ShowTopPanel(bool show) override { calls.push_back(show ? "top panel on" : "top panel off"); }
    void ShowPicture(int32_t picture, float x, float y, int32_t flags) override
    {
        calls.push_back("picture " + std::to_string(picture));
        pictures.push_back({picture, x, y, flags});
    }
    void StartHudFade(int32_t state, float seconds) override
    {
        // The seconds lose their fraction in the log: state 2 over 1.5 seconds reads "fade 2 1".
        calls.push_back("fade " + std::to_string(state) + " " + std::to_string(int(seconds)));
    }
    void ShowMenu() override { calls.push_back("show menu"); }
    int32_t GetCurrentMenu() override { return currentMenu; }
    bool TakeActionFlag() override
    {
        calls.push_back("take action flag");
        // The log entry comes first, then the base class gives the answer.
        return CPlayerServices::TakeActionFlag();  // the HUD's, when a test made one
    }
    void ShowHint(int32_t hint, bool show) override
    {
        calls.push_back("hint " + std::to_string(hint) + (show ? " on" : " off"));
    }
    void OpenPopup(int32_t popup) override { calls.push_back("popup " + std::to_string(popup)); }
    void ShowMessage(const char* text) override { calls.push_back(std::string("message ") + text); }
    void SetRedCellTotal(int32_t count) override { calls.push_back("red cells " + std::to_string(count)); }
    void PrintNumber(float x, float y, int32_t font, const char* format, int32_t value) override
    {
        // Pushed once per printed number, so fonts[i] belongs to printed[i].
        fonts.push_back(font);
        char text[64];
        // Text longer than 63 characters is cut and still ends in a null.
        std::snprintf(text, sizeof text, format, value);
        printed.push_back({int(std::lround(x)), int(std::lround(y)), text});
    }
    void SelectGadget(int32_t gadget) override { calls.push_back("select " + std::to_string(gadget)); }
    void LeaveGadget() override { calls.push_back("leave"); }
    void SelectGadgetIcon(int32_t gadget) override { calls.push_back("icon " + std::to_string(gadget)); }
    void SetGadgetBarWarning(bool warning) override { calls.push_back(warning ? "bar warning" : "bar normal"); }
    void ShowGadgetOverlay(bool show) override { calls.push_back(show ? "overlay on" : "overlay off"); }
    void ShowAimDisplay(bool show) override { aimShown = show; }
    void HideRocketDisplay() override { calls.push_back("hide rocket display"); }
    void PlaySoundAt(CGameObject* owner, const char* name) override
    {
        namedSounds.push_back(name ? name : "");
        (void)owner;
    }
    int32_t HitMaterial() override { return hitMaterial; }
    bool SlideThroughWorld(CGameObject* object, OMedia3DVector& position, const OMedia3DVector& step) override
    {
        (void)object;
        // The target is worked out before the hook runs, since the hook may change position
        // through its reference.
        const OMedia3DVector wanted = position + step;
        if (slide)
            return slide(position, step);
        // Without a hook the whole step is taken and the move counts as not blocked.
        position = wanted;
        return false;
    }
    CGameObject* NearestPointedPickup(const OMedia3DVector& from, float range) override
    {
        CGameObject* best = nullptr;
        // Starting at the range makes it an open limit: with a range of 100, a pickup at exactly
        // 100 is not found. Of two at equal distance the earlier one in "pickups" stays, and with
        // none in range the result is null. Only distance counts here, not where the player is
        // looking.
        float bestDistance = range;
        for (CGameObject* p : pickups) {
            const OMedia3DVector d = p->GetPosition() - from;
            const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = p;
            }
        }
        return best;
    }
    bool IsShrinkable(CGameObject* enemy) override { return shrinkable.count(enemy) != 0; }
    void ShrinkCharacter(CGameObject* enemy) override
    {
        // Remembered in the set that IsShrunk reads, so the player sees the effect of its own
        // call. The tag is read next, so the enemy must not be null.
        shrunk.insert(enemy);
        calls.push_back(std::string("shrink ") + enemy->ObjectTag);
    }
    void SetFleeFactor(CGameObject* character, float factor) override
    {
        // The factor is cut to a whole number, so 2.5 is logged as 2.
        calls.push_back(std::string("flee factor ") + character->ObjectTag + " " + std::to_string(int(factor)));
    }
    void SetRunAnimation(CGameObject* character, const char* name) override
    {
        calls.push_back(std::string("run anim ") + character->ObjectTag + " " + name);
    }
    void FreeCharacter(CGameObject* character) override { calls.push_back(std::string("free ") + character->ObjectTag); }
    void SetDogControlled(CGameObject* dog, bool controlled) override
    {
        calls.push_back(controlled ? "dog controlled" : "dog follows");
        (void)dog;
    }
    void SendDogAt(CGameObject* dog, CGameObject* target, float seconds) override
    {
        calls.push_back(std::string("dog at ") + target->ObjectTag + " " + std::to_string(int(seconds)));
        (void)dog;
    }
    void ReadyScooter(CGameObject* scooter, bool ready) override
    {
        calls.push_back(ready ? "scooter ready" : "scooter rest");
        (void)scooter;
    }
    bool TaskGameSave(const char* file) override
    {
        calls.push_back(std::string("save ") + file);
        return saveAnswer;
    }
    void RequestTaskGameLoad(const char* file) override { calls.push_back(std::string("load ") + file); }
    bool ReadTaskHeader(const char* file, long& score, long& hint) override
    {
        // The name must match the key exactly as passed. A file the test has not entered goes to
        // the base class.
        const auto it = headers.find(file);
        if (it == headers.end())
            return CPlayerServices::ReadTaskHeader(file, score, hint);
        score = it->second.first;
        hint = it->second.second;
        return true;
    }
    void ShowCursor(bool show) override { cursor += show ? 1 : -1; }
    void LoadLevel(const char* file) override { calls.push_back(std::string("level ") + file); }
    // The helpers stay away unless a test makes its own (a test HUD, for one).
    CGameObject* CreatePart(EPlayerPart) override { return nullptr; }
    // The plain burn time unless a test asks for the flame object.
    CJetpackFlame* CreateJetpackFlame(C3DPlayer* owner) override
    {
        // A null flame means the plain burn time; realFlame hands creation to the base class.
        return realFlame ? CPlayerServices::CreateJetpackFlame(owner) : nullptr;
    }
    CGameObject* CreateRobotDog() override
    {
        // Counted before the hook is asked, so an attempt that yields null is counted too.
        ++dogsMade;
        return makeDog ? makeDog() : nullptr;
    }
    CGameObject* CreateScooter() override
    {
        ++scootersMade;
        // As with the dog, no hook means no scooter, and the attempt still shows in the count.
        return makeScooter ? makeScooter() : nullptr;
    }

    void BoardVehicle(CGameObject* vehicle, CGameObject* player) override
    {
        boarded.push_back(vehicle);
        (void)player;
    }
    bool IsShrunk(CGameObject* character) override { return shrunk.count(character) != 0; }
    int32_t CharacterState(CGameObject* character) override
    {
        const auto it = states.find(character);
        // A character the test has not given a state answers 0, and asking does not add it to the
        // map.
        return it == states.end() ? 0 : it->second;
    }
    void Flee(CGameObject* character, float distance, float seconds) override
    {
        // Only the character and distance are kept; a test cannot check the seconds here.
        fled.push_back({character, distance});
        (void)seconds;
    }
    void StopAttackSound(CGameObject* character) override { attackStopped.push_back(character); }
    void SetReactorFlag() override { calls.push_back("reactor flag"); }
    void ShowPart(CGameObject* part, bool show) override
    {
        shownParts.push_back({part, show});
        // The base class still does the real work, so a test can check the part itself as well as
        // the record.
        CPlayerServices::ShowPart(part, show);
    }

    std::map<std::string, std::pair<long, long>> headers;  // score and hint by file
    // Filled by ShrinkCharacter, or by a test that wants a character to be small from the start.
    std::set<CGameObject*> shrunk;
    std::map<CGameObject*, int32_t> states;
    std::vector<CGameObject*> boarded, attackStopped;
    std::vector<std::pair<CGameObject*, float>> fled;
    std::vector<std::pair<CGameObject*, bool>> shownParts;

    Ray lineHits, probeHits;
    // The hook has to move the position itself, as SlideThroughWorld adds nothing when it is set.
    std::function<bool(OMedia3DVector& position, const OMedia3DVector& step)> slide;  // true: blocked
    std::vector<CGameObject*> pickups;
    std::set<CGameObject*> shrinkable;
    int32_t hitMaterial = 0;
    bool aimShown = false, realFlame = false;
    int16_t mouseX = 0, mouseY = 0;
    uint32_t random = 0;
    bool fire = false, menuOpen = false, popupOpen = false, saveAnswer = true;
    int32_t currentMenu = -1;
    int32_t nextChannel = 10;
    // Keyed by menu, then item; SetItemState writes here, so a state the player sets is read back
    // later.
    std::map<std::pair<int32_t, int32_t>, int16_t> items;
    std::set<int32_t> playing;
    std::function<CGameObject*()> makeDog, makeScooter;

    struct Line {
        OMedia3DVector from, to;
    };
    struct Sound {
        int32_t id;
        bool loop;
    };
    std::vector<Line> lines;
    std::vector<Sound> sounds;
    std::vector<std::string> namedSounds, calls;
    std::vector<int32_t> stopped;
    std::vector<float> barLengths;
    std::vector<SPrinted> printed;
    std::vector<SPicture> pictures;
    std::vector<int32_t> fonts;
    int cursor = 0;  // shows minus hides
    int allStopped = 0, dogsMade = 0, scootersMade = 0;
};

// The music trigger: switches the level's background music when the controlled object walks into
// it or a chain names it. Nothing changes while a chain is being skipped, so a skipped scene's
// music never starts.
#pragma once
#include <cstdint>

#include "game/levelobjects/TriggerType.h"

inline constexpr int32_t kMusicTriggerCode = omt_FourCCFrom("3MUS");
inline constexpr int kMusicIndexCount = 5;

class C3DMusicTrigger : public C3DTriggerType {
public:
    C3DMusicTrigger();
    ~C3DMusicTrigger() override;

    /// Stops the song, then plays the first of MusicIndex0..4 that is not -1 from MusicDatabase.
    void StartMusic() override;

    /// The trigger type's, then "MusicDatabase", "MusicIndex0".."MusicIndex4", "TouchActivated",
    /// "Radius".
    void InitObject() override;
    /// The sprite's; then collision off for TouchActivated 0 and on for 1.
    void PostLoad() override;
    void Touched(CGameObject* other) override;  ///< the controlled object starts the music

    /// The song StartMusic plays: the first index that is not -1, or -1.
    int32_t SongIndex() const;

    // ---- properties (design values, edited and stored in level files)
    char MusicDatabase[kTextFieldSize];
    int32_t MusicIndex[kMusicIndexCount] = {0, -1, -1, -1, -1};
    int32_t TouchActivated = 1;
};

/*
 * Switches the background music from a touch or a chain link, both of which end up in StartMusic.
 * The song state is shared with the player object, which keeps the channel and the database name,
 * so the next trigger can stop the old song and close its database. Without a player the code
 * falls back on SongChannel.
 */
#include "game/levelobjects/MusicTrigger.h"

#include <cstdio>

#include "game/core/DebugLog.h"
#include "game/engine/DataBases.h"
#include "game/engine/Sound.h"
#include "game/levelobjects/TriggerServices.h"
#include "game/objects/ObjectList.h"
#include "game/player/3DTobin.h"

C3DMusicTrigger::C3DMusicTrigger()
{
    std::snprintf(MusicDatabase, sizeof MusicDatabase, "%s", "none");
    SetTypeName("C3DMusicTrigger");
    DebugLog("C3DMusicTrigger()");
    C3DMusicTrigger::InitObject();
    SetObjectID(kMusicTriggerCode);
    SpriteIndex = 11;
    SpriteSize = 50;
    EditorOnly = 1;
    SetDesignRadius(150.0f);
    SetDesignCollisionEnabled(false);
    SetDesignPhysicsActive(false);
    SetDesignIntangible(true);
    InitPhysics();
}

C3DMusicTrigger::~C3DMusicTrigger() = default;

void C3DMusicTrigger::InitObject()
{
    C3DTriggerType::InitObject();
    AddProperty("MusicDatabase", MusicDatabase, EDIT_ALPHA);
    char name[kPropertyNameSize];
    for (int i = 0; i < kMusicIndexCount; ++i) {
        std::snprintf(name, sizeof name, "MusicIndex%d", i);
        AddProperty(name, MusicIndex[i], EDIT_LONG);
    }
    AddProperty("TouchActivated", TouchActivated, EDIT_LONG);
    AddProperty("Radius", Design.Radius, EDIT_FLOAT);
}

void C3DMusicTrigger::PostLoad()
{
    C3DTriggerType::PostLoad();
    // Values other than 0 and 1 leave the collision setting as the base class's PostLoad left it.
    if (TouchActivated == 0)
        SetCollisionEnabled(false);
    else if (TouchActivated == 1)
        SetCollisionEnabled(true);
}

void C3DMusicTrigger::Touched(CGameObject* other)
{
    CGameObject::Touched(other);
    if (other && other == TriggerServices().ControlledObject())
        StartMusic();
}

int32_t C3DMusicTrigger::SongIndex() const
{
    for (int32_t id : MusicIndex)
        if (id != -1)
            return id;
    return -1;
}

void C3DMusicTrigger::StartMusic()
{
    if (SkipChainFlag)
        return;
    auto* player = dynamic_cast<C3DTobin*>(FindObjectByTag(kPlayerTag));
    // The old song goes before the "none" test below, so a trigger without a database serves to
    // turn the music off.
    if (ActiveSongDatabase) {
        if (player) {
            StopChannel(player->MusicChannel, false);
            if (!SameName(player->MusicDatabaseName, "none"))
                CloseDatabase(player->MusicDatabaseName);
            player->MusicChannel = -1;
        } else {
            StopChannel(SongChannel, false);
        }
        ActiveSongDatabase = nullptr;
    }
    if (SameName(MusicDatabase, "none"))
        return;
    // The name is kept with the player because the next switch closes the database by it.
    if (player)
        std::snprintf(player->MusicDatabaseName, sizeof player->MusicDatabaseName, "%s", MusicDatabase);
    OMediaDataBase* songs = OpenDatabase(MusicDatabase);
    if (!songs) {
        DebugLog("C3DMusicTrigger %s: MusicDatabase %s does not open", ObjectTag, MusicDatabase);
        return;
    }
    ActiveSongDatabase = songs;
    // The switch above sets the channel to -1, so this applies only when no song database was
    // active and the player still holds a channel.
    if (player && player->MusicChannel != -1)
        return;  // a song still plays
    const int32_t song = SongIndex();
    if (song == -1)
        return;
    const int32_t channel = PlaySong(songs, -1, song, true);
    if (player)
        player->MusicChannel = channel;
}

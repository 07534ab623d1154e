#include "game/shell/LevelFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/core/DebugLog.h"
#include "game/engine/Gfx.h"
#include "game/engine/Sound.h"
#include "game/levels/GameType.h"
#include "game/levels/ObjectFactory.h"
#include "game/objects/ObjectList.h"
#include "game/physics/Physics.h"
#include "game/shell/Editor.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaPictureStore.h"
#include "toolkit/io/OMediaFileStream.h"
#include "toolkit/scene/OMediaCanvasElement.h"

namespace {
std::string LevelPath(const char* file) { return std::string(kLevelFolder) + file; }

// Only a game type is built: any other class would run its constructor (the player's makes a
// HUD and a task list and takes over ThePlayer) before it could be told apart.
CGameType* BuildGameType(int32_t code)
{
    const FactoryEntry* entry = FindFactoryEntry(code);
    if (!entry || entry->family != ObjectFamily::GameType) {
        DebugLog("ERROR: level code 0x%08x is no game type", unsigned(code));
        return nullptr;
    }
    CGameObject* object = CreateObject(*entry);
    auto* game = dynamic_cast<CGameType*>(object);
    if (object && !game)
        delete object;
    return game;
}

bool Finite(const OMedia3DVector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Why a whole record cannot stand in the level, or null. A record whose stored id is not its
// code would carry another class's id (FindObjectByID could return it for the player), and a
// position or rotation that is no number never becomes one again.
const char* RecordFault(const CGameObject& object, int32_t code)
{
    if (object.ObjectID != code)
        return "stores another object id";
    if (!Finite(object.GetDesignPosition()))
        return "holds a position that is not finite";
    if (!Finite(object.GetDesignRotation()))
        return "holds a rotation that is not finite";
    return nullptr;
}
}  // namespace

bool ReadLevel(OMediaStreamOperators& stream)
{
    int32_t levelCode = 0;
    stream >> levelCode;
    if (stream.failed()) {
        DebugLog("ERROR: level file ends before its level code");
        CurrentGame = nullptr;
        return false;
    }
    CGameType* game = BuildGameType(levelCode);
    CurrentGame = game;
    if (!game)
        return false;

    int32_t count = 0;
    stream >> count;
    if (stream.failed()) {
        DebugLog("ERROR: level file ends before its object count");
        return true;
    }
    if (count > 0 && uint64_t(count) > stream.bytes_left() / kMinLevelRecordBytes) {
        DebugLog("ERROR: level file names %d objects but holds at most %llu", int(count),
                 static_cast<unsigned long long>(stream.bytes_left() / kMinLevelRecordBytes));
        return true;
    }
    for (int32_t i = 0; i < count; ++i) {
        int32_t code = 0;
        stream >> code;
        if (stream.failed()) {
            DebugLog("ERROR: level file ends before record %d of %d", int(i), int(count));
            break;
        }
        // A game type is never saved in a level; made from a record it would run a second level
        // set-up and take CurrentGame from the level's own.
        const FactoryEntry* entry = FindFactoryEntry(code);
        if (entry && entry->family == ObjectFamily::GameType) {
            DebugLog("ERROR: record %d names the game type 0x%08x: the rest of the level is not read", int(i),
                     unsigned(code));
            break;
        }
        const bool persistent = GameShell && GameShell->IsPersistentObjectLoaded(code);
        CGameObject* object = persistent ? GameShell->FindObjectByID(code) : CreateObject(code);
        if (!object) {
            DebugLog("Unknown object code 0x%08x: the rest of the level is not read", unsigned(code));
            break;
        }
        object->ObjectID = code;
        // A persistent object's own values, to go back to when its record is refused.
        OMediaMemStream kept;
        if (persistent) {
            kept << object->NumProperties;
            object->write_class(kept);
        }
        stream >> *object;
        if (stream.failed()) {
            // A new object whose record was cut would stand half set-up in the level: it goes.
            // A persistent object keeps the values that were read whole, unless they are ones a
            // whole record would be refused for.
            DebugLog("ERROR: record %d of %d ends early; the rest of the level is not read", int(i), int(count));
            if (!persistent)
                delete object;
            else if (RecordFault(*object, code) && kept.setposition(0))
                kept >> *object;
            break;
        }
        if (const char* fault = RecordFault(*object, code)) {
            // The record was read whole, so the next one starts where it ended.
            DebugLog("ERROR: record %d of %d (0x%08x) %s: the record is refused", int(i), int(count), unsigned(code),
                     fault);
            if (!persistent)
                delete object;
            else if (kept.setposition(0))
                kept >> *object;
        }
    }
    return true;
}

bool WriteLevel(OMediaStreamOperators& stream)
{
    if (!CurrentGame)
        return false;
    int32_t count = 0;
    CObjectList::ForEach([&](CGameObject* o) {
        if (o->IsSavedInLevel())
            ++count;
    });
    stream << int32_t(CurrentGame->id) << count;
    CObjectList::ForEach([&](CGameObject* o) {
        if (!o->IsSavedInLevel())
            return;
        stream << o->ObjectID << o->NumProperties;
        o->write_class(stream);
    });
    return stream.good();
}

// ---- the shell's file operations

void CEditor::LoadGame(const char* file, int32_t defaultCode)
{
    // However the load ends, the pictures and archives of databases the new level did not open
    // again go.
    struct DropUnclaimed {
        ~DropUnclaimed()
        {
            OMediaPictureStore::drop_unclaimed();
            OMediaDataBase::drop_unused_archives();
        }
    } dropUnclaimed;
    if (!IsPlainFileName(file, sizeof CurrentLevelFile)) {
        DebugLog("ERROR: LoadGame refuses the level name \"%.100s\"", file ? file : "");
        CurrentGame = nullptr;
        return;
    }
    std::strcpy(CurrentLevelFile, file);
    UnInitCaptions();
    CPhysics::Reset();

    OMediaFileStream stream(LevelPath(file));
    if (!stream.fileexists()) {
        DebugLog("LoadGame: %s is missing", file);
        CurrentGame = nullptr;
        CurrentGame = BuildGameType(defaultCode);
        return;
    }
    if (!stream.open(omt_FileMode::Read)) {
        DebugLog("ERROR: LoadGame cannot open %s", file);
        CurrentGame = nullptr;
        return;
    }
    const bool built = ReadLevel(stream);
    stream.close();
    if (!built)
        return;
    ResetLevel();
    if (SplashElement)
        SplashElement->hide();
}

bool CEditor::SaveGame(const char* file)
{
    if (!CurrentGame) {
        DebugLog("ERROR: SaveGame without a running level");
        return false;
    }
    if (!IsPlainFileName(file, 128)) {
        DebugLog("ERROR: SaveGame refuses the level name \"%.100s\"", file ? file : "");
        return false;
    }
    PlaySoundID(-1, 4, false);
    // Written beside the old file and renamed over it, so a failed save keeps the old level.
    OMediaFileStream stream(LevelPath(file));
    if (!stream.open(omt_FileMode::SafeReplace)) {
        DebugLog("ERROR: SaveGame cannot write %s", file);
        return false;
    }
    if (!WriteLevel(stream)) {
        // Not closed: the stream drops its unfinished file and the old one stays.
        DebugLog("ERROR: SaveGame could not write %s whole; the old file stays", file);
        return false;
    }
    if (!stream.close()) {
        DebugLog("ERROR: SaveGame could not write %s whole; the old file stays", file);
        return false;
    }
    return true;
}

bool CEditor::MakeBackupName(char* name, size_t capacity)
{
    if (!name)
        return false;
    const std::string base = name;
    int number = 0;
    if (OMediaFilePath(LevelPath(name)).exists()) {
        number = -1;
        char candidate[160];
        for (int n = 1; n <= kMaxBackupNumber; ++n) {
            std::snprintf(candidate, sizeof candidate, "%s%s_bak_%.3d", kLevelFolder, base.c_str(), n);
            if (!OMediaFilePath(candidate).exists()) {
                number = n;
                break;
            }
        }
        if (number < 0) {
            DebugLog("ERROR: every backup number of %s up to %d is taken", base.c_str(), kMaxBackupNumber);
            return false;
        }
    }
    const int needed = std::snprintf(nullptr, 0, "%s_bak_%.3d", base.c_str(), number);
    if (needed < 0 || size_t(needed) >= capacity) {
        DebugLog("ERROR: the backup name of %s does not fit", base.c_str());
        return false;
    }
    std::snprintf(name, capacity, "%s_bak_%.3d", base.c_str(), number);
    return true;
}

bool CEditor::SaveWithBackup()
{
    if (!CurrentLevelFile[0])
        return SaveGame("SavedGame.gam");
    if (!SaveGame(CurrentLevelFile))
        return false;  // no backup of a save that failed
    char backup[sizeof CurrentLevelFile + 16];
    std::snprintf(backup, sizeof backup, "%s", CurrentLevelFile);
    if (!MakeBackupName(backup, sizeof backup))
        return false;
    return SaveGame(backup);
}

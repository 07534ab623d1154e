/*
 * Opens, shares and closes the asset databases of the "omt" folder. Level databases and permanent
 * ones are kept in two lists with the same opening and closing code; CloseAllDatabases empties the
 * first and leaves the second alone. Each record holds a stream and the database that reads from
 * it, and both are deleted together. Opening a name that is already in its list returns the
 * existing database, so callers share one pointer and must not use it after the close.
 */
#include "game/engine/DataBases.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/core/DebugLog.h"
#include "toolkit/app/OMediaBroadcaster.h"
#include "toolkit/assets/OMedia3DMaterial.h"
#include "toolkit/assets/OMedia3DShape.h"
#include "toolkit/assets/OMediaCanvas.h"
#include "toolkit/assets/OMediaDataBase.h"
#include "toolkit/assets/OMediaPictureStore.h"
#include "toolkit/assets/OMediaSound.h"
#include "toolkit/io/OMediaFileStream.h"

namespace {
std::vector<DatabaseRecord> sLevel;
std::vector<DatabaseRecord> sPermanent;

// Names come from level files: a plain name or a subfolder of "omt", never an escape from it.
bool IsPlainName(const char* name)
{
    size_t n = std::strlen(name);
    // The limit leaves room for the ending zero in the record's name field.
    if (n == 0 || n >= sizeof(DatabaseRecord::name))
        return false;
    if (name[0] == '\\' || name[0] == '/' || std::strchr(name, ':'))
        return false;
    std::string part;
    for (size_t i = 0; i <= n; ++i) {
        // Running to i == n checks the last part too. Only a whole part counts: "a\.." is refused,
        // "a..b" is accepted.
        if (i == n || name[i] == '\\' || name[i] == '/') {
            if (part == "..")
                return false;
            part.clear();
        } else {
            part += name[i];
        }
    }
    return true;
}

OMediaDataBase* Open(std::vector<DatabaseRecord>& list, const char* name)
{
    if (!name || !IsPlainName(name)) {
        DebugLog("OpenDatabase: refused name \"%.120s\"", name ? name : "");
        return nullptr;
    }
    for (const DatabaseRecord& r : list)
        if (r.open == 1 && r.database && strcasecmp(r.name, name) == 0)
            return r.database;
    std::string path = std::string("omt\\") + name;
    OMediaFileStream* stream = InitFileStream(path.c_str());
    OMediaDataBase* db = InitDatabase(stream);
    if (!db) {
        // InitDatabase leaves the stream to its caller, even when it returns null.
        UnInitFileStream(stream);
        return nullptr;
    }
    DatabaseRecord r;
    r.database = db;
    r.stream = stream;
    std::strncpy(r.name, name, sizeof r.name - 1);
    r.open = 1;
    list.push_back(r);
    return db;
}

void Close(DatabaseRecord& r)
{
    DebugLog("Closing DB:%s", r.name);
    // The database reads from the stream, so it is deleted first.
    UnInitDatabase(r.database);
    UnInitFileStream(r.stream);
    r = DatabaseRecord();
}
}  // namespace

void InitDatabaseTypes()
{
    OMediaDataBase::set_cache_size(32000000);
    OMediaDataBase::register_object(ommt_Shape, [] { return static_cast<OMediaDBObject*>(new OMedia3DShape); });
    OMediaDataBase::register_object(ommt_Material, [] { return static_cast<OMediaDBObject*>(new OMedia3DMaterial); });
    OMediaDataBase::register_object(ommt_Canvas, [] { return static_cast<OMediaDBObject*>(new OMediaCanvas); });
    OMediaDataBase::register_object(ommt_Sound, [] { return static_cast<OMediaDBObject*>(new OMediaSound); });
}

OMediaFileStream* InitFileStream(const char* path)
{
    auto* stream = new OMediaFileStream(path ? path : "");
    // A missing file still yields a stream object, left unopened. InitDatabase answers that with
    // null, and the caller still has to delete the stream.
    if (stream->fileexists())
        stream->open(omt_FileMode::Read);
    return stream;
}

void UnInitFileStream(OMediaFileStream* stream) { delete stream; }

OMediaDataBase* InitDatabase(OMediaFileStream* stream)
{
    if (!stream || !stream->isopen())
        return nullptr;
    auto* db = new OMediaDataBase(stream);
    if (!db->is_valid()) {
        // A file that is not a database counts as missing.
        UnInitDatabase(db);
        return nullptr;
    }
    return db;
}

void UnInitDatabase(OMediaDataBase* database)
{
    if (!database)
        return;
    database->prepare_for_deletion();
    // Sent while the database still exists, so that listeners can let go of it before the pointer
    // becomes invalid.
    OMediaDataBase::get_database_broadcaster()->broadcast_message(omsg_DataBaseDeleted, database);
    delete database;
}

OMediaDataBase* OpenDatabase(const char* name)
{
    // Matched in any letter case and sent to the permanent list, so this database stays open when
    // the level's are closed.
    if (name && strcasecmp(name, "Icons.omt") == 0)
        return OpenPermanentDatabase(name);
    return Open(sLevel, name);
}

OMediaDataBase* OpenPermanentDatabase(const char* name) { return Open(sPermanent, name); }

void CloseDatabase(const char* name)
{
    if (!name)
        return;
    // Looks through level databases only; a name not found there, such as a permanent one, changes
    // nothing.
    for (size_t i = 0; i < sLevel.size(); ++i) {
        DatabaseRecord& r = sLevel[i];
        if (r.open == 1 && r.database && strcasecmp(r.name, name) == 0) {
            Close(r);
            // After the erase, r no longer refers to the closed record, so the loop must end here.
            sLevel.erase(sLevel.begin() + long(i));
            return;
        }
    }
}

void CloseAllDatabases()
{
    while (!sLevel.empty()) {
        Close(sLevel.front());
        sLevel.erase(sLevel.begin());
    }
}

void ClosePermanentDatabases()
{
    while (!sPermanent.empty()) {
        Close(sPermanent.front());
        sPermanent.erase(sPermanent.begin());
    }
}

bool DecodeNextPendingPicture()
{
    // A waiting copy is tried only when the first call returns false, so the result is false once
    // neither has anything to report.
    return OMediaDataBase::decode_one_pending_picture() || OMediaCanvas::settle_one_waiting_copy();
}

const char* GetDatabaseName(long index)
{
    if (index < 0 || size_t(index) >= sLevel.size())
        return nullptr;
    // Points into the list, so it is valid only until a level database is opened or closed.
    return sLevel[size_t(index)].name;
}

size_t LevelDatabaseCount() { return sLevel.size(); }
size_t PermanentDatabaseCount() { return sPermanent.size(); }

void ResetDatabasesForTest()
{
    // Both lists are closed before the picture store and the archives are emptied.
    CloseAllDatabases();
    ClosePermanentDatabases();
    OMediaPictureStore::clear();
    OMediaDataBase::forget_archives();
}

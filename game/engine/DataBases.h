// Asset databases of the game: each .omt under "omt\" is opened once per name and shared by every
// later request; level databases close at every level change, permanent ones live for the run.
#pragma once
#include <cstddef>
#include <cstdint>

class OMediaDataBase;
class OMediaFileStream;

/// One open database.
struct DatabaseRecord {
    OMediaDataBase* database = nullptr;
    OMediaFileStream* stream = nullptr;
    char name[100] = {};  ///< as given (without "omt\"), compared without regard to case
    int32_t open = 0;     ///< 1 while the record is in use
};

/// Registers the object types the game reads and sets the database cache (the display's
/// start-up does it; the toolkit's traces go to DebugLog from then on).
void InitDatabaseTypes();

/// A stream on the file, opened for reading only when the file exists (else returned not open).
OMediaFileStream* InitFileStream(const char* path);
void UnInitFileStream(OMediaFileStream* stream);
/// A database on an open stream; null when the stream is null or not open.
OMediaDataBase* InitDatabase(OMediaFileStream* stream);
/// Tells the database broadcaster and deletes the database (null: nothing).
void UnInitDatabase(OMediaDataBase* database);

/// The level database "omt\<name>", opened on first use; "Icons.omt" is permanent. Null when the
/// file is missing or unreadable (no record is kept) or the name is not a plain name under "omt".
OMediaDataBase* OpenDatabase(const char* name);
OMediaDataBase* OpenPermanentDatabase(const char* name);
/// Closes the level database of that name; an unknown name does nothing.
void CloseDatabase(const char* name);
/// Closes every level database, first to last (level change and shut-down).
void CloseAllDatabases();
/// Closes the permanent databases, first to last (shut-down).
void ClosePermanentDatabases();
/// Decodes one picture that waits for its first read, from any database alive (the level's,
/// the HUD's, the sky's, the animated objects'), or else one canvas read from a picture file;
/// false when none waits. Called once a frame.
bool DecodeNextPendingPicture();
/// The name of the index-th level database, null past the end.
const char* GetDatabaseName(long index);

// ---- for tests and the editor's view
size_t LevelDatabaseCount();
size_t PermanentDatabaseCount();
/// Closes the permanent databases too (tests start from nothing).
void ResetDatabasesForTest();

// Level files (".gam" under "gam\"): the level's game-type code, the object count, then one
// record per object saved in the level. The reader and the writer mirror each other; the layout
// is in docs/formats/level.md.
#pragma once
#include <cstddef>
#include <cstdint>

class OMediaStreamOperators;

inline constexpr const char* kLevelFolder = "gam\\";
/// The smallest object record: type code, property count 0, checksum.
inline constexpr uint64_t kMinLevelRecordBytes = 12;
inline constexpr int kMaxBackupNumber = 999;

/// Reads a level from the stream: builds the game type (CurrentGame, or null for a code that is
/// no game type; nothing else is built for it) and the objects whose records are whole. A record
/// that ends early, names an unknown code or names a game type stops the reading; the objects
/// before it stay. A whole record that stores another object id than its code, or a position or
/// rotation that is not finite, is refused (a persistent object keeps its own values, also when
/// a cut record left it such values) and the reading goes on. False when no game type could be
/// built.
bool ReadLevel(OMediaStreamOperators& stream);
/// Writes the level code of CurrentGame and every object saved in the level. False when no game
/// type runs or the stream failed.
bool WriteLevel(OMediaStreamOperators& stream);

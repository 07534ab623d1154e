// The object factory: every class that a level file or the game names by its four-character type
// code, with the family that says how its game part and its toolkit element reach each other; and
// the two fixed lists the level editor offers (placeable types and levels).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

class CGameObject;
class OMediaElement;

/// Where the game part of a class sits beside its toolkit element.
enum class ObjectFamily : uint8_t {
    Object3D,     ///< a morph-animated shape element with the task-object part
    Sprite,       ///< a canvas element with the task-object part
    Light,        ///< a toolkit light with the task-object part
    GameType,     ///< a plain element with the task-object part
    MenuElement,  ///< a canvas element with a plain game-object part
};

/// How one class is made. A null `make` is a class that is not built yet; `size` is 0 when the
/// class is made elsewhere (the level game types).
struct ObjectCreator {
    CGameObject* (*make)(int32_t code) = nullptr;
    size_t size = 0;
};

/// Runs T's constructor on the objects' allocator; null when the allocation fails.
template <class T>
CGameObject* MakeObject(int32_t code)
{
    (void)code;
    return new T;
}

/// The creator of a class the factory constructs itself.
template <class T>
constexpr ObjectCreator Make()
{
    return {&MakeObject<T>, sizeof(T)};
}

/// One row of the factory table.
struct FactoryEntry {
    int32_t code;           // four characters, the first in the most significant byte
    const char* className;
    ObjectFamily family;
    ObjectCreator creator;
};

inline constexpr size_t kFactoryEntryCount = 168;

/// Every row, grouped by family.
std::span<const FactoryEntry> FactoryTable();
/// The row of a code; null for a code the factory does not know.
const FactoryEntry* FindFactoryEntry(int32_t code);

/// A new object of the code's class, its game-object part returned; the constructor registers its
/// properties and sets its own type code (game types also become CurrentGame). Null, with a trace,
/// for an unknown code, for a class not built yet, and when the allocation fails.
CGameObject* CreateObject(int32_t code);
/// The same for one row (CreateObject after the look-up).
CGameObject* CreateObject(const FactoryEntry& entry);

/// When exactly one of the pointers is set, sets the other to the same object's element or game
/// part by the code's family. Both set, neither set, an unknown code, or an object that is not of
/// the code's family: nothing changes.
void ConvertObjectPointer(int32_t code, CGameObject*& object, OMediaElement*& element);

// ---- the level editor's lists

inline constexpr int32_t kRegistryEnd = int32_t(0xFFFFFFFF);  ///< code of the end record (name empty)
inline constexpr int32_t kRegistrySeparator = 0x2D2D2D2D;     ///< '----', between characters and the rest

/// A placeable type: its code and the name the editor shows.
struct ObjectTypeRecord {
    int32_t code;
    char name[32];
};

/// A level the editor can load: the game-type code and the level file.
struct LevelRecord {
    int32_t code;
    char file[32];
};

inline constexpr size_t kObjectTypeRecordCount = 123;  // end record included
inline constexpr size_t kLevelRecordCount = 31;        // end record included

/// The characters, the separator, the other placeable types, the end record.
std::span<const ObjectTypeRecord> ObjectTypeRegistry();
/// The levels in story order, then the end record.
std::span<const LevelRecord> LevelRegistry();

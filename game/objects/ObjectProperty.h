// A named property: a field of an object published under a name, shown by the level editor and
// stored in level files as part of the object's record.
#pragma once
#include <cstddef>
#include <cstdint>

// Property types; the numbers are stored in level files.
inline constexpr int32_t EDIT_NONE = 0;
inline constexpr int32_t EDIT_ALPHA = 1;     ///< text field (the common ones hold 100 bytes)
inline constexpr int32_t EDIT_BOOL = 2;      ///< one byte, stored as a 32-bit word
inline constexpr int32_t EDIT_FLOAT = 3;
inline constexpr int32_t EDIT_SPECIFIC = 4;  ///< 32-bit value with a class-specific meaning
inline constexpr int32_t EDIT_EMPTY = 5;     ///< carries no value
inline constexpr int32_t EDIT_LONG = 6;

inline constexpr size_t kPropertyNameSize = 64;  ///< at most 63 characters
inline constexpr size_t kTextFieldSize = 100;    ///< the common text fields, terminator included

struct SObjectProperty {
    int32_t extra;                 ///< given at registration, kept with the record
    int32_t type;                  ///< EDIT_*
    char name[kPropertyNameSize];  ///< compared without regard to case
    void* data;                    ///< the bound field
    size_t size;                   ///< bytes of the bound field (the capacity of a text)
    SObjectProperty* next;
};

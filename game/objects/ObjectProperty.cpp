// Named properties of a game object and the object record that level files store: for each
// property its name, type, length and value, then a checksum of the numeric values.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "game/core/DebugLog.h"
#include "game/objects/GameObject.h"
#include "toolkit/core/OMediaMemory.h"
#include "toolkit/io/OMediaStreamOperators.h"

namespace {
// These four types are stored as one 32-bit word and are the ones that enter the checksum.
bool isNumeric(int32_t type)
{
    return type == EDIT_BOOL || type == EDIT_FLOAT || type == EDIT_SPECIFIC || type == EDIT_LONG;
}

const char* numericName(int32_t type)
{
    switch (type) {
    case EDIT_BOOL: return "EDIT_BOOL";
    case EDIT_FLOAT: return "EDIT_FLOAT";
    case EDIT_SPECIFIC: return "EDIT_SPECIFIC";
    // Callers ask only after isNumeric has accepted the type, so EDIT_LONG is the one left.
    default: return "EDIT_LONG";
    }
}

// The smallest field each type may bind, so no read writes past it.
size_t minimumSize(int32_t type)
{
    // A text needs at least the byte for its terminator: readText computes capacity - 1, which
    // would wrap round for a capacity of zero.
    if (type == EDIT_ALPHA || type == EDIT_BOOL)
        return 1;
    return isNumeric(type) ? 4 : 0;
}

// Reads a text into a field of `capacity` bytes (cut to fit) and gives the stored count. A count
// beyond the stream's end fails the stream before anything is read.
bool readText(OMediaStreamOperators& s, char* field, size_t capacity, uint32_t& stored)
{
    uint32_t count = 0;
    s >> count;
    if (s.failed())
        return false;
    if (count > OMediaStreamOperators::kMaxTextBytes || count > s.bytes_left()) {
        s.set_failed();
        return false;
    }
    stored = count;
    // The rest is skipped, so the stream stands behind the text however small the field is. With a
    // capacity of 100 and a count of 300, 99 bytes are read and 201 skipped.
    const size_t keep = std::min<size_t>(count, capacity - 1);
    if (!s.read_exact(field, keep) || !s.skip(count - keep)) {
        // A read that fails midway leaves an empty text rather than a partial one without its
        // terminator.
        field[0] = 0;
        return false;
    }
    field[keep] = 0;
    return true;
}

// Skips one text and gives its stored count.
bool skipText(OMediaStreamOperators& s, uint32_t& stored)
{
    // One byte of capacity makes keep zero: the whole text is skipped and just the terminator
    // lands here.
    char none[1];
    return readText(s, none, sizeof none, stored);
}
}  // namespace

// Binds the field without copying it, so the field must stay alive as long as the property is
// registered. Entries go to the end of the list, and write_class stores them in that order.
void CGameObject::AddProperty(const char* name, void* data, int32_t type, int32_t extra, size_t size)
{
    if (!name)
        name = "";
    if (!data || size < minimumSize(type)) {
        DebugLog("ERROR: bad field for variable %s in AddProperty", name);
        return;
    }
    // The memory comes without a constructor call, so each member is set by hand below.
    // DeleteAllProperties gives it back with the matching omt_dll_free.
    auto* p = static_cast<SObjectProperty*>(omt_dll_allocate(sizeof(SObjectProperty)));
    if (!p) {
        DebugLog("ERROR: Unable to allocate variable %s in AddProperty", name);
        return;
    }
    p->extra = extra;
    p->type = type;
    // Cuts the name to 63 characters, just as read_class cuts a stored name, so an overlong name
    // still matches itself.
    const size_t n = std::min(std::strlen(name), sizeof p->name - 1);
    std::memcpy(p->name, name, n);
    p->name[n] = 0;
    p->data = data;
    p->size = size;
    p->next = nullptr;
    if (mLastProperty)
        mLastProperty->next = p;
    else
        mProperties = p;
    mLastProperty = p;
    ++NumProperties;
}

// Searches in registration order, so of two names that differ only in case the one registered
// first is found.
SObjectProperty* CGameObject::FindProperty(const char* name) const
{
    if (!name)
        return nullptr;
    for (SObjectProperty* p = mProperties; p; p = p->next)
        if (strcasecmp(p->name, name) == 0)
            return p;
    return nullptr;
}

void CGameObject::DeleteAllProperties()
{
    for (SObjectProperty* p = mProperties; p;) {
        // Fetched before the free, since p must not be read afterwards.
        SObjectProperty* next = p->next;
        omt_dll_free(p);
        p = next;
    }
    mProperties = mLastProperty = nullptr;
    NumProperties = 0;
}

// Writes the entries and the checksum but not the property count. read_class expects that count in
// front, so the caller has to write NumProperties first.
void CGameObject::write_class(OMediaStreamOperators& stream)
{
    uint32_t sum = 0;
    for (const SObjectProperty* p = mProperties; p; p = p->next) {
        stream << std::string_view(p->name);
        stream << p->type;
        switch (p->type) {
        case EDIT_ALPHA: {
            const char* text = static_cast<const char*>(p->data);
            // Bounded by the field size, so a text that fills its field without a terminator is
            // not read past the end.
            const size_t len = strnlen(text, p->size);
            // The length is stored twice: here, and again as the count that leads the text itself.
            // \"TOB1\" gives 4, 4 and then its four characters.
            stream << int32_t(len);
            stream << std::string_view(text, len);
            break;
        }
        case EDIT_BOOL: {
            // Widened to a full word, so that the sum here and the sum in read_class add the same
            // number.
            const uint32_t word = *static_cast<const uint8_t*>(p->data);
            stream << int32_t(4) << word;
            sum += word;
            break;
        }
        case EDIT_FLOAT:
        case EDIT_SPECIFIC:
        case EDIT_LONG: {
            uint32_t word;  // a float's raw bits count as they are
            std::memcpy(&word, p->data, 4);
            stream << int32_t(4) << word;
            sum += word;
            break;
        }
        case EDIT_NONE:
        case EDIT_EMPTY:
            stream << int32_t(0);
            break;
        default:
            DebugLog("ERROR: invalid type writing variable %s", p->name);
            stream << int32_t(0);
            break;
        }
    }
    stream << sum;
}

// Matches entries by name, so their order in the stream doesn't matter. Values go into the fields
// as they are read; an early end or a wrong checksum is logged and does not undo them.
void CGameObject::read_class(OMediaStreamOperators& stream)
{
    int32_t count = 0;
    stream >> count;
    if (stream.failed()) {
        DebugLog("ERROR: record of %s ends early", TypeNameChain);
        return;
    }
    if (count != NumProperties)
        DebugLog("WARNING: Num properties in file does not match current NumProperties");

    uint32_t sum = 0;
    // The count is not trusted for the length of the loop: a huge one stops when the stream fails,
    // and zero or a negative one goes straight to the checksum.
    for (int32_t i = 0; i < count && stream.good(); ++i) {
        char name[kPropertyNameSize];
        uint32_t stored = 0;
        if (!readText(stream, name, sizeof name, stored))
            break;
        int32_t type = 0, length = 0;
        stream >> type >> length;
        if (stream.failed())
            break;

        const SObjectProperty* found = FindProperty(name);
        if (!found)
            DebugLog("WARNING: Could not find variable %s in object %s", name, TypeNameChain);
        else if (found->type != type)
            DebugLog("WARNING: variable %s of object %s is stored with type %d instead of %d", name, TypeNameChain,
                     int(type), int(found->type));
        // The stored type decides how much is read; a value of another kind never enters the field.
        const SObjectProperty* target = found && found->type == type ? found : nullptr;

        if (type == EDIT_ALPHA) {
            uint32_t chars = 0;
            const bool ok = target ? readText(stream, static_cast<char*>(target->data), target->size, chars)
                                   : skipText(stream, chars);
            // The text's own count has already decided how much was read; a different length is
            // merely logged. A type mismatch stays silent here because it was reported above.
            if (ok && uint32_t(length) != chars) {
                if (target)
                    DebugLog("ERROR: Invalid EDIT_ALPHA writing variable %s in object %s", name, TypeNameChain);
                else if (!found)
                    DebugLog("ERROR: Invalid EDIT_ALPHA for %s during load of %s", name, TypeNameChain);
            }
        } else if (isNumeric(type)) {
            uint32_t word = 0;  // always four bytes, whatever the length says
            stream >> word;
            if (stream.failed())
                break;
            // Added before looking at the target, because the writer summed this value too,
            // whether or not a field takes it now.
            sum += word;
            if (target) {
                // Only the low byte reaches the field: a word of 0x100 stores 0, yet the sum has
                // grown by 0x100.
                if (type == EDIT_BOOL)
                    *static_cast<uint8_t*>(target->data) = uint8_t(word & 0xFF);
                else
                    std::memcpy(target->data, &word, 4);
            } else if (!found && length != 4) {
                DebugLog("ERROR: bad %s for %s during load of %s", numericName(type), name, TypeNameChain);
            }
        } else if (type == EDIT_NONE) {
            if (!found && length != 0)
                DebugLog("ERROR: bad EDIT_NONE for %s during load of %s", name, TypeNameChain);
        } else if (type != EDIT_EMPTY) {
            // Nothing after the length is consumed, which matches write_class: it stores no value
            // for an unknown type.
            DebugLog("ERROR: invalid type reading variable %s in object %s", name, TypeNameChain);
        }
    }
    if (stream.failed()) {
        DebugLog("ERROR: record of %s ends early", TypeNameChain);
        return;
    }

    uint32_t checksum = 0;
    stream >> checksum;
    if (stream.failed()) {
        DebugLog("ERROR: record of %s ends early", TypeNameChain);
        return;
    }
    if (checksum != sum)
        DebugLog("ERROR: Cheat warning: Invalid FILE checksum");
}

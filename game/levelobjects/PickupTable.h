// Which pickups have been taken, by pickup index, for the whole run: 0 not taken, any other value
// taken (pickup items write 1 or 2, other collectors values of their own). Task files save and
// restore it. Every access is checked: an index outside the table reads as not taken and stores
// nothing, since pickup numbers come from level bands that can run past the end.
#pragma once
#include <cstddef>
#include <cstdint>

class CPickupCollectedTable {
public:
    static constexpr size_t kSize = 4200;

    static constexpr bool IsValidIndex(int64_t index) { return index >= 0 && index < int64_t(kSize); }

    /// The entry at `index`; 0 outside the table.
    int32_t Get(int64_t index) const { return IsValidIndex(index) ? mEntries[index] : 0; }
    bool IsCollected(int64_t index) const { return Get(index) != 0; }
    /// Stores `value` at `index`; false (with a trace) outside the table, where nothing is stored.
    bool Set(int64_t index, int32_t value);
    /// Every entry back to 0.
    void Clear();

    const int32_t* data() const { return mEntries; }

private:
    int32_t mEntries[kSize] = {};
};

extern CPickupCollectedTable PickupCollectedTable;

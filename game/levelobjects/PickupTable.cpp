/*
 * Defines the shared collected table with its checked write and its reset, so that a bad index
 * costs a trace line instead of stray memory.
 */
#include "game/levelobjects/PickupTable.h"

#include <algorithm>
#include <iterator>

#include "game/core/DebugLog.h"

CPickupCollectedTable PickupCollectedTable;

bool CPickupCollectedTable::Set(int64_t index, int32_t value)
{
    if (!IsValidIndex(index)) {
        DebugLog("ERROR: pickup index %lld is outside the collected table", static_cast<long long>(index));
        return false;
    }
    mEntries[index] = value;
    return true;
}

void CPickupCollectedTable::Clear() { std::fill(std::begin(mEntries), std::end(mEntries), 0); }

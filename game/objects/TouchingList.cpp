#include "game/objects/TouchingList.h"

uint64_t CTouchingList::next()
{
    static uint64_t writes = 0;
    return ++writes;
}

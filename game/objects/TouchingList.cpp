/*
 * Defines the counter all lists draw stamps from; the first is 1.
 */
#include "game/objects/TouchingList.h"

uint64_t CTouchingList::sWrites = 0;

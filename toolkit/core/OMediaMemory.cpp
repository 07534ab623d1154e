/*
 * Wraps malloc and free; a zero size asks for one byte, so nullptr means only that memory ran out.
 */
#include "toolkit/core/OMediaMemory.h"

#include <cstdlib>

void* omt_dll_allocate(size_t size) { return std::malloc(size ? size : 1); }
void omt_dll_free(void* p) { std::free(p); }

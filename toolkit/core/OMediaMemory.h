// The toolkit's allocator entry points. Plain malloc underneath; kept as one seam so a
// counting or pooled allocator can be put in without touching callers.
#pragma once
#include <cstddef>

void* omt_dll_allocate(size_t size);  ///< nullptr when out of memory
void omt_dll_free(void* p);           ///< nullptr is allowed

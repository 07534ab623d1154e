// Counts the program's operator new calls while a test asks, to show that a frame's work
// allocates nothing. It replaces the global operator new and delete: include it in exactly one
// file of a test program.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>

inline bool gCountAllocations = false;
inline std::size_t gAllocations = 0;

void* operator new(std::size_t size)
{
    if (gCountAllocations)
        ++gAllocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The replacements pair new with malloc and delete with free, which the compiler cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

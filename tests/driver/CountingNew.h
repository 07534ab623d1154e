// Counts the program's operator new calls while a test asks, to show that a frame's work
// allocates nothing. It replaces the global operator new and delete (plain, array and nothrow
// forms, so every pair stays matched): include it in exactly one file of a test program.
#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>

inline bool gCountAllocations = false;
inline std::size_t gAllocations = 0;

namespace tp_counting {
inline void* allocate(std::size_t size) noexcept
{
    if (gCountAllocations)
        ++gAllocations;
    return std::malloc(size ? size : 1);
}
}  // namespace tp_counting

void* operator new(std::size_t size)
{
    if (void* p = tp_counting::allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    if (void* p = tp_counting::allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return tp_counting::allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return tp_counting::allocate(size); }
// The replacements pair new with malloc and delete with free, which the compiler cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

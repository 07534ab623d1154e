// Counts every heap allocation of the program, so a benchmark can show what its loop allocates
// once warm. Include it in one file of a benchmark program only: it replaces operator new.
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

// The replaced pair below is malloc/free underneath; GCC cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<long> sAllocations{0};

void* operator new(std::size_t n)
{
    ++sAllocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

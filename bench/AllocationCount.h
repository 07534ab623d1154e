// Counts the heap allocations of the program, so a benchmark can show what its loop allocates once
// warm. Include it in one file of a benchmark program only: it replaces operator new and, outside
// sanitizer builds, malloc itself.
//
// sAllocations counts our allocations: every operator new, malloc, calloc or realloc called from
// the program's own code (the toolkit and game are linked in statically, so that includes
// omt_dll_allocate). sDriverAllocations counts those called from shared libraries (the GL driver
// and its shader compiler, SDL, the C++ runtime's own), which are not ours to remove.
#pragma once
#include <atomic>
#include <cstdlib>
#include <new>

// The replaced pair below is malloc/free underneath; GCC cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<long> sAllocations{0};
inline std::atomic<long> sDriverAllocations{0};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TP_COUNT_MALLOC 0
#else
#define TP_COUNT_MALLOC 1
#endif

#if TP_COUNT_MALLOC
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
extern const char __executable_start[];
extern const char etext[];
}

namespace tp_alloc {
inline std::atomic<bool> sByStack{false};
inline thread_local bool tWalking = false;

inline bool in_program(const void* pc)
{
    const char* c = static_cast<const char*>(pc);
    return c >= __executable_start && c < etext;
}
/// True when `pc` lies in a function the program exports (one the libraries may call).
inline bool in_exported(const void* pc)
{
    Dl_info info;
    void* entry = nullptr;
    if (!dladdr1(pc, &info, &entry, RTLD_DL_SYMENT) || !entry || !info.dli_saddr)
        return false;
    const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
    const char* start = static_cast<const char*>(info.dli_saddr);
    return static_cast<const char*>(pc) >= start && static_cast<const char*>(pc) < start + symbol->st_size;
}
/// Whether an allocation whose caller is `caller` (in the program) is ours: the first frame
/// from `caller` up that is not in an exported function decides.
inline bool ours_by_stack(const void* caller)
{
    if (!in_exported(caller))
        return true;
    void* frames[32];
    const int n = backtrace(frames, 32);
    int i = 0;
    while (i < n && frames[i] != caller)
        ++i;
    if (i == n)
        return true;  // the stack walk did not find it: by the caller, as without the walk
    for (; i < n; ++i) {
        if (!in_program(frames[i]))
            return false;
        if (!in_exported(frames[i]))
            return true;
    }
    return true;
}
inline void count_caller(const void* caller)
{
    bool ours = in_program(caller);
    if (ours && sByStack.load(std::memory_order_relaxed) && !tWalking) {
        tWalking = true;
        ours = ours_by_stack(caller);
        tWalking = false;
    }
    if (ours)
        sAllocations.fetch_add(1, std::memory_order_relaxed);
    else
        sDriverAllocations.fetch_add(1, std::memory_order_relaxed);
}
/// Attribution by the stack on or off (see the top of this file).
inline void AttributeByStack(bool on)
{
    if (on) {
        void* warm[2];
        backtrace(warm, 2);  // its first call loads the unwinder, which allocates
    }
    sByStack.store(on, std::memory_order_relaxed);
}
inline void count_new(const void* caller) { count_caller(caller); }
inline void* raw_malloc(std::size_t n) { return __libc_malloc(n); }
inline void raw_free(void* p) { __libc_free(p); }
}  // namespace tp_alloc

extern "C" {
void* malloc(std::size_t n)
{
    tp_alloc::count_caller(__builtin_return_address(0));
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size)
{
    tp_alloc::count_caller(__builtin_return_address(0));
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n)
{
    tp_alloc::count_caller(__builtin_return_address(0));
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}
#else
namespace tp_alloc {
inline void AttributeByStack(bool) {}
inline void count_new(const void*) { sAllocations.fetch_add(1, std::memory_order_relaxed); }
inline void* raw_malloc(std::size_t n) { return std::malloc(n); }
inline void raw_free(void* p) { std::free(p); }
}  // namespace tp_alloc
#endif

namespace tp_alloc {
inline void* counted_new(std::size_t n, const void* caller)
{
    count_new(caller);
    if (void* p = raw_malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
inline void* counted_new_nothrow(std::size_t n, const void* caller) noexcept
{
    count_new(caller);
    return raw_malloc(n ? n : 1);
}
}  // namespace tp_alloc

void* operator new(std::size_t n) { return tp_alloc::counted_new(n, __builtin_return_address(0)); }
void* operator new[](std::size_t n) { return tp_alloc::counted_new(n, __builtin_return_address(0)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    return tp_alloc::counted_new_nothrow(n, __builtin_return_address(0));
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    return tp_alloc::counted_new_nothrow(n, __builtin_return_address(0));
}
void operator delete(void* p) noexcept { tp_alloc::raw_free(p); }
void operator delete(void* p, std::size_t) noexcept { tp_alloc::raw_free(p); }
void operator delete[](void* p) noexcept { tp_alloc::raw_free(p); }
void operator delete[](void* p, std::size_t) noexcept { tp_alloc::raw_free(p); }

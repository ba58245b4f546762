#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// ThreadSanitizer's runtime brings its own operator new; a build with it counts through the
// sanitizer's allocation hook instead of replacing the operator.
#if defined(__SANITIZE_THREAD__)
#define KORVA_COUNT_BY_HOOK 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KORVA_COUNT_BY_HOOK 1
#endif
#endif

#ifdef KORVA_COUNT_BY_HOOK
#include <sanitizer/allocator_interface.h>
#endif

namespace
{
thread_local size_t allocationsOnThisThread = 0;
thread_local int openScopes = 0;

#ifdef KORVA_COUNT_BY_HOOK
void onAllocation(const volatile void*, std::size_t)
{
    if (openScopes > 0)
        ++allocationsOnThisThread;
}
void onFree(const volatile void*) {}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks(onAllocation, onFree);
#else
void* countedAllocationOrNull(std::size_t size) noexcept
{
    if (openScopes > 0)
        ++allocationsOnThisThread;
    return std::malloc(size == 0 ? 1 : size);
}

void* countedAllocation(std::size_t size)
{
    if (void* p = countedAllocationOrNull(size))
        return p;
    throw std::bad_alloc();
}
#endif
} // namespace

#ifndef KORVA_COUNT_BY_HOOK
// Every form of new and delete is replaced, the non-throwing ones included (the standard
// library's temporary buffers use them): a mix of these and the runtime's own would hand
// memory from one allocator to the other.
void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocationOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocationOrNull(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

namespace kf::test
{

AllocationScope::AllocationScope() : start(allocationsOnThisThread) { ++openScopes; }
AllocationScope::~AllocationScope() { --openScopes; }
size_t AllocationScope::count() const { return allocationsOnThisThread - start; }

} // namespace kf::test

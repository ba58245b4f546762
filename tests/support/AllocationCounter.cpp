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
void* countedAllocation(std::size_t size)
{
    if (openScopes > 0)
        ++allocationsOnThisThread;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
#endif
} // namespace

#ifndef KORVA_COUNT_BY_HOOK
void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace kf::test
{

AllocationScope::AllocationScope() : start(allocationsOnThisThread) { ++openScopes; }
AllocationScope::~AllocationScope() { --openScopes; }
size_t AllocationScope::count() const { return allocationsOnThisThread - start; }

} // namespace kf::test

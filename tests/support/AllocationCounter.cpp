#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local size_t allocationsOnThisThread = 0;
thread_local int openScopes = 0;

void* countedAllocation(std::size_t size)
{
    if (openScopes > 0)
        ++allocationsOnThisThread;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace kf::test
{

AllocationScope::AllocationScope() : start(allocationsOnThisThread) { ++openScopes; }
AllocationScope::~AllocationScope() { --openScopes; }
size_t AllocationScope::count() const { return allocationsOnThisThread - start; }

} // namespace kf::test

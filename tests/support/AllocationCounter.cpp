#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local size_t allocationsOnThisThread = 0;
thread_local int openScopes = 0;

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
} // namespace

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

namespace kf::test
{

AllocationScope::AllocationScope() : start(allocationsOnThisThread) { ++openScopes; }
AllocationScope::~AllocationScope() { --openScopes; }
size_t AllocationScope::count() const { return allocationsOnThisThread - start; }

} // namespace kf::test

#pragma once

#include <cstddef>

namespace kf::test
{

// Counts heap allocations made by the calling thread while a scope is open. The test binary
// replaces the global operator new to count; nothing else changes.
class AllocationScope
{
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    size_t count() const;

private:
    size_t start;
};

} // namespace kf::test

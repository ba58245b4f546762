#include "engine/SimdDispatch.h"

#include <atomic>

namespace kf
{

namespace
{

SimdLevel detectLevel() noexcept
{
#if KF_HAS_AVX2_PATH
    // (The compiler's checks include the operating system's support for the wider registers.)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq"))
        return SimdLevel::avx512;
    if (__builtin_cpu_supports("avx2"))
        return SimdLevel::avx2;
#endif
    return SimdLevel::baseline;
}

// Set on first use, so code that runs during static initialisation sees it too.
std::atomic<SimdLevel>& levelSwitch() noexcept
{
    static std::atomic<SimdLevel> level{cpuSimdLevel()};
    return level;
}

} // namespace

SimdLevel cpuSimdLevel() noexcept
{
    static const SimdLevel level = detectLevel();
    return level;
}

SimdLevel useSimdLevel(SimdLevel highest) noexcept
{
    const SimdLevel level = highest < cpuSimdLevel() ? highest : cpuSimdLevel();
    levelSwitch().store(level, std::memory_order_relaxed);
    return level;
}

SimdLevel simdLevel() noexcept
{
    return levelSwitch().load(std::memory_order_relaxed);
}

} // namespace kf

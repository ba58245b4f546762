#include "engine/SimdDispatch.h"

#include <atomic>

namespace kf
{

namespace
{

bool detectAvx2() noexcept
{
#if KF_HAS_AVX2_PATH
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

// Set on first use, so code that runs during static initialisation sees it too.
std::atomic<bool>& wideSwitch() noexcept
{
    static std::atomic<bool> on{cpuHasAvx2()};
    return on;
}

} // namespace

bool cpuHasAvx2() noexcept
{
    static const bool has = detectAvx2();
    return has;
}

bool useWideCode(bool allowed) noexcept
{
    const bool on = allowed && cpuHasAvx2();
    wideSwitch().store(on, std::memory_order_relaxed);
    return on;
}

bool wideCodeRuns() noexcept
{
    return wideSwitch().load(std::memory_order_relaxed);
}

} // namespace kf

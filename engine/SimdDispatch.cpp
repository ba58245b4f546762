#include "engine/SimdDispatch.h"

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

} // namespace

bool cpuHasAvx2() noexcept
{
    static const bool has = detectAvx2();
    return has;
}

} // namespace kf

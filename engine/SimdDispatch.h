#pragma once

// Choosing wider vector code at run time. Hot loops are written once as inline code and
// compiled for several instruction sets: the baseline, AVX2 and (for the panner's block code)
// AVX-512, where the compiler can target them. The processor decides once which copy runs.
//
// No copy uses fused multiply-add (the engine is built with contraction off, since the AVX-512
// target would otherwise fuse), so all give the same bits: the output never depends on the
// machine that renders it.

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define KF_HAS_AVX2_PATH 1
#define KF_TARGET_AVX2 __attribute__((target("avx2")))
#define KF_TARGET_AVX512 __attribute__((target("avx512f,avx512vl,avx512bw,avx512dq")))
#define KF_FORCE_INLINE inline __attribute__((always_inline))
#else
#define KF_HAS_AVX2_PATH 0
#define KF_TARGET_AVX2
#define KF_TARGET_AVX512
#if defined(_MSC_VER)
#define KF_FORCE_INLINE __forceinline
#else
#define KF_FORCE_INLINE inline
#endif
#endif

namespace kf
{

// The instruction sets of the copies, in rising order.
enum class SimdLevel
{
    baseline,
    avx2,
    avx512,
};

// The highest level the processor (and its operating system) and the build support.
SimdLevel cpuSimdLevel() noexcept;

// The level the engine runs now: by default the processor's. Tests lower it to compare the
// copies. useSimdLevel runs at most `highest` and returns the level now running.
SimdLevel useSimdLevel(SimdLevel highest) noexcept;
SimdLevel simdLevel() noexcept;

} // namespace kf

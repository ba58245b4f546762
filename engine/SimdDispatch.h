#pragma once

// Choosing wider vector code at run time. Hot loops are written once as inline code and
// compiled twice: for the baseline instruction set and, where the compiler can target it,
// for AVX2. The processor decides once which copy runs.
//
// Neither copy uses fused multiply-add, so both give the same bits: the output never depends
// on the machine that renders it.

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define KF_HAS_AVX2_PATH 1
#define KF_TARGET_AVX2 __attribute__((target("avx2")))
#define KF_FORCE_INLINE inline __attribute__((always_inline))
#else
#define KF_HAS_AVX2_PATH 0
#define KF_TARGET_AVX2
#if defined(_MSC_VER)
#define KF_FORCE_INLINE __forceinline
#else
#define KF_FORCE_INLINE inline
#endif
#endif

namespace kf
{

// True when the AVX2 copies may run on this processor (and the build has them).
bool cpuHasAvx2() noexcept;

// Whether the AVX2 copies run now: by default wherever the processor has them. Tests switch
// to the baseline copies to compare the two. Returns whether AVX2 code now runs.
bool useWideCode(bool allowed) noexcept;
bool wideCodeRuns() noexcept;

} // namespace kf

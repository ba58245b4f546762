#include "engine/FmTables.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace kf
{

namespace detail
{
FmTableData gFmTables;
} // namespace detail

namespace
{

// One table step is 1/1024 octave.
const double kStepRatio = std::pow(2.0, 1.0 / 1024.0);

int32_t roundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

void buildFreqTable(std::array<int32_t, kFreqTableSize>& t)
{
    // b0 = 2^44 / 48000: the frequency word of 2^20 Hz at 48 kHz before freqLookup's
    // final shift. The running value stays in double; each entry is rounded on its own.
    double b = 17592186044416.0 / kDesignSampleRate;
    for (int i = 0; i < kFreqTableSize; ++i)
    {
        t[static_cast<std::size_t>(i)] = roundHalfUp(b);
        b *= kStepRatio;
    }
}

void buildSineTable(std::array<int32_t, 2 * kSinTableSize>& t)
{
    // Rotation by 2π/1024 in Q30, 64-bit integer arithmetic, rounding each step. The
    // first half comes from the rotation; the second half is its negation.
    constexpr int64_t kS = 6588356;    // round(sin(2π/1024) × 2^30)
    constexpr int64_t kC = 1073721611; // round(cos(2π/1024) × 2^30)
    constexpr int64_t kHalf30 = int64_t{1} << 29;
    constexpr int kHalf = kSinTableSize / 2;

    int32_t value[kSinTableSize];
    int64_t c = int64_t{1} << 30;
    int64_t s = 0;
    for (int k = 0; k < kHalf; ++k)
    {
        value[k] = static_cast<int32_t>((s + 32) >> 6); // Q30 → Q24, rounded
        value[k + kHalf] = -value[k];
        const int64_t c2 = (c * kC - s * kS + kHalf30) >> 30;
        const int64_t s2 = (c * kS + s * kC + kHalf30) >> 30;
        c = c2;
        s = s2;
    }
    for (int k = 0; k < kSinTableSize; ++k)
    {
        // The last delta closes the cycle on value[0] = 0.
        const int32_t next = k + 1 < kSinTableSize ? value[k + 1] : 0;
        t[static_cast<std::size_t>(2 * k)] = next - value[k];
        t[static_cast<std::size_t>(2 * k + 1)] = value[k];
    }
}

void buildExp2Table(std::array<int32_t, 2 * kExp2TableSize>& t)
{
    int32_t value[kExp2TableSize];
    double e = 1073741824.0; // 2^30
    for (int i = 0; i < kExp2TableSize; ++i)
    {
        value[i] = roundHalfUp(e);
        e *= kStepRatio;
    }
    for (int i = 0; i + 1 < kExp2TableSize; ++i)
    {
        t[static_cast<std::size_t>(2 * i)] = value[i + 1] - value[i];
        t[static_cast<std::size_t>(2 * i + 1)] = value[i];
    }
    // The table closes on 2^31, which only fits the unsigned difference (1453143).
    const uint32_t closing = 0x80000000u - static_cast<uint32_t>(value[kExp2TableSize - 1]);
    t[2 * kExp2TableSize - 2] = static_cast<int32_t>(closing);
    t[2 * kExp2TableSize - 1] = value[kExp2TableSize - 1];
}

std::once_flag gBuildOnce;

} // namespace

void buildFmTables()
{
    std::call_once(gBuildOnce, [] {
        buildFreqTable(detail::gFmTables.freq);
        buildSineTable(detail::gFmTables.sine);
        buildExp2Table(detail::gFmTables.exp2);
    });
}

int32_t rateRatioFor(double sampleRate) noexcept
{
    if (!std::isfinite(sampleRate) || sampleRate <= 0.0)
        return kRateRatioUnity;
    const double r = kDesignSampleRate / sampleRate * 65536.0 + 0.5;
    if (r >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(r);
}

int32_t freqLookup(int32_t x) noexcept
{
    // Defined range: x >> 24 ≤ 20. Larger arguments saturate at the top of that octave.
    constexpr int32_t kMaxArg = 21 * kLogOctave - 1;
    if (x > kMaxArg)
        x = kMaxArg;
    const int shift = 20 - (x >> 24); // 0 and up after the limit above
    if (shift > 31)
        return 0; // every table value is below 2^31, so it shifts out entirely

    const auto& t = detail::gFmTables.freq;
    const auto i = static_cast<std::size_t>((x >> 14) & 1023);
    const int64_t frac = x & 0x3FFF;
    const int64_t delta = static_cast<int64_t>(t[i + 1]) - t[i];
    const int32_t y = t[i] + static_cast<int32_t>((delta * frac) >> 14);
    return y >> shift;
}

int32_t exp2Lookup(int32_t x) noexcept
{
    // Callers keep x >> 24 within −24..6. Above it the gain saturates at the value of the
    // largest operator argument; far below it the result is 0 (shift ≥ 31).
    constexpr int32_t kMaxArg = 7 * kLogOctave - 1;
    if (x > kMaxArg)
        x = kMaxArg;
    const int shift = 6 - (x >> 24);
    if (shift > 31)
        return 0;

    const int32_t* pair = detail::gFmTables.exp2.data() + 2 * ((x >> 14) & 1023);
    const int64_t frac = x & 0x3FFF;
    const int32_t y = pair[1] + static_cast<int32_t>((static_cast<int64_t>(pair[0]) * frac) >> 14);
    return y >> shift;
}

} // namespace kf

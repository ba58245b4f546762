#pragma once

#include <algorithm>
#include <cstdint>

namespace kf::test
{

// The 48-bit linear congruential generator the placement code relies on, written out by hand
// so that tests can check juce::Random against it: seed = (seed * 0x5DEECE66D + 11) mod 2^48,
// output = seed >> 16 as a 32-bit integer.
struct HandLcg
{
    static constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr std::uint64_t kMask = (1ULL << 48) - 1;

    std::uint64_t seed;

    std::uint32_t next()
    {
        seed = (seed * kMultiplier + 11) & kMask;
        return static_cast<std::uint32_t>(seed >> 16);
    }

    // A draw: the output as unsigned over 2^32, at most 0.99999988 (the largest float below 1).
    float draw()
    {
        const float v = static_cast<float>(next()) / 4294967296.0f;
        return std::min(v, 0.99999988f);
    }

    // A coin: bit 30 of the output.
    bool coin() { return (next() & 0x40000000u) != 0; }

    // The seed whose next step lands exactly on `target` (the generator is invertible because
    // the multiplier is odd).
    static std::uint64_t seedBefore(std::uint64_t target)
    {
        std::uint64_t inverse = kMultiplier; // Newton's iteration doubles the correct bits
        for (int i = 0; i < 6; ++i)
            inverse *= 2 - kMultiplier * inverse;
        return ((target - 11) * inverse) & kMask;
    }
};

} // namespace kf::test

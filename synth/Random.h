#pragma once

#include <cstdint>
#include <limits>

namespace kf
{

// The placement layer's pseudo-random generator: a 48-bit linear congruential generator,
// seed = (seed x 0x5DEECE66D + 11) mod 2^48, each step yielding bits 16..47 of the new seed.
// The seeded sequences are part of the sound (SCATTER places, the phrases' motion phases), so
// the arithmetic, the draws and their order must never change. It is the same generator, step
// for step, as the framework's Random, which the instrument used before it had its own.
class Random
{
public:
    explicit Random(std::int64_t seedValue) noexcept { setSeed(seedValue); }

    void setSeed(std::int64_t seedValue) noexcept { seed = static_cast<std::uint64_t>(seedValue); }

    // The next 32 bits, as a signed word.
    int nextInt() noexcept
    {
        seed = (seed * kMultiplier + kIncrement) & kMask;
        return static_cast<int>(static_cast<std::uint32_t>(seed >> 16));
    }

    // A draw in [0, 1): the 32 bits as unsigned over 2^32. The top outputs round to 1.0f as a
    // float and are given the largest float below 1 instead.
    float nextFloat() noexcept
    {
        const float result = static_cast<float>(static_cast<std::uint32_t>(nextInt())) / 4294967296.0f;
        return result == 1.0f ? kLargestBelowOne : result;
    }

    // A coin: bit 30 of the next output.
    bool nextBool() noexcept { return (nextInt() & 0x40000000) != 0; }

private:
    static constexpr std::uint64_t kMultiplier = 0x5DEECE66DULL;
    static constexpr std::uint64_t kIncrement = 11;
    static constexpr std::uint64_t kMask = (1ULL << 48) - 1;
    static constexpr float kLargestBelowOne = 1.0f - std::numeric_limits<float>::epsilon();

    std::uint64_t seed = 0;
};

} // namespace kf

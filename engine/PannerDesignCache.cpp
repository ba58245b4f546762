/*
 * Finds head-shadow filters and delay glides by the bits of their inputs, computing only those not
 * held. Both public calls pack their arguments into a key and give find a callback, which runs on
 * a replaced entry when no way of the key's set matches. Each kind of result has its own table, so
 * their keys never mix.
 */
#include "engine/PannerDesignCache.h"

#include <cstring>
#include <type_traits>

namespace kf
{

namespace
{

// Comparing bits keeps 0.0 and -0.0 apart and lets a NaN match itself, unlike == on the values.
template <typename T> auto bitsOf(T v)
{
    static_assert(sizeof(T) == 4 || sizeof(T) == 8, "float or double");
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    Bits u = 0;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// Mixes the key words into a set index.
uint32_t hashKey(uint32_t a, uint32_t b, uint64_t c, int32_t d)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= static_cast<uint32_t>(c ^ c >> 32) * 0xC2B2AE3Du ^ static_cast<uint32_t>(d);
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 13;
    return h;
}

} // namespace

template <typename Value>
template <typename Fill>
const Value& PannerDesignCache::Table<Value>::find(const Key& key, Fill&& fill)
{
    const auto s = static_cast<size_t>(hashKey(key.a, key.b, key.c, key.d) & (kSets - 1));
    Set& set = sets[s];
    for (int w = 0; w < kWays; ++w)
        if ((set.used >> w & 1) != 0 && set.keys[static_cast<size_t>(w)] == key)
            return values[s * kWays + static_cast<size_t>(w)];

    // A hit leaves next alone, so ways are replaced in order of insertion (0, 1, 2, 3, 0), however
    // recently one was read.
    const int w = set.next;
    set.next = static_cast<uint8_t>((w + 1) % kWays);
    set.used = static_cast<uint8_t>(set.used | 1 << w);
    set.keys[static_cast<size_t>(w)] = key;
    Value& v = values[s * kWays + static_cast<size_t>(w)];
    // The slot still holds the replaced entry's value, so fill must overwrite all of it.
    fill(v);
    return v;
}

const NotePanner::Taps& PannerDesignCache::shadow(float theta, float sampleRate)
{
    return shadows.find({bitsOf(theta), bitsOf(sampleRate), 0, 0},
                        [&](NotePanner::Taps& v) { v = NotePanner::designShadow(theta, sampleRate); });
}

const NotePanner::DelayGlide& PannerDesignCache::glideDelays(float fromX, float toX, double sampleRate,
                                                             int maxDelay)
{
    return glides.find(
        {bitsOf(fromX), bitsOf(toX), bitsOf(sampleRate), maxDelay}, [&](NotePanner::DelayGlide& v)
        { NotePanner::glideDelays(fromX, toX, sampleRate, maxDelay, v.left.data(), v.right.data()); });
}

} // namespace kf

#include "engine/PannerDesignCache.h"

#include <cmath>
#include <cstring>

namespace kf
{

namespace
{

uint32_t bitsOf(float v)
{
    uint32_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    return u;
}

// Mixes the two key words into a set index.
uint32_t hashKey(uint32_t a, uint32_t b)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 13;
    return h;
}

} // namespace

template <typename Fill>
const PannerDesignCache::Values& PannerDesignCache::Table::find(uint32_t a, uint32_t b, Fill&& fill)
{
    const auto s = static_cast<size_t>(hashKey(a, b) & (kSets - 1));
    Set& set = sets[s];
    for (int w = 0; w < kWays; ++w)
        if ((set.used >> w & 1) != 0 && set.a[static_cast<size_t>(w)] == a &&
            set.b[static_cast<size_t>(w)] == b)
            return values[s * kWays + static_cast<size_t>(w)];

    const int w = set.next;
    set.next = static_cast<uint8_t>((w + 1) % kWays);
    set.used = static_cast<uint8_t>(set.used | 1 << w);
    set.a[static_cast<size_t>(w)] = a;
    set.b[static_cast<size_t>(w)] = b;
    Values& v = values[s * kWays + static_cast<size_t>(w)];
    fill(v);
    return v;
}

const NotePanner::Taps& PannerDesignCache::shadow(float theta, float sampleRate)
{
    return shadows.find(bitsOf(theta), bitsOf(sampleRate),
                        [&](Values& v) { v = NotePanner::designShadow(theta, sampleRate); });
}

const PannerDesignCache::Values& PannerDesignCache::glideSines(float fromX, float toX, const float* theta)
{
    return glides.find(bitsOf(fromX), bitsOf(toX),
                       [&](Values& v)
                       {
                           for (int j = 0; j < kValues; ++j)
                               v[static_cast<size_t>(j)] = std::sin(theta[j]);
                       });
}

} // namespace kf

#pragma once

#include "engine/NotePanner.h"

#include <array>
#include <cstdint>

namespace kf
{

// Shares the panners' costly per-block work between notes that move together. The head-shadow
// filter depends only on the angle and the sample rate, and the interaural delays of a glide
// only on the block's start and end positions and the rate; the notes of a phrase on a shared
// path, and the carriers that SPLIT places alike in different notes, ask for the same ones
// block after block. Results are found by the exact bit patterns of their inputs, so a cached
// result has the bits of a fresh one.
//
// Fixed size, allocated once with its owner; a full set of entries forgets its oldest one.
// Plain audio-thread data: one cache per synth, used only by that synth's panners. A returned
// reference stays valid until the next call.
class PannerDesignCache
{
public:
    // NotePanner::designShadow(theta, sampleRate).
    const NotePanner::Taps& shadow(float theta, float sampleRate);

    // NotePanner::glideDelays(fromX, toX, sampleRate, maxDelay).
    const NotePanner::DelayGlide& glideDelays(float fromX, float toX, double sampleRate, int maxDelay);

private:
    // 128 sets of 4 entries: room for the six carrier positions of every 32-sample block of a
    // 2048-sample host block, since each voice renders the whole host block before the next.
    static constexpr int kSets = 128;
    static constexpr int kWays = 4;

    struct Key
    {
        uint32_t a = 0, b = 0;
        uint64_t c = 0;
        int32_t d = 0;
        bool operator==(const Key& o) const { return a == o.a && b == o.b && c == o.c && d == o.d; }
    };

    struct Set
    {
        std::array<Key, kWays> keys{};
        uint8_t used = 0; // bit w: way w holds an entry
        uint8_t next = 0; // the way to replace next
    };

    template <typename Value> struct Table
    {
        std::array<Set, kSets> sets{};
        std::array<Value, kSets * kWays> values{};

        // The value for `key`; on a miss `fill` computes it into a replaced entry.
        template <typename Fill> const Value& find(const Key& key, Fill&& fill);
    };

    Table<NotePanner::Taps> shadows;
    Table<NotePanner::DelayGlide> glides;
};

} // namespace kf

#pragma once

#include "engine/NotePanner.h"

#include <array>
#include <cstdint>

namespace kf
{

// Shares the panners' costly per-block work between notes that move together. The head-shadow
// filter depends only on the angle and the sample rate, and the sines of an interaural-delay
// glide only on the block's start and end positions; the notes of a phrase on a shared path,
// and the carriers that SPLIT places alike in different notes, ask for the same ones block
// after block. Results are found by the exact bit patterns of their inputs, so a cached result
// has the bits of a fresh one.
//
// Fixed size, allocated once with its owner; a full set of entries forgets its oldest one.
// Plain audio-thread data: one cache per synth, used only by that synth's panners.
class PannerDesignCache
{
public:
    static constexpr int kValues = NotePanner::kBlockSize;
    static_assert(NotePanner::kTaps == NotePanner::kBlockSize, "taps and glide sines share one entry size");
    using Values = std::array<float, kValues>;

    // NotePanner::designShadow(theta, sampleRate).
    const NotePanner::Taps& shadow(float theta, float sampleRate);

    // std::sin(theta[j]) for j = 0..31, where theta holds the angles of the glide from fromX to
    // toX as NotePanner::process computes them; the end positions are the key.
    const Values& glideSines(float fromX, float toX, const float* theta);

private:
    // 128 sets of 4 entries: room for the six carrier positions of every 32-sample block of a
    // 2048-sample host block, since each voice renders the whole host block before the next.
    static constexpr int kSets = 128;
    static constexpr int kWays = 4;

    struct Set
    {
        std::array<uint32_t, kWays> a{}, b{};
        uint8_t used = 0; // bit w: way w holds an entry
        uint8_t next = 0; // the way to replace next
    };

    struct Table
    {
        std::array<Set, kSets> sets{};
        std::array<Values, kSets * kWays> values{};

        // The values for the key (a, b); on a miss `fill` computes them into a replaced entry.
        template <typename Fill> const Values& find(uint32_t a, uint32_t b, Fill&& fill);
    };

    Table shadows, glides;
};

} // namespace kf

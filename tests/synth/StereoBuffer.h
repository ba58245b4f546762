/*
 * Holds two equally long float vectors plus an array of raw pointers to their first samples, which
 * view() hands on with the channel count and length. Neither vector is resized after construction,
 * so the pointers keep matching the storage.
 */
#pragma once

#include "synth/AudioChannels.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kf::test
{

// Two channels of samples that a test owns, handed to the sound path as a view.
class StereoBuffer
{
public:
    explicit StereoBuffer(int numSamples)
        : data{std::vector<float>(static_cast<size_t>(numSamples)),
               std::vector<float>(static_cast<size_t>(numSamples))},
          pointers{data[0].data(), data[1].data()}
    {
    }

    // Delegating first gives the copy pointers into its own vectors; a memberwise copy would keep
    // pointing into the other buffer's samples.
    StereoBuffer(const StereoBuffer& other) : StereoBuffer(other.getNumSamples())
    {
        for (size_t ch = 0; ch < data.size(); ++ch)
            std::copy(other.data[ch].begin(), other.data[ch].end(), data[ch].begin());
    }
    StereoBuffer& operator=(const StereoBuffer&) = delete;

    AudioChannels view() const { return {pointers.data(), 2, getNumSamples()}; }
    int getNumSamples() const { return static_cast<int>(data[0].size()); }
    float getSample(int ch, int i) const { return data[static_cast<size_t>(ch)][static_cast<size_t>(i)]; }
    void setSample(int ch, int i, float v) { data[static_cast<size_t>(ch)][static_cast<size_t>(i)] = v; }
    void clear()
    {
        for (auto& channel : data)
            std::fill(channel.begin(), channel.end(), 0.0f);
    }

private:
    std::array<std::vector<float>, 2> data;
    // Must stay declared after data, since members initialise in declaration order.
    std::array<float*, 2> pointers;
};

} // namespace kf::test

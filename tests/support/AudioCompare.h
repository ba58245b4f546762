#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>

namespace kf::test
{

// Whether two renderings hold the same samples, bit for bit (a NaN equals itself here, and
// -0 differs from +0: a change in either is a change in what the code computed).
inline bool sameSamples(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples() || a.getNumChannels() != b.getNumChannels())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp(a.getReadPointer(ch), b.getReadPointer(ch), sizeof(float) * size_t(a.getNumSamples())) != 0)
            return false;
    return true;
}

} // namespace kf::test

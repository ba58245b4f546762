#pragma once

namespace kf
{

// A view of a block of audio owned elsewhere (the host's buffer, the processor's send, a test's
// vectors): one pointer per channel and the samples each holds. The sound path reads and
// writes through it and never owns or resizes audio.
struct AudioChannels
{
    float* const* channels = nullptr;
    int numChannels = 0;
    int numSamples = 0;

    float* channel(int ch) const { return ch >= 0 && ch < numChannels ? channels[ch] : nullptr; }
};

} // namespace kf

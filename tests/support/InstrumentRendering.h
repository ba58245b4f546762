#pragma once

// Rendering the whole instrument as a host drives it, and measuring what comes out: shared by the
// render tests of the processor.
#include "plugin/KorvaFmProcessor.h"

#include <cmath>
#include <vector>

namespace kf::test
{

// A MIDI message at a time in seconds.
struct TimedMidi
{
    double seconds;
    juce::MidiMessage message;
};

// Renders `seconds` of the processor in blocks of `block` samples, each message at its sample.
inline juce::AudioBuffer<float> renderMidi(kf::KorvaFmProcessor& p, double rate, int block,
                                           const std::vector<TimedMidi>& events, double seconds)
{
    const int total = static_cast<int>(std::lround(seconds * rate));
    juce::AudioBuffer<float> out(2, total);
    p.setPlayConfigDetails(0, 2, rate, block);
    p.prepareToPlay(rate, block);
    juce::AudioBuffer<float> buf(2, block);
    juce::MidiBuffer midi;
    for (int pos = 0; pos < total; pos += block)
    {
        const int n = std::min(block, total - pos);
        buf.setSize(2, n, false, false, true);
        midi.clear();
        for (const auto& e : events)
        {
            const auto at = static_cast<int>(std::lround(e.seconds * rate));
            if (at >= pos && at < pos + n)
                midi.addEvent(e.message, at - pos);
        }
        p.processBlock(buf, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom(ch, pos, buf, ch, 0, n);
    }
    return out;
}

// A voice with a single sine carrier (OP1 in algorithm 32), for clean pitch measurements.
inline juce::String sineVoiceHex()
{
    kf::VoiceParams v = kf::makeTemplateDefaults();
    v[kf::VoiceParams::algorithm] = 31;
    for (int c = 0; c < 6; ++c)
    {
        for (int s = 0; s < 3; ++s)
        {
            v.op(c, kf::VoiceParams::opRate1 + s) = 99;
            v.op(c, kf::VoiceParams::opLevel1 + s) = 99;
        }
        v.op(c, kf::VoiceParams::opRate1 + 3) = 60;
        v.op(c, kf::VoiceParams::opCoarse) = 1;
        v.op(c, kf::VoiceParams::opDetune) = 7;
        v.op(c, kf::VoiceParams::opOutputLevel) = c == 5 ? 99 : 0;
    }
    juce::String hex;
    for (int i = 0; i < kf::VoiceParams::kSize; ++i)
        hex += juce::String::toHexString(v.data()[i]).paddedLeft('0', 2);
    return hex;
}

// No placement offsets and no echo: one sine voice, in the middle.
inline void useCleanSound(kf::KorvaFmProcessor& p)
{
    p.applyValues({{"note_korva", 0.0f}, {"space", 0.0f}});
    p.getParameterState().state.setProperty(kf::stateprops::syxVoice, sineVoiceHex(), nullptr);
}

// The rising zero crossings of a signal, linearly interpolated, in samples.
inline std::vector<double> risingCrossings(const float* x, int n)
{
    std::vector<double> at;
    for (int i = 1; i < n; ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            at.push_back((i - 1) + x[i - 1] / (x[i - 1] - x[i]));
    return at;
}

// Frequency from the mean spacing of rising zero crossings.
inline double measureFrequency(const float* x, int n, double rate)
{
    const auto at = risingCrossings(x, n);
    return at.size() > 1 ? static_cast<double>(at.size() - 1) * rate / (at.back() - at.front()) : 0.0;
}

inline double centsBetween(double f, double reference)
{
    return 1200.0 * std::log2(f / reference);
}

inline float peak(const juce::AudioBuffer<float>& b, int from = 0, int count = -1)
{
    if (count < 0)
        count = b.getNumSamples() - from;
    return std::max(b.getMagnitude(0, from, count), b.getMagnitude(1, from, count));
}

inline bool sameSamples(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples() || a.getNumChannels() != b.getNumChannels())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample(ch, i) != b.getSample(ch, i))
                return false;
    return true;
}

} // namespace kf::test

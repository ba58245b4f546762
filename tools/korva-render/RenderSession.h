#pragma once

#include "plugin/KorvaFmProcessor.h"
#include "tools/korva-render/NoteEvents.h"

#include <functional>

namespace kf::render
{

// A play head that reports a fixed tempo and a running transport, as a host would.
class FixedTempoPlayHead : public juce::AudioPlayHead
{
public:
    explicit FixedTempoPlayHead(double bpmIn, double rateIn) : bpm(bpmIn), rate(rateIn) {}
    void setSamplePosition(juce::int64 pos) { samplePosition = pos; }
    juce::Optional<PositionInfo> getPosition() const override;

private:
    double bpm;
    double rate;
    juce::int64 samplePosition = 0;
};

struct RenderSettings
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    double bpm = 120.0;
    double tailSeconds = 2.0;
};

// Length of a render: (end of the last note + tail) x rate, rounded to the nearest sample.
juce::int64 renderLength(const EventList& events, const RenderSettings& settings);

// Receives each rendered block: the buffer and the number of valid samples in it.
using BlockSink = std::function<bool(const juce::AudioBuffer<float>&, int)>;

// Drives the processor exactly as a host does: prepare, then blocks with every MIDI event at
// its sample position, handing each block to `sink`. Stops early (returning false) when the
// sink does.
bool renderEvents(kf::KorvaFmProcessor& processor, const EventList& events, const RenderSettings& settings,
                  const BlockSink& sink);

// The whole render in memory, for short renders and tests.
juce::AudioBuffer<float> renderToBuffer(kf::KorvaFmProcessor& processor, const EventList& events,
                                        const RenderSettings& settings);

// Renders straight into a 32-bit float stereo WAV, through a temporary file so that a failure
// leaves no output behind.
bool renderToWav(kf::KorvaFmProcessor& processor, const EventList& events, const RenderSettings& settings,
                 const juce::File& file, juce::String& error);

// Writes into a 32-bit float stereo WAV (through a temporary file) whatever `produce` hands to
// the sink it is given; `produce` returns false when it could not finish.
bool writeWav(const juce::File& file, double sampleRate, const std::function<bool(const BlockSink&)>& produce,
              juce::String& error);

} // namespace kf::render

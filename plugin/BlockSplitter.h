#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kf
{

// Plays a block's MIDI events at their sample positions: renders the gap before each event,
// then hands the event over, and renders the rest of the block after the last one. Positions
// are limited to 0..numSamples, so early events count as 0 and late ones as the block's end;
// events at one position are handled in buffer order with nothing rendered between them.
//   render(start, count)            renders `count` samples from `start`
//   event(const uint8_t* data, int size)
template <typename RenderFn, typename EventFn>
void splitBlockAtEvents(const juce::MidiBuffer& midi, int numSamples, RenderFn&& render, EventFn&& event)
{
    int cursor = 0;
    for (const auto meta : midi)
    {
        const int position = juce::jlimit(0, numSamples, meta.samplePosition);
        if (position > cursor)
        {
            render(cursor, position - cursor);
            cursor = position;
        }
        event(meta.data, meta.numBytes);
    }
    if (cursor < numSamples)
        render(cursor, numSamples - cursor);
}

} // namespace kf

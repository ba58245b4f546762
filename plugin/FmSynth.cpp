/*
 * Decodes raw MIDI bytes into notes, pedal and wheel state. handleMidiEvent sorts each event by
 * its status byte and hands notes and the pedal to their own methods, while the wheel is stored
 * directly. renderRange moves the sample clock on and leaves both buffers untouched; resetVoices
 * puts the clock, note counter, wheel and pedal back to their start values.
 */
#include "plugin/FmSynth.h"

namespace kf
{

FmSynth::FmSynth() { resetVoices(); }

void FmSynth::prepare(double sr)
{
    sampleRate = sr > 0.0 ? sr : 48000.0;
}

void FmSynth::resetVoices()
{
    noteStarts = 0;
    phraseClock = 0;
    pitchBend = 8192;
    sustain = false;
}

void FmSynth::handleMidiEvent(const uint8_t* data, int size)
{
    if (data == nullptr || size < 1)
        return;
    const int status = data[0] & 0xF0;
    const int d1 = size > 1 ? (data[1] & 0x7F) : 0;
    const int d2 = size > 2 ? (data[2] & 0x7F) : 0;
    switch (status)
    {
    case 0x90:
        if (size < 3)
            return;
        // MIDI defines a note-on with velocity 0 as a note-off.
        if (d2 > 0)
            noteOn(d1, d2);
        else
            noteOff(d1);
        break;
    case 0x80:
        if (size >= 2)
            noteOff(d1);
        break;
    case 0xE0:
        // The low seven bits come first: d1 = 0 and d2 = 64 give 64 * 128 + 0 = 8192, the wheel's
        // centre.
        if (size >= 3)
            pitchBend = d2 * 128 + d1;
        break;
    case 0xB0:
        if (size < 3)
            return;
        if (d1 == 64)
            sustainChanged(d2 >= 64);
        else if (d1 == 120 || d1 == 123)
            releaseAll();
        break;
    default:
        break; // other controllers, program changes, aftertouch and system messages
    }
}

void FmSynth::sustainChanged(bool down) { sustain = down; }

void FmSynth::releaseAll() {}

void FmSynth::noteOn(int, int) { ++noteStarts; }

void FmSynth::noteOff(int) {}

void FmSynth::renderRange(juce::AudioBuffer<float>& output, int start, int count, juce::AudioBuffer<float>&)
{
    if (count <= 0 || output.getNumChannels() == 0)
        return;
    // No voices sound yet: the range stays as the processor cleared it.
    juce::ignoreUnused(start);
    phraseClock += count;
}

} // namespace kf

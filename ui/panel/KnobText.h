#pragma once

#include <juce_core/juce_core.h>

// The value texts the panel's knobs show (and edit with). Rounding is to the nearest integer
// with halves to even, as everywhere in the instrument.
namespace kf::ui::knobtext
{

double roundHalfEven(double v);

// The value rounded: every knob without a text of its own.
juce::String integer(double value);

// LFO RATE: with SYNC the note value it steps to ("1/16" … "2 BARS"); otherwise the period
// 1 / (0.1 × 200^(v / 100)) seconds as "10s", "1.4s" or "707ms".
juce::String lfoRate(double value, bool synced);

// VIBRATO in cents ("12ct"), TIMBRE in percent ("40%"), LFO DELAY in ms below a second and in
// seconds with one decimal from there ("1.5s").
juce::String vibrato(double value);
juce::String timbre(double value);
juce::String lfoDelay(double value);

// OUT in dB with a "+" above 0 ("+3", "0", "-12").
juce::String outGain(double value);

} // namespace kf::ui::knobtext

#pragma once

#include "synth/InstrumentSettings.h"

#include "state/StateProperties.h"

namespace kf
{

// The instrument settings as properties of the state tree's root (stateprops), so the host
// project keeps them (VST3 and LV2 share the one state). A setting at its default is not written
// at all: a project that never changed one saves the same state as before they existed, and a
// state saved before them reads as the defaults.

// The items of the two target settings as they are stored and as korva-render names them.
juce::String wheelTargetName(WheelTarget t);
juce::String pressureTargetName(PressureTarget t);
// Letter case ignored; false for a text that names no item.
bool parseWheelTarget(const juce::String& text, WheelTarget& out);
bool parsePressureTarget(const juce::String& text, PressureTarget& out);

// Reads the settings; anything missing or unreadable is its default.
InstrumentSettings readInstrumentSettings(const juce::ValueTree& root);
void writeInstrumentSettings(juce::ValueTree& root, const InstrumentSettings& settings);

} // namespace kf

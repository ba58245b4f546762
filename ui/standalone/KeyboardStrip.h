#pragma once

#include "ui/controls/TavemarkSelectButton.h"
#include "ui/standalone/ComputerKeyboard.h"
#include "ui/standalone/ExpressionStrip.h"
#include "ui/standalone/StripKeyboard.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace kf
{
class KorvaFmProcessor;
}

namespace kf::ui
{

// The Standalone's keyboard strip below the panel, laid out in fixed 900 x 120 coordinates and
// scaled with the panel: the pitch-bend and mod-wheel strips, the octave buttons with the
// octave and velocity readouts, the on-screen keys and a help line (which also says when the
// app has no audio output). Everything played here goes to the processor's live MIDI on channel
// 1: notes, pitch bend (0xE0) and the mod wheel (CC 1). The keys light from what the processor
// sounds, read every 33 ms from its editor snapshot.
class KeyboardStrip : public juce::Component, private juce::MidiKeyboardState::Listener, private juce::Timer
{
public:
    static constexpr int kWidth = 900, kHeight = 120;
    static constexpr int kChannel = 1;

    explicit KeyboardStrip(KorvaFmProcessor& processor);
    ~KeyboardStrip() override;

    // The computer keyboard this strip plays from; its owner attaches it to the window.
    ComputerKeyboard& getComputerKeyboard() noexcept { return computerKeys; }
    StripKeyboard& getKeys() noexcept { return keys; }
    ExpressionStrip& getBend() noexcept { return bend; }
    ExpressionStrip& getModWheel() noexcept { return modWheel; }
    juce::Button& getOctaveDown() noexcept { return octaveDown; }
    juce::Button& getOctaveUp() noexcept { return octaveUp; }
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }

    // The warning the help line shows on its right (empty: none).
    void setStatus(const juce::String& text);
    const juce::String& getStatus() const noexcept { return status; }
    // What the help line shows on its left now.
    const juce::String& getHelpLine() const noexcept { return helpLine; }

    // Reads what sounds and lights the keys (the timer's work, callable by tests).
    void refreshSounding();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

private:
    void handleNoteOn(juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void handleNoteOff(juce::MidiKeyboardState*, int channel, int note, float velocity) override;
    void timerCallback() override;
    void send(juce::uint8 status, int data1, int data2);
    void octaveChanged();
    void showHelpFor(const juce::Component* c);

    KorvaFmProcessor& processor;
    juce::MidiKeyboardState keyboardState;
    ComputerKeyboard computerKeys;
    ExpressionStrip bend;
    ExpressionStrip modWheel;
    tavemark::TavemarkSelectButton octaveDown;
    tavemark::TavemarkSelectButton octaveUp;
    StripKeyboard keys;
    juce::String status, helpLine;
    bool english;
    bool windowHadFocus = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KeyboardStrip)
};

} // namespace kf::ui

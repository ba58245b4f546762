#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <bitset>

namespace kf::ui
{

// The on-screen keys, drawn with the theme. Clicking and dragging plays through the keyboard
// state (the framework's glissando and velocity rules: the nearer the front edge of a key, the
// louder). A key lights while the mouse holds it and while the instrument sounds its note
// (setSounding), so notes from a MIDI device or the computer keyboard light too. The keys take
// no keyboard focus and answer no key presses: the computer keyboard is the window's.
class StripKeyboard : public juce::MidiKeyboardComponent
{
public:
    static constexpr int kVisibleKeys = 61; // five octaves and the top C

    explicit StripKeyboard(juce::MidiKeyboardState& state);

    // Shows the 61 keys from a C up.
    void showFrom(int lowestC);
    // The notes the instrument sounds now; repaints only when they changed.
    void setSounding(const std::bitset<128>& notes);
    bool isLit(int note) const noexcept
    {
        return note >= 0 && note < 128 && sounding[static_cast<size_t>(note)];
    }

protected:
    void drawWhiteNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                       juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                       juce::Colour noteFillColour) override;
    juce::String getWhiteNoteText(int note) override;

private:
    void layoutKeys();
    void resized() override;

    std::bitset<128> sounding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripKeyboard)
};

} // namespace kf::ui

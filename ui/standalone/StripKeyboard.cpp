/*
 * Adapts the framework's MIDI keyboard to a fixed span of 61 keys that fills the component's
 * width, and draws the keys in the theme's colours. Presses go through the shared keyboard state,
 * while setSounding brings in the notes the instrument plays; either one lights a key. showFrom
 * moves the span, and layoutKeys fits the key width to the current size.
 */
#include "ui/standalone/StripKeyboard.h"

#include "ui/theme/TavemarkTheme.h"

namespace kf::ui
{

namespace theme = tavemark::TavemarkTheme;

namespace
{
// Five octaves of 7 white keys and the top C: 5 * 7 + 1 = 36.
constexpr int kWhiteKeysShown = 36; // of the 61 keys
} // namespace

StripKeyboard::StripKeyboard(juce::MidiKeyboardState& state)
    : juce::MidiKeyboardComponent(state, juce::MidiKeyboardComponent::horizontalKeyboard)
{
    setComponentID("keys");
    setName("keys");
    // The framework maps computer keys to notes by default; ComputerKeyboard does that job here,
    // so the mappings go.
    clearKeyMappings();
    setWantsKeyboardFocus(false);
    setScrollButtonsVisible(false);
    // With true, the height of the click within the key scales the velocity, up to this maximum of
    // 1.0.
    setVelocity(1.0f, true);
    setOctaveForMiddleC(4);
    setBlackNoteLengthProportion(0.62f);
    // The framework paints the gaps between the keys in the white keys' colour.
    setColour(whiteNoteColourId, theme::markEdge);
    setColour(shadowColourId, juce::Colours::transparentBlack);
    setColour(keySeparatorLineColourId, juce::Colours::transparentBlack);
    showFrom(36);
}

void StripKeyboard::showFrom(int lowestC)
{
    // The top key must stay within note 127, so the lowest start is limited to 67: a request for
    // 72 would show 67..127.
    const int low = juce::jlimit(0, 127 - (kVisibleKeys - 1), lowestC);
    // The range must move first, because setLowestVisibleKey limits its note to the available
    // range.
    setAvailableRange(low, low + kVisibleKeys - 1);
    setLowestVisibleKey(low);
    layoutKeys();
    repaint();
}

void StripKeyboard::layoutKeys()
{
    // Before the first layout the width is 0, which would give an invalid key width. At 726 wide
    // each white key gets about 20.17.
    if (getWidth() > 0)
        setKeyWidth(static_cast<float>(getWidth()) / static_cast<float>(kWhiteKeysShown));
}

void StripKeyboard::resized()
{
    // The key width is set first because the framework's layout works from it.
    layoutKeys();
    juce::MidiKeyboardComponent::resized();
}

void StripKeyboard::setSounding(const std::bitset<128>& notes)
{
    // The strip's timer calls this on every tick; the comparison saves repainting unchanged keys.
    if (notes == sounding)
        return;
    sounding = notes;
    repaint();
}

juce::String StripKeyboard::getWhiteNoteText(int note)
{
    // Only the Cs carry a name: with middle C as C4, note 60 reads "C4" and 36 reads "C2".
    return note % 12 == 0 ? juce::MidiMessage::getMidiNoteName(note, true, true, 4) : juce::String();
}

void StripKeyboard::drawWhiteNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                  bool isOver, juce::Colour, juce::Colour)
{
    const bool lit = isDown || isLit(note);
    // Half a pixel off each side leaves a one-pixel gap between neighbours, where the background
    // set through whiteNoteColourId shows. A lit key ignores the hover colour.
    const auto key = area.reduced(0.5f, 0.0f).withTrimmedBottom(1.0f);
    if (lit)
        g.setGradientFill(juce::ColourGradient::vertical(theme::accentLime.darker(0.15f), key.getY(),
                                                         theme::accentLime, key.getBottom()));
    else
        g.setGradientFill(juce::ColourGradient::vertical(
            theme::keyIvoryShade, key.getY(), isOver ? theme::menuText : theme::keyIvory, key.getBottom()));
    g.fillRoundedRectangle(key, 2.0f);

    const auto text = getWhiteNoteText(note);
    if (text.isNotEmpty())
    {
        g.setColour(lit ? theme::markEdge : theme::textDim);
        g.setFont(theme::monoFont(10.0f));
        g.drawText(text, key.withTrimmedBottom(3.0f), juce::Justification::centredBottom, false);
    }
}

void StripKeyboard::drawBlackNote(int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown,
                                  bool isOver, juce::Colour)
{
    const bool lit = isDown || isLit(note);
    const auto key = area.reduced(0.5f, 0.0f);
    if (lit)
        g.setGradientFill(juce::ColourGradient::vertical(theme::litTop, key.getY(),
                                                         theme::accentLime.darker(0.3f), key.getBottom()));
    else
        g.setGradientFill(
            juce::ColourGradient::vertical(isOver ? theme::buttonTop.brighter(0.2f) : theme::buttonTop,
                                           key.getY(), theme::buttonBottom, key.getBottom()));
    g.fillRoundedRectangle(key, 2.0f);
    // Black keys lie on top of the white ones, so an outline sets them apart instead of a gap.
    g.setColour(theme::markEdge);
    g.drawRoundedRectangle(key, 2.0f, 1.0f);
}

} // namespace kf::ui

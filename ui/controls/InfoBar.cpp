/*
 * Chooses one text at a time and draws it beside a status dot. A running message comes first, then
 * the inactive text, then the help for the hovered id, with the default text as fallback. Setters
 * store their state at once but leave the displayed text alone while a message shows; the timer
 * then ends the message and updateText picks from whatever is current.
 */
#include "ui/controls/InfoBar.h"

#include "ui/theme/TavemarkTheme.h"

namespace tavemark
{

namespace
{
juce::Font initialFont()
{
#if JUCE_MAJOR_VERSION >= 8
    return juce::Font(juce::FontOptions(11.5f));
#else
    return juce::Font(11.5f);
#endif
}
} // namespace

InfoBar::InfoBar(TextForId helpText, Text defaultTextProvider, Text inactiveTextProvider)
    : helpTextForId(std::move(helpText)),
      defaultText(std::move(defaultTextProvider)),
      inactiveText(std::move(inactiveTextProvider)),
      font(initialFont())
{
    // The bar lets the mouse through, so it never becomes the component under the pointer itself.
    setInterceptsMouseClicks(false, false);
}

void InfoBar::setHoverId(const juce::String& id)
{
    if (id == currentId)
        return;
    currentId = id;
    if (messageShowing)
        return; // shown when the message's time is over
    updateText();
    repaint();
}

void InfoBar::showMessage(const juce::String& text, Message kind, int holdMs)
{
    messageShowing = true;
    messageKind = kind;
    displayedText = text;
    // Starting a running timer restarts its countdown, so a second message gets its full time. A
    // hold of 0 or less becomes 1 ms.
    startTimer(juce::jmax(1, holdMs));
    repaint();
}

void InfoBar::timerCallback()
{
    // A JUCE timer repeats until stopped; a message needs one call.
    stopTimer();
    messageShowing = false;
    updateText();
    repaint();
}

void InfoBar::setFont(const juce::Font& newFont)
{
    font = newFont;
    repaint();
}

void InfoBar::setActive(bool shouldBeActive)
{
    if (active == shouldBeActive)
        return;
    active = shouldBeActive;
    if (messageShowing)
        return;
    updateText();
    repaint();
}

void InfoBar::updateText()
{
    const auto fallback = [this] { return defaultText ? defaultText() : juce::String(); };
    if (!active)
    {
        displayedText = inactiveText ? inactiveText() : juce::String();
        return;
    }
    if (currentId.isEmpty())
    {
        displayedText = fallback();
        return;
    }
    const auto text = helpTextForId ? helpTextForId(currentId) : juce::String();
    displayedText = text.isNotEmpty() ? text : fallback();
}

juce::Rectangle<int> InfoBar::textArea() const
{
    // Leaves 32 px on the left for the dot, 14 on the right and 4 above and below: 300 x 60 gives
    // 254 x 52.
    return {32, 4, juce::jmax(0, getWidth() - 46), juce::jmax(0, getHeight() - 8)};
}

void InfoBar::paint(juce::Graphics& g)
{
    // The constructor asks no provider, so the first text is fetched here. A message with empty
    // text stays empty.
    if (displayedText.isEmpty() && !messageShowing)
        updateText();

    // messageKind keeps its last value after the message ends, so it counts only together with
    // messageShowing.
    const bool refusal = messageShowing && messageKind == Message::refusal;
    g.setColour(refusal ? TavemarkTheme::warning : TavemarkTheme::knobLime);
    g.fillEllipse(11.0f, (float) getHeight() * 0.5f - 3.0f, 6.0f, 6.0f);

    g.setColour(TavemarkTheme::infoText);
    g.setFont(font);
    g.drawFittedText(displayedText, textArea(), juce::Justification::centredLeft, maximumLines);
}

} // namespace tavemark

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tavemark
{

// The strip under the header that explains whatever the mouse is over. The panel hands it the
// component id under the mouse; the bar turns the id into a text through its providers and
// draws it next to a small lime dot, fitted into at most four lines. It has no background; the
// panel draws a well behind it.
class InfoBar : public juce::Component
{
public:
    using TextForId = std::function<juce::String(const juce::String&)>;
    using Text = std::function<juce::String()>;

    InfoBar(TextForId helpTextForId, Text defaultText, Text inactiveText);

    // Shows the text of a control; the same id again changes nothing (and repaints nothing).
    void setHoverId(const juce::String& id);
    const juce::String& getHoverId() const noexcept { return currentId; }
    const juce::String& getDisplayedText() const noexcept { return displayedText; }

    // A message in place of the help text (what a preset operation ran into, say), marked by an
    // orange dot, until the mouse goes to another control or an empty message clears it.
    void showMessage(const juce::String& text);
    const juce::String& getMessage() const noexcept { return message; }

    void setFont(const juce::Font& font);
    const juce::Font& getFont() const noexcept { return font; }
    // Where the text is fitted, in local coordinates.
    juce::Rectangle<int> textArea() const;

    // Always on in this program; an inactive bar shows the inactive text.
    void setActive(bool shouldBeActive);
    bool isActive() const noexcept { return active; }

    static constexpr int maximumLines = 4;

    void paint(juce::Graphics& g) override;

private:
    void updateText();

    TextForId helpTextForId;
    Text defaultText, inactiveText;
    juce::String currentId, displayedText, message;
    juce::Font font;
    bool active = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InfoBar)
};

} // namespace tavemark

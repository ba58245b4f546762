#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tavemark
{

// The strip under the header that explains whatever the mouse is over. The panel hands it the
// component id under the mouse; the bar turns the id into a text through its providers and
// draws it next to a small lime dot, fitted into at most four lines. It has no background; the
// panel draws a well behind it. For a while after an action the bar can speak for the action
// instead (a file loaded, or why it was refused); the help of the control under the mouse comes
// back when that time is over.
class InfoBar : public juce::Component, private juce::Timer
{
public:
    using TextForId = std::function<juce::String(const juce::String&)>;
    using Text = std::function<juce::String()>;

    InfoBar(TextForId helpTextForId, Text defaultText, Text inactiveText);

    // Shows the text of a control; the same id again changes nothing (and repaints nothing).
    void setHoverId(const juce::String& id);
    const juce::String& getHoverId() const noexcept { return currentId; }
    const juce::String& getDisplayedText() const noexcept { return displayedText; }

    void setFont(const juce::Font& font);
    const juce::Font& getFont() const noexcept { return font; }
    // Where the text is fitted, in local coordinates.
    juce::Rectangle<int> textArea() const;

    // Always on in this program; an inactive bar shows the inactive text.
    void setActive(bool shouldBeActive);
    bool isActive() const noexcept { return active; }

    // Shows the outcome of an action in place of the help for holdMs milliseconds (a refusal
    // with an amber dot). Hover changes meanwhile are kept and shown when the time is over.
    enum class Message
    {
        note,
        refusal
    };
    void showMessage(const juce::String& text, Message kind, int holdMs = messageHoldMs);
    bool isShowingMessage() const noexcept { return messageShowing; }
    Message getMessageKind() const noexcept { return messageKind; }

    static constexpr int maximumLines = 4;
    static constexpr int messageHoldMs = 6000;

    void paint(juce::Graphics& g) override;

private:
    void updateText();
    void timerCallback() override;

    TextForId helpTextForId;
    Text defaultText, inactiveText;
    juce::String currentId, displayedText;
    juce::Font font;
    bool active = true;
    bool messageShowing = false;
    Message messageKind = Message::note;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InfoBar)
};

} // namespace tavemark

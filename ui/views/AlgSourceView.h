#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kf::ui
{

// One line about where the played voice comes from ("E.PIANO: 5", "DX7 VOICE: 12"), without a
// background, beside the algorithm number. The panel keeps it as its nested AlgSourceView.
class AlgSourceView : public juce::Component
{
public:
    AlgSourceView();

    // Repaints only when the text changes, so the panel may set it on every tick.
    void setText(const juce::String& text);
    const juce::String& getText() const noexcept { return text; }

    void paint(juce::Graphics& g) override;

private:
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AlgSourceView)
};

} // namespace kf::ui

#pragma once

#include "ui/controls/PanelButtonShape.h"

namespace tavemark
{

// A toggle with a lamp (the SYNC buttons); its "on" state is the button's toggle state, usually
// driven by a parameter attachment.
class TavemarkLedButton : public juce::Button
{
public:
    TavemarkLedButton(const juce::String& buttonName, const juce::String& label, const juce::String& subLabel = {});

    const juce::String& getLabel() const noexcept { return label; }

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::String label, subLabel;
    float labelWidth = 0.0f; // the label with a trailing blank, where the sub-label starts
    PanelButtonShape shape;
    juce::Path glow, lamp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavemarkLedButton)
};

} // namespace tavemark

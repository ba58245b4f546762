#pragma once

#include "ui/controls/PanelButtonShape.h"

namespace tavemark
{

// A latching panel button with a label and an optional sub-label (the TYPE, tab, page and NOTE
// KORVA buttons). It does not toggle itself: the panel lights it.
class TavemarkSelectButton : public juce::Button
{
public:
    TavemarkSelectButton(const juce::String& buttonName, const juce::String& label, const juce::String& subLabel = {});

    void setLit(bool shouldBeLit);
    bool isLit() const noexcept { return lit; }
    const juce::String& getLabel() const noexcept { return label; }
    const juce::String& getSubLabel() const noexcept { return subLabel; }

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    juce::String label, subLabel;
    bool lit = false;
    PanelButtonShape shape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavemarkSelectButton)
};

} // namespace tavemark

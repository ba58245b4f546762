#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavemark
{

// A small button of the header that opens a menu: a gear and a short label on a field-coloured
// plate, outlined like a combo box (blue while its menu is open, a fainter blue under the mouse).
// What the menu holds is its owner's business; the button only shows whether it is open.
class HeaderMenuButton : public juce::Button
{
public:
    HeaderMenuButton(const juce::String& buttonName, const juce::String& label);

    const juce::String& getLabel() const noexcept { return label; }

    void setMenuOpen(bool open);
    bool isMenuOpen() const noexcept { return menuOpen; }

    void resized() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    // The gear's centre, and where the label starts, from the left edge.
    static constexpr float gearCentreX = 10.0f;
    static constexpr float labelX = 19.0f;

private:
    juce::String label;
    juce::Path gear;
    bool menuOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HeaderMenuButton)
};

} // namespace tavemark

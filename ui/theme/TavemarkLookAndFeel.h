#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavemark
{

// The look the panel installs for all its children: the dark scheme with the theme's colours,
// mono fonts for combo boxes and menus, a chevron combo box, a slim popup menu and toggle buttons
// with a lamp.
class TavemarkLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TavemarkLookAndFeel();

    juce::Font getComboBoxFont(juce::ComboBox&) override;
    juce::Font getPopupMenuFont() override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    // The prompt of an empty box may be Japanese, so it is drawn in the Japanese-capable sans font.
    void drawComboBoxTextWhenNothingSelected(juce::Graphics& g, juce::ComboBox& box, juce::Label& label) override;

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;

    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;

    // Labels left with the framework's default font (a slider's value box, say) are drawn in the
    // embedded sans font instead, so no text depends on the fonts a system has installed.
    juce::Font getLabelFont(juce::Label& label) override;

    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    virtual juce::Font toggleButtonFont(juce::ToggleButton& button);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TavemarkLookAndFeel)
};

} // namespace tavemark
